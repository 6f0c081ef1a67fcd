// SDL events to messages, inside PeekMessageA and GetMessageA. Changes of a
// window's size, position and state are sent at once (as Windows sends
// them); input and close requests are queued in their order. SDL_QUIT and a
// SIGINT, SIGTERM or SIGHUP (TerminationSignals.h) become WM_CLOSE for the
// main window, so the program ends the way closing it would.
#include <windows.h>

#include <SDL.h>

#include "platform/win32/DialogControls.h"
#include "platform/win32/InputScript.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/TerminationSignals.h"
#include "platform/win32/Mouse.h"
#include "platform/win32/WindowTable.h"

namespace win32impl {
namespace {

bool g_quitPending = false;

// The active window, else the oldest visible top-level window, else the oldest.
HWND MainWindow() {
  if (HWND active = GetActiveWindow()) return active;
  std::vector<HWND> tops = TopLevelWindows();
  for (HWND top : tops)
    if (IsWindowVisible(top)) return top;
  return tops.empty() ? nullptr : tops.front();
}

void DeliverQuitRequest() {
  HWND main = MainWindow();
  if (!main) {
    g_quitPending = true;  // delivered once a window exists
    return;
  }
  g_quitPending = false;
  QueueInput(main, WM_CLOSE, 0, 0);
}

bool NextIsFocusGainedOfOurs() {
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return false;
  return next.type == SDL_WINDOWEVENT && next.window.event == SDL_WINDOWEVENT_FOCUS_GAINED &&
         LookUpSdl(next.window.windowID);
}

void SetState(HWND hwnd, ShowState state) {
  Window* w = LookUp(hwnd);
  if (!w || w->showState == state) return;
  if (w->showState == ShowState::Normal) w->normalRect = w->rect;
  if (state == ShowState::Normal && w->showState == ShowState::Maximized) w->rect = w->normalRect;
  w->showState = state;
  ReportGeometry(hwnd);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
  Window* w = LookUpSdl(event.windowID);
  if (!w) return;
  HWND hwnd = w->handle;
  RECT c = ClientRectOf(*w);
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (w->showState != ShowState::Minimized)
        AcceptClientFromDesktop(hwnd, c.left, c.top, event.data1, event.data2);
      break;
    case SDL_WINDOWEVENT_MOVED:
      if (w->showState != ShowState::Minimized)
        AcceptClientFromDesktop(hwnd, event.data1, event.data2, c.right - c.left, c.bottom - c.top);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      SetState(hwnd, ShowState::Minimized);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      SetState(hwnd, ShowState::Maximized);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      SetState(hwnd, ShowState::Normal);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      QueueInput(hwnd, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      NoteWindowExposed(hwnd, event.event == SDL_WINDOWEVENT_SHOWN);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      ActivateTopLevel(hwnd);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Focus moving to another of our windows is one activation change.
      if (GetActiveWindow() == hwnd && !NextIsFocusGainedOfOurs()) DeactivateApp();
      break;
    default:
      break;
  }
}

void BroadcastDisplayChange() {
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
  for (HWND top : TopLevelWindows())
    SendMessageA(top, WM_DISPLAYCHANGE, mode.dmBitsPerPel,
                 MAKELPARAM(static_cast<WORD>(mode.dmPelsWidth), static_cast<WORD>(mode.dmPelsHeight)));
}

void Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      DeliverQuitRequest();
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKeyEvent(event.key);
      break;
    case SDL_TEXTINPUT:
      TranslateTextEvent(event.text);
      break;
    case SDL_MOUSEMOTION:
      TranslateMouseMotion(event.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateMouseButton(event.button);
      break;
    case SDL_MOUSEWHEEL:
      TranslateMouseWheel(event.wheel);
      break;
    case SDL_DISPLAYEVENT:
      if (event.display.event == SDL_DISPLAYEVENT_CONNECTED || event.display.event == SDL_DISPLAYEVENT_DISCONNECTED)
        BroadcastDisplayChange();
      break;
    default:
      break;  // controllers, audio devices: read by their own layers
  }
}

}  // namespace

void PumpSdlEvents() {
  if (TakeTerminationRequest()) DeliverQuitRequest();
  if (g_quitPending) DeliverQuitRequest();
  PushDueScriptedInput(MainWindow());
  SDL_PumpEvents();
  SDL_Event event;
  // Every event is taken: the controller and audio layers read SDL's state,
  // which SDL updates while pumping.
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) Translate(event);
}

void WaitForSdlEvent(int timeoutMs) {
  if (timeoutMs < 0)
    SDL_WaitEvent(nullptr);
  else
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

}  // namespace win32impl
