// The process that shows a message box. On X, SDL shows a box in a child it
// forks, and waits for that child without a way to be interrupted: a
// termination signal to the game's process alone, or the game's own forced
// end, would reach neither. While MessageBoxA waits, the child of a fork
// made on the game's thread says its process id before the fork returns,
// so that the termination signals' handlers can close the box by ending
// that process, and a forced end leaves none behind.
#pragma once

namespace win32impl {

// For the length of SDL_ShowMessageBox, on the game's thread. The box's
// process is the child of the last fork made meanwhile (SDL forks again for
// a fallback box once the first has ended).
class BoxProcessWatch {
 public:
  BoxProcessWatch();
  ~BoxProcessWatch();
  BoxProcessWatch(const BoxProcessWatch&) = delete;
  BoxProcessWatch& operator=(const BoxProcessWatch&) = delete;
};

// The steps of every fork, called by the termination signals' fork handlers
// (TerminationSignals.cpp) while these signals are blocked, so that no
// handler runs before the box's process is known. Only a fork made by the
// thread that watches is the box's.
void BoxProcessBeforeFork();
void BoxProcessAfterForkInParent();
void BoxProcessAfterForkInChild();

// Sends the signal to the box's process, if a box waits. Async-signal-safe;
// the game's thread only.
void SignalBoxProcess(int signal);

}  // namespace win32impl
