// Cel objects: their settings, the view they show and their loop and cel.
#include "render/C2DObject.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "render/CView.h"
#include "render/PremultipliedColour.h"

namespace {

// i wrapped into 0 .. count - 1; an empty range counts as one entry.
int Wrap(int i, int count) {
  // Example: Wrap(-1, 4) gives 3, because -1 % 4 is -1 in C++ and r + count is 3. Wrap(5, 4) gives
  // 1, and with count 0 every i maps to 0.
  if (count <= 0) count = 1;
  int r = i % count;
  return r < 0 ? r + count : r;
}

void ReleaseView(CView* view) {
  if (view && --view->refCount <= 0) delete view;
}

}  // namespace

C2DObject::~C2DObject() { ReleaseView(m_pView); }

float C2DObject::GetDepth() { return m_Topmost ? -1.0f : m_Depth; }

void C2DObject::Draw(CScreen* screen) { DrawAt(screen, m_X, m_Y, m_Depth); }

void C2DObject::SetScale(float scale) {
  // NaN fails every comparison and would otherwise reach the scaled branch, so it is tested first.
  if (std::isnan(scale) || std::fabs(scale - 1.0f) < 0.0001f) {
    m_Scale = 1.0f;
    m_Scaled = false;
  } else {
    m_Scale = scale;
    m_Scaled = true;
  }
}

void C2DObject::ForceDisplaySize(int width, int height) {
  m_ForcedWidth = width;
  m_ForcedHeight = height;
  m_Forced = true;
}

void C2DObject::SetTint(uint32_t colour) {
  // Only the RGB bytes change and the alpha (opacity) byte is kept. The premultiplied copy is
  // refreshed so that DrawAt draws the new colour.
  m_Tint = (m_Tint & 0xFF000000u) | (colour & 0x00FFFFFFu);
  m_PremultipliedTint = Colour_Premultiply(m_Tint);
}

void C2DObject::SetOpacity(int opacity) {
  // Clamped first, so 300 becomes 255 and -5 becomes 0.
  const uint32_t a = static_cast<uint32_t>(std::clamp(opacity, 0, 255));
  m_Tint = a << 24 | (m_Tint & 0x00FFFFFFu);
  m_PremultipliedTint = Colour_Premultiply(m_Tint);
}

void C2DObject::SetView(CView* view) {
  // The new view is referenced before the old one is released, so passing the current view again
  // cannot delete it in between.
  if (view) ++view->refCount;
  ReleaseView(m_pView);
  m_pView = view;
  m_Loop = INT_MIN;  // so that selecting loop 0 always takes effect
  SetLoop(0);
}

const char* C2DObject::GetViewName() const { return m_pView ? m_pView->GetName() : nullptr; }

void C2DObject::SetLoop(int loop) {
  // The test uses the raw argument. Loop 5 in a 4-loop view never equals the stored 1, so every
  // such call wraps back to 1 and restarts at cel 0.
  if (loop == m_Loop) return;
  m_Loop = Wrap(loop, GetLoopCount());
  m_Cel = 0;
  m_DelayCounter = m_Delay;
  // This also clears the finished flags and turns cycling on.
  SetAnimationMode(ANIM_FORWARD_REPEAT);
}

void C2DObject::SetCel(int cel) {
  if (cel == m_Cel) return;
  m_Cel = Wrap(cel, GetCelCount());
  m_DelayCounter = m_Delay;
}

int C2DObject::GetLoopCount() const { return m_pView ? m_pView->GetLoopCount() : 0; }

int C2DObject::GetCelCount() const {
  const SLoop* loop = CurrentLoop();
  return loop ? loop->GetCelCount() : 0;
}

SLoop* C2DObject::CurrentLoop() const { return m_pView ? m_pView->GetLoop(m_Loop) : nullptr; }

SCel* C2DObject::CurrentCel() const {
  const SLoop* loop = CurrentLoop();
  return loop ? loop->GetCel(m_Cel) : nullptr;
}

int C2DObject::GetCelWidth() const {
  const SCel* cel = CurrentCel();
  return cel ? cel->width : 0;
}

int C2DObject::GetCelHeight() const {
  const SCel* cel = CurrentCel();
  return cel ? cel->height : 0;
}

int C2DObject::GetCelXShift() const {
  const SCel* cel = CurrentCel();
  return cel ? cel->xshift : 0;
}

int C2DObject::GetCelYShift() const {
  const SCel* cel = CurrentCel();
  return cel ? cel->yshift : 0;
}
