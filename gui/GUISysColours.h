// The desktop colours of the GUI's STYLE_OS look: a process-wide table of 16
// colours (0xAARRGGBB), filled once when the script host registers the Colour
// module and read by index by the frame primitives and the element drawing.
#pragma once

#include <cstdint>

enum GUISysColourIndex {
  GUI_SYSCOL_WINDOW = 0,          // window background
  GUI_SYSCOL_WINDOWTEXT = 1,      // window text
  GUI_SYSCOL_HIGHLIGHT = 2,       // selection background
  GUI_SYSCOL_HIGHLIGHTTEXT = 3,   // selection text
  GUI_SYSCOL_ACTIVECAPTION = 4,   // active caption, or the desktop accent colour
  GUI_SYSCOL_CAPTIONTEXT = 5,     // caption text, or black/white for the accent colour
  GUI_SYSCOL_BTNFACE = 6,         // button face
  GUI_SYSCOL_BTNTEXT = 7,         // button text
  GUI_SYSCOL_MENU = 8,            // menu background
  GUI_SYSCOL_MENUTEXT = 9,        // menu text
  GUI_SYSCOL_GRAYTEXT = 10,       // disabled text
  GUI_SYSCOL_INFOBK = 11,         // tooltip background
  GUI_SYSCOL_INFOTEXT = 12,       // tooltip text
  GUI_SYSCOL_BTNHIGHLIGHT = 13,   // button highlight
  GUI_SYSCOL_BTNSHADOW = 14,      // button shadow
  GUI_SYSCOL_3DDKSHADOW = 15,     // 3D dark shadow
  GUI_SYSCOL_COUNT = 16
};

// Fills the table from the Win32 system colours, then applies the desktop
// accent colour when the registry has one.
void GUI_InitSysColours();

// Entry `index` := the Win32 system colour `win32Index` (GetSysColor's
// 0x00BBGGRR), made opaque 0xFFRRGGBB.
void GUI_SetSysColour(int index, int win32Index);

// Copies entry `index` (0..15; callers pass the constants above) to colour.
void GUI_GetSysColour(uint32_t& colour, int index);
// Entry `index`, returned.
inline uint32_t GUI_SysColour(int index) {
  uint32_t colour = 0;
  GUI_GetSysColour(colour, index);
  return colour;
}

// The accent colour as the registry stores it (0xAABBGGRR): ignored when its
// top byte is 0; otherwise the active caption becomes it, opaque, and the
// caption text white or black, whichever reads better on it.
void GUI_ApplyAccentColour(uint32_t accent);
