// The drawing elements and view constructors the game makes for scripts,
// the image layers, and the synchronisation of the element lists with the
// screen's queues: objects reach the rendering queue only here, once per
// animation step and once per displayed frame, when their changed flag says
// their visibility changed.
#include "core/CGame.h"
#include "image/CBitmap.h"
#include "render/CDrawingElement.h"
#include "render/CScreen.h"
#include "render/CSprite.h"
#include "render/CSpriteBase.h"
#include "render/CViewConstructor.h"

namespace {

// Clears the changed flag; when it was set, a visible object joins the
// rendering queue and an invisible one leaves it (the screen refuses what is
// already there, or missing, with an error code of its own).
void Sync(CScreen* screen, CSpriteBase* object) {
  const bool changed = object->changed;
  object->changed = false;
  if (!changed || !screen) return;
  if (object->IsVisible())
    screen->AddObject(object);
  else
    screen->RemoveObject(object);
}

}  // namespace

C2DLine* CGame::CreateLine() {
  auto* line = new C2DLine;
  AddDrawingElement(line);
  return line;
}

C2DRectangle* CGame::CreateRectangle() {
  auto* rectangle = new C2DRectangle;
  AddDrawingElement(rectangle);
  return rectangle;
}

// Owned by the caller: the View script object that asked for it.
CViewConstructor* CGame::CreateViewConstructor() { return new CViewConstructor; }

void CGame::AddDrawingElement(CDrawingElement* element) { m_DrawingElements.Append(element); }

void CGame::RemoveDrawingElement(CDrawingElement* element) {
  m_DrawingElements.Remove(element);
  if (m_pScreen) m_pScreen->RemoveObject(element);
}

void CGame::DestroyDrawingElement(CDrawingElement* element) {
  RemoveDrawingElement(element);
  delete element;
}

bool CGame::RegisterImageLayer(CBitmapProxy* image) { return m_pScreen && m_pScreen->AddImageLayer(image); }

bool CGame::UnregisterImageLayer(CBitmapProxy* image) { return m_pScreen && m_pScreen->RemoveImageLayer(image); }

CSpriteBase* CGame::GetCursorSprite() { return m_pScreen ? m_pScreen->GetCursor() : nullptr; }

void CGame::SyncRenderLists() {
  // The cursor's place in the queue is SetCursor's to keep.
  CSpriteBase* cursor = m_pScreen ? m_pScreen->GetCursor() : nullptr;
  m_Sprites.ForEach([&](CSprite* sprite) {
    if (sprite == cursor)
      sprite->changed = false;
    else
      Sync(m_pScreen, sprite);
  });
  m_DrawingElements.ForEach([this](CDrawingElement* element) { Sync(m_pScreen, element); });
  SyncGUIElements();
}

CBitmap* CGame::RenderToImage(int width, int height) {
  if (!m_pScreen) return nullptr;
  // The cursor never shows in the image.
  CSpriteBase* cursor = m_pScreen->GetCursor();
  const bool cursorVisible = cursor && cursor->visible;
  if (cursor) {
    cursor->visible = false;
    cursor->changed = true;
  }
  SyncRenderLists();
  CBitmap* image = m_pScreen->RenderToImage(width, height);
  if (cursor) {
    cursor->visible = cursorVisible;
    cursor->changed = true;
  }
  return image;
}
