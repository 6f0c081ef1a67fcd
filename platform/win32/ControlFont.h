// The font of the dialog controls: DejaVu Sans at the pixel size of the
// Windows dialog font, loaded once through SDL_ttf.
#pragma once

#include <SDL_ttf.h>

namespace win32impl {

// Null when SDL_ttf or the font file cannot be had; the controls then work
// and draw without their texts (said once on stderr).
TTF_Font* ControlFont();
// The height of one line of control text.
int ControlLineHeight();

}  // namespace win32impl
