// SIGINT and SIGTERM. The first one is a close request, which the message
// pump hands to the main window as WM_CLOSE, so a game ends through its own
// "Quit ()". A script stuck in an endless loop never pumps, so the request
// cannot reach it: a second signal, or a first one the pump has not taken
// within 3 seconds, ends the process at once (by that signal, after a line on
// stderr). That forced end first removes the temporary files of the saves
// still open (SaveTemporaries.h); the files they were to replace stay as
// they were.
#pragma once

#include <signal.h>

namespace win32impl {

// Installs the handlers in place of SDL's own (SDL is started with its
// signal handlers off).
void InstallTerminationSignals();

// True once for each close request a signal made; the pump calls it, and
// taking the request stops the 3-second clock.
bool TakeTerminationRequest();

// Holds the signals above back from this thread while it lives, so that a
// step the forced end must find either not begun or done (a save's
// temporary file made and remembered) is never cut in two. A signal sent
// meanwhile arrives when it ends.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld();
  ~TerminationSignalsHeld();
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

 private:
  sigset_t m_previous;
};

}  // namespace win32impl
