/*
 * Keeps the process-wide table of desktop colours behind the STYLE_OS look, filled from the
 * Windows system colours and then, when the current user has one, the DWM accent colour.
 * GUI_InitSysColours fills every entry first and applies the accent after, so the accent overrides
 * the two caption entries read just before.
 */
#include "gui/GUISysColours.h"

#include <windows.h>

namespace {

// Zero until GUI_InitSysColours runs.
uint32_t GUISysColours[GUI_SYSCOL_COUNT];

// The GetSysColor index behind each entry, in entry order.
constexpr int kWin32Colours[GUI_SYSCOL_COUNT] = {
    COLOR_WINDOW,     COLOR_WINDOWTEXT,   COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT,
    COLOR_ACTIVECAPTION, COLOR_CAPTIONTEXT, COLOR_BTNFACE, COLOR_BTNTEXT,
    COLOR_MENU,       COLOR_MENUTEXT,     COLOR_GRAYTEXT,  COLOR_INFOBK,
    COLOR_INFOTEXT,   COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW,
};

// 0x??BBGGRR -> 0xFFRRGGBB
uint32_t OpaqueFromColorRef(uint32_t bgr) {
  // Example: 0x00336699, whose red is 0x99, becomes 0xFF996633.
  return 0xFF000000u | (bgr & 0xFFu) << 16 | (bgr & 0xFF00u) | (bgr >> 16 & 0xFFu);
}

// The desktop accent colour, when the current user's DWM settings hold one.
bool ReadAccentColour(uint32_t& accent) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\DWM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof(value);
  const bool read = RegQueryValueExA(key, "AccentColor", nullptr, &type,
                                     reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS &&
                    size == sizeof(value);
  RegCloseKey(key);
  if (read) accent = value;
  return read;
}

}  // namespace

void GUI_InitSysColours() {
  for (int i = 0; i < GUI_SYSCOL_COUNT; ++i) GUI_SetSysColour(i, kWin32Colours[i]);
  uint32_t accent = 0;
  if (ReadAccentColour(accent)) GUI_ApplyAccentColour(accent);
}

void GUI_SetSysColour(int index, int win32Index) {
  GUISysColours[index] = OpaqueFromColorRef(GetSysColor(win32Index));
}

void GUI_GetSysColour(uint32_t& colour, int index) { colour = GUISysColours[index]; }

void GUI_ApplyAccentColour(uint32_t accent) {
  if ((accent >> 24) == 0) return;
  const uint32_t red = accent & 0xFF;
  const uint32_t green = accent >> 8 & 0xFF;
  const uint32_t blue = accent >> 16 & 0xFF;
  GUISysColours[GUI_SYSCOL_ACTIVECAPTION] = OpaqueFromColorRef(accent);
  // Example: red 200, green 100, blue 50 gives (5900 + 6000 + 550) / 100 = 124, under 128, so the
  // caption text becomes white.
  const uint32_t luminance = (59 * green + 30 * red + 11 * blue) / 100;
  GUISysColours[GUI_SYSCOL_CAPTIONTEXT] = luminance < 128 ? 0xFFFFFFFFu : 0xFF000000u;
}
