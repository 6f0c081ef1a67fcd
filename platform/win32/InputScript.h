// Scripted input for headless runs: the PZE_INPUT environment variable names
// a text file of input events that the layer replays as SDL events, so an
// end-to-end test can type and click.
//
//   line   = frame event [arguments]     one event a line; blank lines are skipped
//   frame  = the number of frames displayed before the event (0: before the first)
//   event  = "move" X Y      the pointer to (X, Y), client pixels of the game window
//          | "down" B | "up" B           B = "left" | "right" | "middle"
//          | "wheel" N      N notches (negative: towards the user)
//          | "keydown" K | "keyup" K     K = an SDL scan-code name ("A", "Up",
//                                         "Return", "F10", "Left Alt")
//          | "text" S       the characters of S typed (UTF-8, to the end of the line)
//          | "close"        the window manager's close
//
// A "#" at the start of a line or after a blank starts a comment. Frames
// never decrease from one line to the next. Buttons and the wheel act at the
// pointer's last position. Every event of frame n is pushed just before the
// first message pump after the n-th displayed frame. A key down gives a
// character only through a "text" event, as a desktop's text input does.
#pragma once

#include <windows.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace win32impl {

struct ScriptedInput {
  enum class Kind { Move, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Text, Close };
  int frame = 0;
  Kind kind = Kind::Move;
  int x = 0, y = 0;  // Move
  Uint8 button = 0;  // ButtonDown, ButtonUp: SDL_BUTTON_LEFT ...
  int notches = 0;   // Wheel
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;  // KeyDown, KeyUp
  std::string text;  // Text
};

struct InputScript {
  std::vector<ScriptedInput> events;
  int errorLine = 0;  // the first malformed line (1-based), 0 when none
  std::string error;  // what is wrong with it
};

InputScript ParseInputScript(const std::string& text);

// Reads the file PZE_INPUT names, once; without the variable nothing is
// replayed. A file that cannot be read or holds a malformed line is reported
// on stderr ("PZE_INPUT <file>, line <n>: <reason>") and ends the process
// with exit code 2.
void LoadInputScript();
// Pushes the events that are due into SDL's queue, aimed at `window` (the
// game's top-level window); nothing while there is no window.
void PushDueScriptedInput(HWND window);

}  // namespace win32impl
