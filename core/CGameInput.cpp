// Keyboard and mouse input as the game window hands it to the game, and the
// resize notification. Routing to GUI elements joins here with the GUI.
#include <windows.h>

#include <string>

#include "core/CGame.h"
#include "core/CGameViewport.h"
#include "data/StringUtils.h"
#include "render/CScreen.h"
#include "script/ScriptHost.h"

void CGame::StoreKey(int code) {
  // A full stack drops new codes until "ReadKey" frees a place.
  if (m_KeyCount < KEY_STACK_SIZE) m_KeyStack[m_KeyCount++] = code;
}

void CGame::OnKey(int code) { StoreKey(code); }

int CGame::ReadKey() {
  MessagePump(0, 0);
  if (m_KeyCount == 0) return KEYCODE_NONE;
  return m_KeyStack[--m_KeyCount];
}

void CGame::OnMouseEvent(int x, int y, MouseEventType type, int notches) {
  switch (type) {
    case MOUSE_LBUTTONDOWN: m_MouseButtons |= MOUSE_BUTTON_LEFT; break;
    case MOUSE_LBUTTONUP: m_MouseButtons &= ~MOUSE_BUTTON_LEFT; break;
    case MOUSE_RBUTTONDOWN: m_MouseButtons |= MOUSE_BUTTON_RIGHT; break;
    case MOUSE_RBUTTONUP: m_MouseButtons &= ~MOUSE_BUTTON_RIGHT; break;
    case MOUSE_MBUTTONDOWN: m_MouseButtons |= MOUSE_BUTTON_MIDDLE; break;
    case MOUSE_MBUTTONUP: m_MouseButtons &= ~MOUSE_BUTTON_MIDDLE; break;
    default: break;
  }

  // Viewport pixels to game units. The viewport keeps its last non-empty size,
  // so a minimised window never divides by zero here.
  int gameX = x, gameY = y;
  if (m_pViewport && m_pViewport->GetClientWidth() > 0 && m_pViewport->GetClientHeight() > 0) {
    gameX = int(int64_t(GetWidth()) * x / m_pViewport->GetClientWidth());
    gameY = int(int64_t(GetHeight()) * y / m_pViewport->GetClientHeight());
  }

  if (type == MOUSE_WHEEL) {
    CallGlobalHandler("onMouseWheel", {gameX, gameY, notches});
  } else {
    CallGlobalHandler("onMouseEvent", {gameX, gameY, m_MouseButtons});
  }
}

void CGame::OnResize(int width, int height) {
  if (!IsFlexible()) {
    // A fixed resolution resizes the screen's back buffer and draws a frame
    // at once.
    if (m_pScreen) {
      m_pScreen->ResizeBackBuffer(width, height);
      m_pScreen->Render();
    }
    return;
  }
  if (m_pScreen) {
    // The screen keeps its size when the device cannot take the new one (a
    // minimised window): the script sees the size the game really has.
    m_pScreen->SetLogicalSize(width, height);
    width = m_pScreen->GetLogicalWidth();
    height = m_pScreen->GetLogicalHeight();
  } else {
    m_LogicalWidth = width;
    m_LogicalHeight = height;
  }
  if (!ScriptHost_GetContext()) return;
  ScriptHost_SetConstNumber("WIDTH", width);
  ScriptHost_SetConstNumber("HEIGHT", height);
  CallGlobalHandler("onResize", {width, height});
}

void CGame::CallGlobalHandler(const char* name, std::initializer_list<int> args) {
  if (!ScriptHost_PushGlobalFunction(name)) return;
  for (int value : args) ScriptHost_PushInt(value);
  CHandlerNesting::Call call(m_HandlerNesting, name);
  std::string error;
  bool recursionLimit = false;
  if (ScriptHost_CallCatching(duk_idx_t(args.size()), &error, &recursionLimit)) return;
  if (recursionLimit) {
    // Every further event at this depth fails the same way: one box says it.
    if (!call.FirstLimitError()) return;
    error += Format("%s was running inside itself %d times: each \"Display\", \"Wait\", \"Idle\" or "
                    "\"Animate\" it calls hands it the next event, until the limit of nested calls was "
                    "reached.\n",
                    name, call.Depth() - 1);
  }
  ShowError(error.c_str(), true);
}
