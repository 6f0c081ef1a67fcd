// SIGINT, SIGTERM and SIGHUP (the terminal the game runs in was closed).
// The first one is a close request, which the message pump hands to the
// main window as WM_CLOSE, so a game ends through its own "Quit ()". A game
// started with SIGHUP ignored (under nohup) keeps it ignored: closing the
// terminal was meant to leave it running. A script stuck in an endless loop
// never pumps, so the request cannot reach it: a second signal, or a first
// one the pump has not taken within 3 seconds, ends the process at once (by
// that signal, after a line on stderr). That forced end first removes the
// temporary files of the saves still open (SaveTemporaries.h); the files
// they were to replace stay as they were.
//
// The handlers' work runs on the game's thread only, the one that installs
// them, whichever thread the kernel gives a signal to: the threads a
// library starts may leave these signals unblocked, and a handler that runs
// on one only hands the signal on to the game's thread. The threads the
// engine starts are born with them blocked all the same
// (StartThreadLeavingTerminationSignals). A fork runs with them blocked,
// and its child goes back to their default handling (SIGHUP left ignored
// stays ignored) before it unblocks them, so it never runs a handler; it
// also forgets the record of temporary files, which are the game's to
// remove. A first signal also closes a box that waits (on X a process of its
// own, BoxProcess.h), as a signal to the process group does; the forced end
// kills the box's process.
#pragma once

#include <pthread.h>

namespace win32impl {

// Installs the handlers; the calling thread is the game's thread. The
// program's entry calls it first, before SDL starts (with its own signal
// handlers off) and before any box can show.
void InstallTerminationSignals();

// True once for each close request a signal made; the pump calls it, and
// taking the request stops the 3-second clock.
bool TakeTerminationRequest();

// How many SIGINT, SIGTERM and SIGHUP have arrived (since the last reset in
// tests): a change across a call tells that a signal came during it.
int TerminationSignalsReceived();

// A step of the game's thread that the forced end must find either not
// begun or done (a save's temporary file made and remembered): a forced end
// that comes meanwhile waits for the step to end, and then ends the process
// at once. The signals themselves are not held back, so every one counts
// as it arrives. Steps do not nest.
class ForcedEndDeferred {
 public:
  ForcedEndDeferred();
  ~ForcedEndDeferred();
  ForcedEndDeferred(const ForcedEndDeferred&) = delete;
  ForcedEndDeferred& operator=(const ForcedEndDeferred&) = delete;
};

// pthread_create for the engine's own threads: the thread is born with the
// signals above blocked, and leaves them to the game's thread. Returns
// pthread_create's result.
int StartThreadLeavingTerminationSignals(pthread_t* thread, void* (*body)(void*), void* argument);

}  // namespace win32impl
