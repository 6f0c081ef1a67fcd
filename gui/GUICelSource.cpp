// The animated pictures of GUI elements: counted views, checked loop and cel
// indices, the animation step and the draw.
#include "gui/GUICelSource.h"

#include "render/CScreen.h"
#include "render/CView.h"
#include "render/SLoop.h"

namespace {

void ReleaseView(CView* view) {
  if (view && --view->refCount <= 0) delete view;
}

}  // namespace

SGUICelSource::~SGUICelSource() { ReleaseView(view); }

void SGUICelSource::SetView(CView* newView) {
  if (newView) ++newView->refCount;
  ReleaseView(view);
  view = newView;
}

void SGUICelSource::SelectLoop(int newLoop) {
  loop = view && newLoop >= 0 && newLoop < view->GetLoopCount() ? newLoop : 0;
}

const SLoop* SGUICelSource::GetLoop() const { return view ? view->GetLoop(loop) : nullptr; }

const SCel* SGUICelSource::GetCurrentCel() const {
  const SLoop* l = GetLoop();
  return l ? l->GetCel(currentCel) : nullptr;
}

int SGUICelSource::GetLoopCount() const { return view ? view->GetLoopCount() : 0; }

int SGUICelSource::GetCelCount() const {
  const SLoop* l = GetLoop();
  return l ? l->GetCelCount() : 0;
}

const char* SGUICelSource::GetViewName() const { return view ? view->GetName() : nullptr; }

void SGUICelSource::Advance() {
  const SLoop* l = GetLoop();
  if (celSetting >= 0 || !l) return;
  if (++currentCel >= l->GetCelCount()) currentCel = 0;
}

void SGUICelSource::Draw(CScreen* screen, int x1, int y1, int x2, int y2, uint32_t colour) const {
  const SCel* cel = GetCurrentCel();
  if (!cel) return;
  // Only the blend mode is the view's: sampling stays as the drawing before set it.
  screen->SetBlendMode(static_cast<int>(view->GetBlendMode()));
  screen->SetTexture(cel->texture);
  screen->DrawCelRect(cel, x1, y1, x2, y2, 0.0f, colour);
}
