// Test hooks of the dialog controls. Used by tests only.
#pragma once

#include <SDL.h>

#include "windef.h"

// While off, dialogs under PZE_HEADLESS=1 wait for input as they do on a
// desktop, so a test can drive them with synthesized keys and mouse; while on
// (the default) they end as PZE_DIALOG says.
void PzeWin32_SetScriptedDialogs(bool on);
// The text PZE_DIALOG would hold, in place of the environment (null: read the
// environment again).
void PzeWin32_SetDialogAnswer(const char* answer);

// Paints a top-level window's controls into a new surface of its client size
// (XRGB8888; the caller frees it). Null for a child window or no window.
SDL_Surface* PzeWin32_PaintControls(HWND topLevel);

// The rectangle of a drop-down's open list in the client coordinates of its
// top-level window; false while the list is closed.
bool PzeWin32_GetDroppedListRect(HWND combo, RECT* rect);

// Turns the scripted answers off while it lives.
class PzeWin32_ScopedInteractiveDialogs {
 public:
  PzeWin32_ScopedInteractiveDialogs() { PzeWin32_SetScriptedDialogs(false); }
  ~PzeWin32_ScopedInteractiveDialogs() { PzeWin32_SetScriptedDialogs(true); }
  PzeWin32_ScopedInteractiveDialogs(const PzeWin32_ScopedInteractiveDialogs&) = delete;
  PzeWin32_ScopedInteractiveDialogs& operator=(const PzeWin32_ScopedInteractiveDialogs&) = delete;
};
