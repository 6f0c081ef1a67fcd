// The rendering queue, the GUI elements, the image layers and the cursor.
// The queue and the GUI list take objects in and out in constant time, so a
// scene of many thousands of elements is built and torn down in linear time.
#include <algorithm>

#include "render/CScreen.h"

namespace {

// Appends an item that is not yet listed: the codes for a null item and for
// one already there.
template <class T>
ScreenErrorCode Append(COrderedSet<T>& list, T* item, ScreenErrorCode exists) {
  if (!item) return SCREEN_INVALID_ARGUMENT;
  return list.Append(item) ? SCREEN_OK : exists;
}

template <class T>
ScreenErrorCode Append(std::vector<T*>& list, T* item, ScreenErrorCode exists) {
  if (!item) return SCREEN_INVALID_ARGUMENT;
  if (std::find(list.begin(), list.end(), item) != list.end()) return exists;
  list.push_back(item);
  return SCREEN_OK;
}

template <class T>
ScreenErrorCode Remove(std::vector<T*>& list, T* item, ScreenErrorCode missing) {
  auto it = std::find(list.begin(), list.end(), item);
  if (!item || it == list.end()) return missing;
  list.erase(it);
  return SCREEN_OK;
}

}  // namespace

bool CScreen::AddObject(CSpriteBase* object) {
  m_LastError = Append(m_RenderQueue, object, SCREEN_OBJECT_EXISTS);
  return m_LastError == SCREEN_OK;
}

bool CScreen::RemoveObject(CSpriteBase* object) {
  m_LastError = m_RenderQueue.Remove(object) ? SCREEN_OK : SCREEN_NO_SUCH_OBJECT;
  if (m_LastError != SCREEN_OK) return false;
  if (m_pCursor == object) m_pCursor = nullptr;
  return true;
}

bool CScreen::AddGUIElement(CGUIElement* element) {
  m_LastError = Append(m_GUIElements, element, SCREEN_GUI_ELEMENT_EXISTS);
  return m_LastError == SCREEN_OK;
}

bool CScreen::RemoveGUIElement(CGUIElement* element) {
  m_LastError = m_GUIElements.Remove(element) ? SCREEN_OK : SCREEN_NO_SUCH_GUI_ELEMENT;
  return m_LastError == SCREEN_OK;
}

bool CScreen::MoveGUIElementToFront(CGUIElement* element) { return m_GUIElements.MoveToBack(element); }

// Image layers are few: a plain list.
bool CScreen::AddImageLayer(CBitmapProxy* image) {
  m_LastError = Append(m_ImageLayers, image, SCREEN_IMAGE_LAYER_EXISTS);
  return m_LastError == SCREEN_OK;
}

bool CScreen::RemoveImageLayer(CBitmapProxy* image) {
  m_LastError = Remove(m_ImageLayers, image, SCREEN_NO_SUCH_IMAGE_LAYER);
  if (m_LastError != SCREEN_OK) return false;
  ReleaseImageLayerTexture(image);
  return true;
}

bool CScreen::SetCursor(CSpriteBase* object) {
  m_LastError = SCREEN_OK;
  if (object && !m_RenderQueue.Contains(object)) {
    m_LastError = SCREEN_NO_SUCH_OBJECT;
    return false;
  }
  m_pCursor = object;
  return true;
}
