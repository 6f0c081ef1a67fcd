// Frame composition: the background, then the objects of the rendering
// queue far to near, each preceded by the priority bands it has reached and
// the noncorporeal items lying farther away, interleaved by depth; the
// remaining bands, the GUI, the topmost objects and topmost GUI elements
// after a depth clear, and the cursor.
#include <algorithm>
#include <cmath>
#include <functional>

#include "gui/CGUIElement.h"
#include "render/C2DObject.h"
#include "render/CDrawingElement.h"
#include "render/CScreen.h"
#include "render/CSpriteBase.h"
#include "render/CTileLayers.h"

namespace {

// Bands run 0 .. 16; band 16 lies in front of every object.
constexpr int kLastObjectBand = 15;
constexpr int kFrontBand = 16;

// The stored depth of the kinds whose depth orders the noncorporeal items;
// false for any other kind, which is drawn as soon as it is reached.
bool StoredDepth(CSpriteBase* object, float& depth) {
  if (auto* cel = dynamic_cast<C2DObject*>(object)) {
    depth = cel->GetDepthValue();
    return true;
  }
  if (auto* element = dynamic_cast<CDrawingElement*>(object)) {
    depth = element->depth;
    return true;
  }
  return false;
}

}  // namespace

float CScreen::DepthOfBand(int band) { return static_cast<float>(1.0 - band / 30.0); }

int CScreen::BandOfDepth(float depth) {
  // Evaluated in double from the float: 1 - p / 30 is not exact as a float,
  // so an object at an even priority p lies in band p - 1.
  const double band = std::trunc(30.0 - 30.0 * static_cast<double>(depth));
  if (!(band < kLastObjectBand)) return kLastObjectBand;  // NaN too
  return band < -1.0 ? -1 : static_cast<int>(band);
}

void CScreen::BuildDrawLists() {
  // Farthest first; equal depths keep the queue's order, which is the last
  // frame's, with new objects at the end.
  m_RenderQueue.StableSortByKey(
      m_SortScratch, [](CSpriteBase* object) { return object->GetDepth(); }, std::greater<float>());
  m_TopmostList.clear();
  m_NoncorporealList.clear();
  m_NormalList.clear();
  m_RenderQueue.ForEach([this](CSpriteBase* object) {
    if (object->IsTopmost())
      m_TopmostList.push_back(object);
    else if (object->IsNoncorporeal())
      m_NoncorporealList.push_back(object);
    else
      m_NormalList.push_back(object);
  });
}

bool CScreen::DrawGUI() {
  SetFiltering(false);
  SetBlendMode(BLEND_OPAQUE);
  bool topmost = false;
  m_GUIElements.ForEach([this, &topmost](CGUIElement* element) {
    if (element->IsTopmost())
      topmost = true;
    else
      element->Draw(this);
  });
  return topmost;
}

void CScreen::DrawTopmostGUI() {
  SetFiltering(false);
  SetBlendMode(BLEND_OPAQUE);
  m_GUIElements.ForEach([this](CGUIElement* element) {
    if (!element->IsTopmost()) return;
    SetBlendMode(element->NeedsBlending() ? BLEND_PREMULTIPLIED : BLEND_OPAQUE);
    element->Draw(this);
  });
}

void CScreen::DrawNoncorporeal(CSpriteBase* item) {
  if (item == m_pCursor) return;
  const bool depthTest = m_pRenderer->GetDepthTest(), depthWrite = m_pRenderer->GetDepthWrite();
  SetDepthTest(false);
  SetDepthWrite(false);
  item->Draw(this);
  SetDepthTest(depthTest);
  SetDepthWrite(depthWrite);
}

size_t CScreen::DrawNoncorporealUntil(size_t next, float depth, bool inclusive) {
  while (next < m_NoncorporealList.size()) {
    CSpriteBase* item = m_NoncorporealList[next];
    float e;
    if (StoredDepth(item, e) && (inclusive ? !(e >= depth) : !(e > depth))) break;
    DrawNoncorporeal(item);
    ++next;
  }
  return next;
}

void CScreen::DrawBand(int band) {
  if (m_pTileLayers) m_pTileLayers->RenderPriority(this, band);
  DrawImageLayersOfBand(band);
}

void CScreen::Render() {
  if (!m_pRenderer) return;
  switch (m_pRenderer->CheckDevice()) {
    case DEVICE_RESET:
      RestoreAfterReset();
      return;
    case DEVICE_LOST:
      return;
    default:
      break;
  }
  m_pRenderer->BeginScene();
  DrawBackground();
  BuildDrawLists();

  // Band 0 lies behind every object. Its image layers are drawn here too, so
  // that a layer left at the default priority 0 shows.
  DrawBand(0);
  int band = 0;
  size_t next = 0;
  for (CSpriteBase* object : m_NormalList) {
    if (object == m_pCursor) continue;
    auto* cel = dynamic_cast<C2DObject*>(object);
    if (!cel) {
      object->Draw(this);
      continue;
    }
    const float depth = cel->GetDepthValue();
    // The bands up to and including the one after the object's own (never
    // band 16, which lies in front of every object), each preceded by the
    // noncorporeal items that lie at least as far as the band but farther
    // than the object; items exactly as deep as the object come after it.
    const int objectBand = BandOfDepth(depth);
    if (band < objectBand) {
      do {
        ++band;
        const float bandDepth = DepthOfBand(band);
        next = bandDepth > depth ? DrawNoncorporealUntil(next, bandDepth, true)
                                 : DrawNoncorporealUntil(next, depth, false);
        DrawBand(band);
      } while (band <= objectBand && band < kLastObjectBand);
    }
    next = DrawNoncorporealUntil(next, depth, false);
    object->Draw(this);
  }
  while (band < kFrontBand) {
    ++band;
    next = DrawNoncorporealUntil(next, DepthOfBand(band), true);
    DrawBand(band);
  }
  // Whatever lies nearer still than band 16 (a priority above 16) goes on top.
  while (next < m_NoncorporealList.size()) DrawNoncorporeal(m_NoncorporealList[next++]);

  // The GUI over the scene; the topmost elements wait for the depth clear.
  const bool topmostGUI = DrawGUI();
  if (topmostGUI || !m_TopmostList.empty()) m_pRenderer->Clear(CLEAR_DEPTH, 0, 1.0f, 0);
  for (CSpriteBase* object : m_TopmostList)
    if (object != m_pCursor) object->Draw(this);
  if (topmostGUI) DrawTopmostGUI();
  // A hidden cursor (as during a capture) is not drawn.
  if (m_pCursor && m_pCursor->IsVisible()) {
    SetDepthTest(false);
    m_pCursor->Draw(this);
    SetDepthTest(true);
  }
  m_pRenderer->EndScene();
  m_pRenderer->Present();
}

CBitmap* CScreen::RenderToImage(int width, int height) {
  if (!m_pRenderer) return nullptr;
  const float scaleX = m_ScaleX, scaleY = m_ScaleY;
  m_ScaleX = m_ScaleY = 1.0f;
  // The frame is drawn at the logical size: full-screen quads cover that.
  m_Capturing = true;
  CBitmap* image = m_pRenderer->RenderToImage(this, m_LogicalWidth, m_LogicalHeight, width, height);
  m_Capturing = false;
  m_ScaleX = scaleX;
  m_ScaleY = scaleY;
  return image;
}
