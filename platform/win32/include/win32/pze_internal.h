// The win32 layer's interface for the other platform layers (the Direct3D
// device presents into a window, the dialog draws its controls, the sound
// and joystick layers share the SDL start-up). Not part of the Windows API.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "windef.h"

// Starts SDL (video, events, timer) once for the process. Under
// PZE_HEADLESS=1 it selects the offscreen video and dummy audio drivers
// first. Every call that needs SDL calls it, so the order of start-up does
// not matter; false (with SDL_GetError) when SDL cannot start, and when it
// found no display and fell back to a driver that shows no window while
// neither PZE_HEADLESS=1 nor SDL_VIDEODRIVER asked for one.
bool PzeWin32_EnsureSdl();
// Ends what PzeWin32_EnsureSdl started: destroys the remaining windows
// (without messages) and quits SDL.
void PzeWin32_ShutdownSdl();
// PZE_HEADLESS=1 in the environment.
bool PzeWin32_IsHeadless();

// The SDL window of hwnd's top-level ancestor and hwnd's client rectangle in
// that window's pixels. False when hwnd is not a window.
bool PzeWin32_GetPresentTarget(HWND hwnd, SDL_Window** window, SDL_Rect* rect);
// The Direct3D layer reports each frame it has presented (also headless,
// where nothing is shown); scripted input (PZE_INPUT) is replayed by these
// frames.
void PzeWin32_NoteFrameShown();
// The SDL window of a top-level window (null for child windows and non-windows).
SDL_Window* PzeWin32_GetSdlWindow(HWND hwnd);
// The top-level window that owns an SDL window (null when none).
HWND PzeWin32_WindowFromSdl(SDL_Window* window);

// Stock GDI objects (GetStockObject) are fixed handles that must never be freed.
bool PzeWin32_IsStockObject(HGDIOBJ object);

// Windows-1252 <-> UTF-8. Characters Windows-1252 cannot hold are replaced by
// the given byte; a replacement of 0 drops them.
std::string PzeWin32_Utf8FromCp1252(const std::string& text);
std::string PzeWin32_Cp1252FromUtf8(const std::string& text, char replacement);
// One Unicode code point as its Windows-1252 byte; -1 when it has none.
int PzeWin32_Cp1252FromCodePoint(uint32_t codePoint);

// The Windows command line of an argv: the program name, then each argument,
// separated by one blank; an argument that is empty or holds blanks or
// quotes is quoted so that the Windows rules split it back unchanged.
std::string PzeWin32_BuildCommandLine(int argc, const char* const* argv);
// The part of a command line after the program name and the blanks that
// follow it (what WinMain receives as its command line).
const char* PzeWin32_SkipProgramName(const char* commandLine);
// Sets the text GetCommandLineA returns.
void PzeWin32_SetCommandLine(const std::string& commandLine);
