// Sprites: their placement, screen position, depth and priority, drawing and
// hit tests.
#include "render/CSprite.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/CGame.h"
#include "render/CScreen.h"
#include "render/CTileLayer.h"
#include "render/CView.h"
#include "render/SLoop.h"

namespace {

int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Depth of a sprite whose priority viewport has no height: all of it lies
// at the viewport's bottom edge, the near end.
constexpr float kDepthOfFlatViewport = 0.5f;

}  // namespace

CSprite::~CSprite() {
  LeaveParent();
  // Each child leaves this list as it goes back on the screen.
  m_Children.ForEach([](CSprite* child) { child->SetPlacement(PLACEMENT_SCREEN); });
}

void CSprite::LeaveParent() {
  if (m_pParentSprite) m_pParentSprite->m_Children.Remove(this);
  if (m_pParentLayer) m_pParentLayer->m_PlacedSprites.Remove(this);
  m_pParentSprite = nullptr;
  m_pParentLayer = nullptr;
}

void CSprite::SetPlacement(SpritePlacement mode) {
  LeaveParent();
  m_Placement = mode == PLACEMENT_BACKDROP ? PLACEMENT_BACKDROP : PLACEMENT_SCREEN;
}

void CSprite::SetLayerPlacement(CTileLayer* layer) {
  SetPlacement(PLACEMENT_SCREEN);
  if (!layer) return;
  m_Placement = PLACEMENT_TILE_LAYER;
  m_pParentLayer = layer;
  layer->m_PlacedSprites.Append(this);
}

bool CSprite::SetParentPlacement(CSprite* parent) {
  // The chains in place never loop, so this walk ends.
  for (const CSprite* s = parent; s; s = s->GetParentSprite())
    if (s == this) return false;
  SetPlacement(PLACEMENT_SCREEN);
  if (parent) {
    m_Placement = PLACEMENT_PARENT;
    m_pParentSprite = parent;
    parent->m_Children.Append(this);
    m_DepthFixed = true;
  }
  return true;
}

void CSprite::GetScreenPos(int& x, int& y, float& depth) {
  // Up the parent chain, adding each sprite's offset, to the root, whose own
  // placement gives the screen position and whose depth is the chain's.
  int64_t offsetX = 0, offsetY = 0;
  CSprite* root = this;
  while (CSprite* parent = root->GetParentSprite()) {
    offsetX += root->GetX();
    offsetY += root->GetY();
    root = parent;
  }
  int rx = root->GetX(), ry = root->GetY();
  if (root->m_Placement == PLACEMENT_BACKDROP) {
    if (g_pGame) g_pGame->BackdropToScreen(rx, ry);
  } else if (CTileLayer* layer = root->GetParentLayer()) {
    layer->WorldToScreen(rx, ry);
  }
  x = ClampToInt(rx + offsetX);
  y = ClampToInt(ry + offsetY);
  depth = root->GetDepthValue();
}

void CSprite::GetScreenXY(int& x, int& y) {
  float depth;
  GetScreenPos(x, y, depth);
}

void CSprite::UpdateDepth() {
  if (m_DepthFixed) {
    if (CSprite* parent = GetParentSprite()) SetDepth(parent->GetDepthValue());
    return;
  }
  int x, y;
  GetScreenXY(x, y);
  const int height = g_pGame ? g_pGame->GetPriorityViewportHeight() : 0;
  if (height == 0) {
    SetDepth(kDepthOfFlatViewport);
    return;
  }
  // Single precision at every step: y = 0 is almost 1.0 (far), y = H almost
  // 0.5 (near).
  const float h = static_cast<float>(height);
  float depth = static_cast<float>(y) + 0.3f;
  depth = h - depth;
  depth = depth / h;
  depth = depth * 0.5f;
  depth = depth + 0.5f;
  SetDepth(depth);
}

int CSprite::GetPriority() {
  CSprite* root = this;
  while (CSprite* parent = root->GetParentSprite()) root = parent;
  if (root->IsTopmost()) return 15;
  root->UpdateDepth();
  const double priority = std::trunc((1.0 - static_cast<double>(root->GetDepthValue())) * 30.0);
  if (!(priority == priority)) return 0;
  return static_cast<int>(std::clamp<double>(priority, std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max()));
}

void CSprite::SetPriority(int priority) {
  if (CSprite* parent = GetParentSprite()) {
    SetDepth(parent->GetDepthValue());
    m_DepthFixed = true;
    return;
  }
  if (priority == PRIORITY_TOPMOST) {
    SetTopmost(true);
    return;
  }
  SetTopmost(false);
  if (priority == PRIORITY_AUTO) {
    m_DepthFixed = false;
    UpdateDepth();
    return;
  }
  // Not range-checked: above 15 the sprite lies nearer than every band
  // that objects use.
  SetDepth(CScreen::DepthOfBand(priority));
  m_DepthFixed = true;
}

void CSprite::SetLoop(int loop) {
  m_LoopFixed = loop >= 0;
  if (m_LoopFixed) C2DObject::SetLoop(loop);
}

void CSprite::Draw(CScreen* screen) {
  if (!IsVisible()) return;
  int x, y;
  float depth;
  GetScreenPos(x, y, depth);
  DrawAt(screen, x, y, depth);
}

bool CSprite::HitTest(int x, int y) {
  if (!IsVisible()) return false;
  const SLoop* loop = CurrentLoop();
  const SCel* cel = CurrentCel();
  if (!loop || !cel) return false;
  const float scale = GetScale();
  // A sprite shrunk to nothing covers no point.
  if (scale == 0.0f) return false;
  int sx, sy;
  GetScreenXY(sx, sy);
  const float u = std::trunc(static_cast<float>(int64_t{x} - sx) / scale);
  const float v = std::trunc(static_cast<float>(int64_t{y} - sy) / scale);
  // A point too far away for an int lies outside every cel.
  if (!(std::fabs(u) < 1e9f) || !(std::fabs(v) < 1e9f)) return false;
  int px = static_cast<int>(u), py = static_cast<int>(v);
  if (!cel->HitTest(px, py, GetXAlignment(), GetYAlignment())) return false;
  if (!m_PixelPerfect) return true;
  cel->PointToCel(px, py, GetXAlignment(), GetYAlignment());
  // A mirror loop shares its source's pixels.
  if (loop->mirror) px = cel->width - 1 - px;
  return (GetView()->GetPixel(GetLoop(), GetCel(), px, py) >> 24) != 0;
}
