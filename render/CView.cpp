/*
 * Holds a view's loops and texture pages, and frees both on destruction, loops first. The screen
 * set by SetScreen is shared by every view. Page deletion hands textures back to that screen, and
 * GetPixel finds a cel's page by its texture handle before reading the page bitmap at the cel's
 * page offset.
 */
#include "render/CView.h"

#include <cstring>

#include "image/CBitmap.h"
#include "render/CScreen.h"

CScreen* CView::s_pScreen = nullptr;
float CView::s_TexelOffset = 0.0f;

CView::CView(const char* name) : m_Name(name ? name : "") {}

CView::~CView() {
  DeleteLoops();
  DeletePages();
}

void CView::SetScreen(CScreen* screen) {
  s_pScreen = screen;
  CRenderer* renderer = screen ? screen->GetRenderer() : nullptr;
  // The renderer's texel offset is cached along with the screen; with no screen or no renderer it
  // is 0.
  s_TexelOffset = renderer ? renderer->GetTexelOffset() : 0.0f;
}

SLoop* CView::AddLoop() {
  m_Loops.push_back(new SLoop);
  return m_Loops.back();
}

uint32_t CView::GetPixel(int loop, int cel, int x, int y) const {
  const SLoop* l = GetLoop(loop);
  const SCel* c = l ? l->GetCel(cel) : nullptr;
  if (!c || x < 0 || y < 0 || x >= c->width || y >= c->height || !c->texture) return 0;
  for (const STexturePage* page : m_Pages) {
    if (page->texture != c->texture) continue;
    const CBitmap* bitmap = page->bitmap;
    const int px = c->pageX + x, py = c->pageY + y;
    if (px >= bitmap->width || py >= bitmap->height) return 0;
    uint32_t pixel;
    std::memcpy(&pixel, bitmap->Row(py) + 4 * px, 4);
    return pixel;
  }
  return 0;
}

void CView::ReleaseTextures() {
  // Without a screen nothing happens here; the destructor still frees the pages later.
  if (!s_pScreen) return;
  DeletePages();
}

void CView::DeleteLoops() {
  for (SLoop* loop : m_Loops) delete loop;
  m_Loops.clear();
}

void CView::DeletePages() {
  for (STexturePage* page : m_Pages) {
    if (s_pScreen && page->texture) s_pScreen->ReleaseTexture(page->texture);
    delete page->bitmap;
    delete page;
  }
  m_Pages.clear();
}
