/*
 * Implements the core test helpers: writing scripts into a game folder's DATA directory, names for
 * the start-up steps, an event log and a window cleanup. GameEventLog installs a game probe and a
 * message-box hook when it is built and removes them when it goes. It is also the target of the
 * script natives it defines at the DefineGlobals step. The probe records each step except Display
 * and remembers the game window's handle, and the box hook records each box and answers IDOK. A
 * single global pointer carries the log, so only one log should live at a time.
 */
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include "core/CGame.h"
#include "core/CGameWindow.h"
#include "duktape.h"
#include "script/ScriptHost.h"

void TempGameDir::WriteScript(const std::string& text, const std::string& name) {
  // With the default name, this writes DATA/main.pzs under the scratch directory.
  startuptest::WriteFile(path() / "DATA" / (name + ".pzs"), text);
}

const char* GameStepName(GameStep step) {
  switch (step) {
    case GameStep::Shutdown: return "Shutdown";
    case GameStep::CreateTimer: return "CreateTimer";
    case GameStep::ChooseDataSource: return "ChooseDataSource";
    case GameStep::CreateGameWindow: return "CreateGameWindow";
    case GameStep::PlaceWindow: return "PlaceWindow";
    case GameStep::SetGamePointer: return "SetGamePointer";
    case GameStep::CreateWalkMap: return "CreateWalkMap";
    case GameStep::CreateScreen: return "CreateScreen";
    case GameStep::CreateSoundManager: return "CreateSoundManager";
    case GameStep::CreateResourceCache: return "CreateResourceCache";
    case GameStep::ResetInput: return "ResetInput";
    case GameStep::TakeDefaultFont: return "TakeDefaultFont";
    case GameStep::StartScriptHost: return "StartScriptHost";
    case GameStep::DefineGlobals: return "DefineGlobals";
    case GameStep::RunMainScript: return "RunMainScript";
    case GameStep::CallInit: return "CallInit";
    case GameStep::ShowGameWindow: return "ShowGameWindow";
    case GameStep::Started: return "Started";
    case GameStep::CallRun: return "CallRun";
    case GameStep::Display: return "Display";
    case GameStep::DeleteTimer: return "DeleteTimer";
    case GameStep::DeleteScreen: return "DeleteScreen";
    case GameStep::DeleteResourceCache: return "DeleteResourceCache";
    case GameStep::DeleteSoundManager: return "DeleteSoundManager";
    case GameStep::DeleteDataSource: return "DeleteDataSource";
    case GameStep::DeleteBackdrop: return "DeleteBackdrop";
    case GameStep::DeleteWalkMap: return "DeleteWalkMap";
  }
  // Only reached for a value outside the enumerators, since every case returns.
  return "?";
}

namespace {

// The natives are plain functions with no user data, so they find the log through this pointer. It
// is null when no log lives, and note() then does nothing.
GameEventLog* g_Log = nullptr;

duk_ret_t NativeNote(duk_context* ctx) {
  if (!g_Log) return 0;
  // duk_safe_to_string coerces any argument, even one whose conversion throws, so note() always
  // records some text.
  std::string text = duk_safe_to_string(ctx, 0);
  g_Log->events.push_back("note:" + text);
  if (g_Log->onNote) g_Log->onNote(text);
  return 0;
}

duk_ret_t NativePump(duk_context* ctx) {
  // Pushes the pump's result and returns 1, so the script sees it as pump()'s value.
  duk_push_boolean(ctx, g_pGame->MessagePump(0, 0));
  return 1;
}

duk_ret_t NativeMark(duk_context*) {
  g_pGame->MarkTime();
  return 0;
}

duk_ret_t NativeWait(duk_context* ctx) {
  g_pGame->Delay(float(duk_to_number(ctx, 0)), true);
  return 0;
}

void DefineTestNatives() {
  duk_context* ctx = ScriptHost_GetContext();
  // The numbers are each native's argument count. The null entry ends the list, as
  // duk_put_function_list requires.
  const duk_function_list_entry natives[] = {{"note", NativeNote, 1},
                                             {"pump", NativePump, 0},
                                             {"mark", NativeMark, 0},
                                             {"wait", NativeWait, 1},
                                             {nullptr, nullptr, 0}};
  // The natives go onto the global object, which sits at index -1; the pop then leaves the stack
  // as it was.
  duk_push_global_object(ctx);
  duk_put_function_list(ctx, -1, natives);
  duk_pop(ctx);
}

}  // namespace

GameEventLog::GameEventLog() {
  g_Log = this;
  SetGameProbe([this](GameStep step, CGame& game) {
    if (step == GameStep::Display) return;  // frames are not start-up events
    // The natives are defined before the step is recorded or onStep runs, so the main script,
    // which runs at a later step, can already call them.
    if (step == GameStep::DefineGlobals) DefineTestNatives();
    events.push_back(std::string("step:") + GameStepName(step));
    // Refreshed at every step where a window exists, so the handle outlives the game for
    // DestroyLeftWindow.
    if (game.GetGameWindow()) gameWindow = game.GetGameWindow()->GetHandle();
    if (onStep) onStep(step, game);
  });
  PzeWin32_SetMessageBoxHook([this](const PzeWin32_MessageBoxCall& call) {
    events.push_back("box:" + call.caption + ":" + call.text);
    boxes.push_back(call);
    if (onBox) onBox(call);
    return IDOK;
  });
}

GameEventLog::~GameEventLog() {
  // Clears the pointer and both hooks, so later game runs never call into a destroyed log.
  g_Log = nullptr;
  SetGameProbe(nullptr);
  PzeWin32_SetMessageBoxHook(nullptr);
}

bool GameEventLog::Saw(const std::string& event) const {
  for (const std::string& e : events) {
    if (e == event) return true;
  }
  return false;
}

std::string GameEventLog::Joined() const {
  std::string text;
  for (const std::string& e : events) text += e + "\n";
  return text;
}

void DestroyLeftWindow(HWND& window) {
  // IsWindow skips a handle whose window is already gone. Nulling the handle makes a second call
  // harmless.
  if (window && IsWindow(window)) DestroyWindow(window);
  window = nullptr;
  MSG message;
  // Removes every waiting message without dispatching it, so nothing meant for the destroyed
  // window runs in the next test.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}
