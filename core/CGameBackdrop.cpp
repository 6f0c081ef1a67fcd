// The backdrop: a picture shown at a display size and offset, or a plain
// colour; the mapping between backdrop and screen coordinates and the
// questions scripts ask about a point of the scene.
//
// A picture is only kept as the backdrop when it has pixels, so the natural
// size is never 0 while there is one. The display size can be 0 (a tiny
// display width on a wide picture): such an axis shows the picture as a line
// at the offset, and every screen coordinate of that axis maps back to
// backdrop coordinate 0.
#include <windows.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/CGame.h"
#include "data/GameDataFailure.h"
#include "render/CPicture.h"
#include "render/CResourceCache.h"
#include "render/CScreen.h"
#include "render/CSprite.h"
#include "render/CWalkMap.h"

namespace {

int ClampToInt(int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// a * b / c in 64 bits, truncating toward zero; c must not be 0.
int MulDiv(int a, int b, int c) {
  return ClampToInt(static_cast<int64_t>(a) * b / c);
}

void ReportBackdropFailure(const char* name, const std::string& reason) {
  std::string text = std::string("Couldn't load backdrop [") + name + "]";
  if (!reason.empty()) text += ": " + reason;
  ReportGameDataFailure(text);
}

}  // namespace

// A picture that is missing or did not load (a damaged file, an unknown
// hotspot attribute) leaves the scene without a backdrop; the reason goes to
// stderr. So does what a picture that loaded lost (missing pixel rows, a
// name cut short).
CPicture* CGame::LoadBackdropPicture(const char* name) {
  CPicture* picture = m_pResourceCache ? m_pResourceCache->LoadPicture(name) : nullptr;
  if (!picture) {
    ReportBackdropFailure(name, std::string("no ") + name + ".PZP in " +
                                    (m_pResourceCache ? m_pResourceCache->GetSearchDescription()
                                                      : std::string("the data source")));
    return nullptr;
  }
  if (picture->GetWidth() <= 0 || picture->GetHeight() <= 0) {
    ReportBackdropFailure(name, picture->GetLoadError());
    delete picture;
    return nullptr;
  }
  if (!picture->GetLoadNote().empty())
    ReportGameDataFailure(std::string("Backdrop [") + name + "] is incomplete: " + picture->GetLoadNote());
  return picture;
}

void CGame::SetBackdrop(const char* name) {
  m_BackdropOffsetX = 0;
  m_BackdropOffsetY = 0;
  if (name && m_BackdropName == name) {
    ApplyBackgroundTransform();
    return;
  }
  // The screen and the walk map let go of the old picture before it is
  // deleted. A missing picture keeps its name, so setting it again does not
  // retry the load.
  CPicture* old = m_pBackdrop;
  m_pBackdrop = name ? LoadBackdropPicture(name) : nullptr;
  m_BackdropDisplayWidth = GetBackdropWidth();
  m_BackdropDisplayHeight = GetBackdropHeight();
  ApplyBackgroundTransform();
  // A picture the device cannot take is left out of the frame; its masks
  // still answer the scene's queries.
  if (m_pScreen && !m_pScreen->SetBackdropPicture(m_pBackdrop))
    ReportGameDataFailure(std::string("Backdrop [") + name + "] is left out: " + m_pScreen->GetBackdropFailure());
  if (m_pWalkMap) m_pWalkMap->CreateFromBackdrop(m_pBackdrop);
  delete old;
  m_BackgroundColour = 0;
  m_BackdropName = name ? name : "";
}

void CGame::ClearBackdrop(uint32_t colour) {
  SetBackdrop(nullptr);
  if (m_pScreen) m_pScreen->SetBackgroundColour(colour);
  m_BackgroundColour = colour;
}

int CGame::GetBackdropWidth() { return m_pBackdrop ? m_pBackdrop->GetWidth() : 0; }

int CGame::GetBackdropHeight() { return m_pBackdrop ? m_pBackdrop->GetHeight() : 0; }

// A 0 keeps the aspect from the other size; both 0 give the natural size.
void CGame::SetBackdropDimensions(int width, int height) {
  if (!m_pBackdrop) {
    m_BackdropDisplayWidth = 0;
    m_BackdropDisplayHeight = 0;
    return;
  }
  const int naturalWidth = GetBackdropWidth(), naturalHeight = GetBackdropHeight();
  if (width == 0 && height == 0) {
    m_BackdropDisplayWidth = naturalWidth;
    m_BackdropDisplayHeight = naturalHeight;
  } else if (width == 0) {
    m_BackdropDisplayWidth = MulDiv(naturalWidth, height, naturalHeight);
    m_BackdropDisplayHeight = height;
  } else if (height == 0) {
    m_BackdropDisplayWidth = width;
    m_BackdropDisplayHeight = MulDiv(naturalHeight, width, naturalWidth);
  } else {
    m_BackdropDisplayWidth = width;
    m_BackdropDisplayHeight = height;
  }
  ApplyBackgroundTransform();
}

void CGame::SetBackdropOffset(int x, int y) {
  m_BackdropOffsetX = x;
  m_BackdropOffsetY = y;
  ApplyBackgroundTransform();
}

void CGame::BackdropToScreen(int& x, int& y) {
  if (m_pBackdrop) {
    x = MulDiv(m_BackdropDisplayWidth, x, GetBackdropWidth());
    y = MulDiv(m_BackdropDisplayHeight, y, GetBackdropHeight());
  }
  x = ClampToInt(static_cast<int64_t>(x) + m_BackdropOffsetX);
  y = ClampToInt(static_cast<int64_t>(y) + m_BackdropOffsetY);
}

void CGame::ScreenToBackdrop(int& x, int& y) {
  x = ClampToInt(static_cast<int64_t>(x) - m_BackdropOffsetX);
  y = ClampToInt(static_cast<int64_t>(y) - m_BackdropOffsetY);
  if (m_pBackdrop) {
    x = m_BackdropDisplayWidth != 0 ? MulDiv(GetBackdropWidth(), x, m_BackdropDisplayWidth) : 0;
    y = m_BackdropDisplayHeight != 0 ? MulDiv(GetBackdropHeight(), y, m_BackdropDisplayHeight) : 0;
  }
}

void CGame::ApplyBackgroundTransform() {
  if (!m_pScreen) return;
  if (!m_pBackdrop) {
    m_pScreen->SetBackgroundTransform(1.0f, 1.0f, 0.0f, 0.0f);
    return;
  }
  const float scaleX = static_cast<float>(double(m_BackdropDisplayWidth) / GetBackdropWidth());
  const float scaleY = static_cast<float>(double(m_BackdropDisplayHeight) / GetBackdropHeight());
  m_pScreen->SetBackgroundTransform(scaleX, scaleY, static_cast<float>(m_BackdropOffsetX),
                                    static_cast<float>(m_BackdropOffsetY));
}

// The nearest named sprite under the point, unless the backdrop's hotspot
// there lies in front of it; else the backdrop's hotspot.
const char* CGame::GetHotspot(int x, int y) {
  CSprite* best = nullptr;
  m_Sprites.ForEach([&](CSprite* sprite) {
    if (!sprite->IsVisible() || sprite->IsNoncorporeal() || sprite->IsIgnored() || !sprite->GetName()) return;
    if (!sprite->HitTest(x, y)) return;
    if (!best || sprite->GetDepth() < best->GetDepth()) best = sprite;
  });
  if (!m_pBackdrop) return best ? best->GetName() : "*";
  ScreenToBackdrop(x, y);
  const int id = m_pBackdrop->GetMaskValue(m_pBackdrop->GetHotspotMask(), x, y);
  if (best) {
    if (id != 0 && m_pBackdrop->GetMaskValue(m_pBackdrop->GetDepthMask(), x, y) > best->GetPriority()) {
      return m_pBackdrop->GetHotspotName(id);
    }
    return best->GetName();
  }
  if (id == 0) return "*";
  return m_pBackdrop->GetHotspotName(id);
}

int CGame::GetControl(int x, int y) {
  return m_pBackdrop ? m_pBackdrop->GetMaskValue(m_pBackdrop->GetControlMask(), x, y) : 0;
}

int CGame::GetWalkability(int x, int y) {
  return m_pBackdrop ? m_pBackdrop->GetMaskValue(m_pBackdrop->GetWalkMask(), x, y) : 0;
}

// The set height when it is 0 or more; otherwise what the backdrop covers of
// the screen's logical height S.
int CGame::GetPriorityViewportHeight() {
  if (m_PriorityViewportHeight >= 0) return m_PriorityViewportHeight;
  const int screenHeight = GetHeight();
  if (m_BackdropDisplayHeight != 0 && m_BackdropDisplayHeight <= screenHeight) {
    return m_BackdropDisplayHeight;
  }
  if (m_pBackdrop) return GetBackdropHeight() <= screenHeight ? GetBackdropHeight() : screenHeight;
  return screenHeight;
}
