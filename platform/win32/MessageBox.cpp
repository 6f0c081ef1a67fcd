// Message boxes: an SDL message box, and always the caption and text on
// stderr. Headless runs (PZE_HEADLESS=1) and desktops where SDL cannot show
// a box only write and answer IDOK, so a box never blocks an unattended run;
// on a desktop the first such box also says once why it was not shown.
#include <windows.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/BoxProcess.h"
#include "platform/win32/TerminationSignals.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"
#include "win32/pze_testhooks.h"

namespace {

PzeWin32_MessageBoxHook& hook() {
  static PzeWin32_MessageBoxHook h;
  return h;
}

struct Button {
  int id;
  const char* label;
};

std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE:
      return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "Try Again"}, {IDCONTINUE, "Continue"}};
    default:
      return {{IDOK, "OK"}};
  }
}

// What closing the box without a button answers: Cancel where there is one,
// OK for a box with only OK, else nothing (the box cannot be dismissed).
int DismissAnswer(const std::vector<Button>& buttons) {
  for (const Button& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  if (buttons.size() == 1) return buttons[0].id;
  return 0;
}

Uint32 IconFlags(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

// Once a run, when a desktop that shows windows cannot show a box: a game
// maker would otherwise wonder why the game did not wait. Without a display
// (or with a driver asked for that shows no window) no box is expected.
void TellOnceThatBoxesAreNotShown() {
  static bool told = false;
  if (told || !win32impl::DriverHasWindowManager()) return;
  told = true;
  std::string why = SDL_GetError();
  std::fprintf(stderr,
               "Message boxes cannot be shown here (SDL: %s): they only go to stderr, and the game does not "
               "wait for them.%s\n",
               why.c_str(),
               SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0
                   ? " On X a box needs the X core fonts (Debian's package xfonts-base)."
                   : "");
  std::fflush(stderr);
}

}  // namespace

void PzeWin32_SetMessageBoxHook(PzeWin32_MessageBoxHook h) { hook() = std::move(h); }

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::string body = text ? text : "";
  std::string title = caption ? caption : "Error";
  std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
  std::fflush(stderr);
  if (hook()) return hook()(PzeWin32_MessageBoxCall{owner, body, title, type});
  if (PzeWin32_IsHeadless()) return IDOK;

  std::vector<Button> buttons = ButtonsOf(type);
  int defaultIndex = static_cast<int>((type & MB_DEFMASK) >> 8);
  if (defaultIndex >= static_cast<int>(buttons.size())) defaultIndex = 0;
  int dismiss = DismissAnswer(buttons);
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    if (static_cast<int>(i) == defaultIndex) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (buttons[i].id == dismiss) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].label});
  }
  std::string utf8Title = PzeWin32_Utf8FromCp1252(title);
  std::string utf8Text = PzeWin32_Utf8FromCp1252(body);
  SDL_MessageBoxData box = {};
  box.flags = IconFlags(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = PzeWin32_GetSdlWindow(GetAncestor(owner, GA_ROOT));
  box.title = utf8Title.c_str();
  box.message = utf8Text.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int pressed = -1;
  const int signalsBefore = win32impl::TerminationSignalsReceived();
  int shown;
  {
    win32impl::BoxProcessWatch watch;
    shown = SDL_ShowMessageBox(&box, &pressed);
  }
  if (shown != 0) {
    // On X the box is a process of its own, which a SIGINT, SIGTERM or
    // SIGHUP ends, whether it was sent to the game's process group (Ctrl+C
    // in a terminal, or the terminal closed) or to the game, whose handler
    // ends it: the box was shown and closed without an answer.
    if (win32impl::TerminationSignalsReceived() != signalsBefore) return dismiss ? dismiss : IDOK;
    TellOnceThatBoxesAreNotShown();
    return IDOK;
  }
  if (pressed < 0) return dismiss ? dismiss : IDOK;
  return pressed;
}
