// The resize notification and the script's global input handlers.
#include <windows.h>

#include <string>

#include "core/CGame.h"
#include "data/StringUtils.h"
#include "render/CScreen.h"
#include "script/ScriptHost.h"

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
