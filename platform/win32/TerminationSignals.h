// SIGINT and SIGTERM. The first one is a close request, which the message
// pump hands to the main window as WM_CLOSE, so a game ends through its own
// "Quit ()". A script stuck in an endless loop never pumps, so the request
// cannot reach it: a second signal, or a first one the pump has not taken
// within 3 seconds, ends the process at once (by that signal, after a line on
// stderr).
#pragma once

namespace win32impl {

// Installs the handlers in place of SDL's own (SDL is started with its
// signal handlers off).
void InstallTerminationSignals();

// True once for each close request a signal made; the pump calls it, and
// taking the request stops the 3-second clock.
bool TakeTerminationRequest();

}  // namespace win32impl
