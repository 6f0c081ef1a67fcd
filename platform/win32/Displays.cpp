// Displays: system metrics, the work area, monitors (one HMONITOR per SDL
// display) and display modes.
#include <windows.h>

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/win32/FrameMetrics.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"

using namespace win32impl;

namespace {

// If SDL cannot be started this returns 0, and a negative error count from SDL is clamped to 0.
int DisplayCount() {
  if (!PzeWin32_EnsureSdl()) return 0;
  return std::max(0, SDL_GetNumVideoDisplays());
}

// RECT right and bottom are exclusive, so x=0 with w=1024 gives right=1024.
RECT ToRect(const SDL_Rect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

// An index past the displays, or an SDL failure, falls back to a 1024x768 rectangle at the origin,
// so callers always get a non-empty rectangle.
RECT DisplayBounds(int index) {
  SDL_Rect r;
  if (index < DisplayCount() && SDL_GetDisplayBounds(index, &r) == 0) return ToRect(r);
  return RECT{0, 0, 1024, 768};
}

// If the usable bounds fail or are empty, the display's full bounds are used.
RECT DisplayWorkArea(int index) {
  SDL_Rect r;
  if (index < DisplayCount() && SDL_GetDisplayUsableBounds(index, &r) == 0 && r.w > 0 && r.h > 0)
    return ToRect(r);
  return DisplayBounds(index);
}

// The handle is index+1 so that display 0 never becomes a null HMONITOR; IndexOfMonitor undoes
// this.
HMONITOR MonitorOfIndex(int index) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1)); }

int IndexOfMonitor(HMONITOR monitor) {
  uintptr_t value = reinterpret_cast<uintptr_t>(monitor);
  // The bound is at least 1, so with no displays handle 1 still maps to index 0, whose bounds fall
  // back to the default rectangle.
  if (value == 0 || value > static_cast<uintptr_t>(std::max(1, DisplayCount()))) return -1;
  return static_cast<int>(value - 1);
}

// The intersection area, computed in 64 bits; rectangles that only touch along an edge give 0.
int64_t Overlap(const RECT& a, const RECT& b) {
  int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
  int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return (w > 0 && h > 0) ? w * h : 0;
}

// The squared gap between the nearest edges; an axis on which the rectangles overlap adds 0. For
// a={0,0,10,10} and b={15,0,25,10}, dx=5 and dy=0, giving 25.
int64_t DistanceSquared(const RECT& a, const RECT& b) {
  int64_t dx = std::max<int64_t>({0, int64_t(b.left) - a.right, int64_t(a.left) - b.right});
  int64_t dy = std::max<int64_t>({0, int64_t(b.top) - a.bottom, int64_t(a.top) - b.bottom});
  return dx * dx + dy * dy;
}

// The display with the largest overlap wins, and ties keep the earlier one because the test is
// strict. With no overlap, the flags decide: the primary display, the nearest one, or null for any
// other flag.
HMONITOR MonitorForRect(const RECT& rect, DWORD flags) {
  int count = std::max(1, DisplayCount());
  int best = -1;
  int64_t bestOverlap = 0;
  for (int i = 0; i < count; ++i) {
    int64_t o = Overlap(rect, DisplayBounds(i));
    if (o > bestOverlap) {
      bestOverlap = o;
      best = i;
    }
  }
  if (best >= 0) return MonitorOfIndex(best);
  if (flags == MONITOR_DEFAULTTOPRIMARY) return MonitorOfIndex(0);
  if (flags == MONITOR_DEFAULTTONEAREST) {
    best = 0;
    int64_t bestDistance = INT64_MAX;
    for (int i = 0; i < count; ++i) {
      int64_t d = DistanceSquared(rect, DisplayBounds(i));
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    return MonitorOfIndex(best);
  }
  return nullptr;
}

// The union of every display's bounds, starting from display 0; with no displays it is the
// fallback rectangle.
RECT VirtualScreen() {
  int count = std::max(1, DisplayCount());
  RECT all = DisplayBounds(0);
  for (int i = 1; i < count; ++i) {
    RECT r = DisplayBounds(i);
    UnionRect(&all, &all, &r);
  }
  return all;
}

// A null name means the primary display. Names of the form "\\.\DISPLAYn" are 1-based and must lie
// within the display count; any other name gives -1.
int DisplayIndexOfName(LPCSTR deviceName) {
  if (!deviceName) return 0;
  int n = 0;
  if (std::sscanf(deviceName, "\\\\.\\DISPLAY%d", &n) == 1 && n >= 1 && n <= DisplayCount()) return n - 1;
  return -1;
}

// An unknown format is reported as 32 bits.
DWORD BitsOfFormat(Uint32 format) {
  // SDL reports 24 bits for the 32-bit desktop formats Windows calls 32,
  // and 15 for the 5-5-5 one Windows calls 16.
  if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_BYTESPERPIXEL(format) == 4) return 32;
  if (SDL_BYTESPERPIXEL(format) == 2) return 16;
  return SDL_BITSPERPIXEL(format);
}

// The caller's dmSize and dmDriverExtra are saved across the memset, and a dmSize of 0 becomes
// sizeof(DEVMODEA). An unknown refresh rate (0) is reported as 60, and only the current mode
// carries a position.
void FillMode(DEVMODEA* mode, int display, const SDL_DisplayMode& m, bool current) {
  WORD size = mode->dmSize;
  WORD extra = mode->dmDriverExtra;
  std::memset(mode, 0, sizeof *mode);
  std::snprintf(reinterpret_cast<char*>(mode->dmDeviceName), CCHDEVICENAME, "\\\\.\\DISPLAY%d", display + 1);
  mode->dmSize = size ? size : sizeof(DEVMODEA);
  mode->dmDriverExtra = extra;
  mode->dmSpecVersion = 0x0401;
  mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
  mode->dmBitsPerPel = BitsOfFormat(m.format);
  mode->dmPelsWidth = static_cast<DWORD>(m.w);
  mode->dmPelsHeight = static_cast<DWORD>(m.h);
  mode->dmDisplayFrequency = m.refresh_rate > 0 ? static_cast<DWORD>(m.refresh_rate) : 60;
  if (current) {
    RECT b = DisplayBounds(display);
    mode->dmFields |= DM_POSITION;
    mode->dmPosition = POINT{b.left, b.top};
  }
}

}  // namespace

// Screen sizes come from display 0 and frame sizes from the FrameMetrics constants; any index not
// listed returns 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: {
      RECT b = DisplayBounds(0);
      return b.right - b.left;
    }
    case SM_CYSCREEN: {
      RECT b = DisplayBounds(0);
      return b.bottom - b.top;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kFixedFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return kSizeFrame;
    case SM_CXPADDEDBORDER:
      return kPaddedBorder;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return kEdge;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return kMenuHeight;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return kCaptionHeight - 1;
    case SM_CXFULLSCREEN: {
      RECT w = DisplayWorkArea(0);
      return w.right - w.left;
    }
    case SM_CYFULLSCREEN: {
      RECT w = DisplayWorkArea(0);
      // The caption height is subtracted, so this is the work-area height left below one caption.
      return w.bottom - w.top - kCaptionHeight;
    }
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return kMinTrackWidth;
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return kMinTrackHeight;
    case SM_CXMAXTRACK:
    // This is the virtual screen plus a sizing frame and padding on each side, so the client area
    // can still cover every display.
    case SM_CYMAXTRACK: {
      RECT v = VirtualScreen();
      int frame = 2 * (kSizeFrame + kPaddedBorder);
      return index == SM_CXMAXTRACK ? v.right - v.left + frame : v.bottom - v.top + frame;
    }
    case SM_CXMAXIMIZED:
    // The primary work area is widened by the frame on both sides, so a maximized window's frame
    // lies just outside the work area.
    case SM_CYMAXIMIZED: {
      RECT w = DisplayWorkArea(0);
      int frame = 2 * (kSizeFrame + kPaddedBorder);
      return index == SM_CXMAXIMIZED ? w.right - w.left + frame : w.bottom - w.top + frame;
    }
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
      return 1;
    case SM_CMOUSEBUTTONS:
      return 3;
    case SM_SWAPBUTTON:
      return 0;
    case SM_XVIRTUALSCREEN:
      return VirtualScreen().left;
    case SM_YVIRTUALSCREEN:
      return VirtualScreen().top;
    case SM_CXVIRTUALSCREEN: {
      RECT v = VirtualScreen();
      return v.right - v.left;
    }
    case SM_CYVIRTUALSCREEN: {
      RECT v = VirtualScreen();
      return v.bottom - v.top;
    }
    case SM_CMONITORS:
      return std::max(1, DisplayCount());
    default:
      return 0;
  }
}

// Only SPI_GETWORKAREA with a non-null buffer is answered, and it gets the primary work area;
// every other request fails with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID param, UINT winIni) {
  if (action == SPI_GETWORKAREA && param) {
    *static_cast<RECT*>(param) = DisplayWorkArea(0);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return nullptr;
  return MonitorForRect(*rect, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  // The point becomes a 1x1 rectangle so that Overlap can be positive for the display containing
  // it.
  RECT r = {point.x, point.y, point.x + 1, point.y + 1};
  return MonitorForRect(r, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  HWND top = TopLevelOf(hwnd);
  RECT r;
  // If there is no top-level window or no rectangle, the result is null only for
  // MONITOR_DEFAULTTONULL; otherwise it is the primary display.
  if (!top || !GetWindowRect(top, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorOfIndex(0);
  // A zero-size window is widened to 1x1 at its corner so that it can still overlap a display.
  if (IsRectEmpty(&r)) r = RECT{r.left, r.top, r.left + 1, r.top + 1};
  return MonitorForRect(r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
  int index = IndexOfMonitor(monitor);
  // cbSize must equal the size of either MONITORINFO or MONITORINFOEXA; the larger size also
  // receives the device name.
  if (index < 0 || !info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->rcMonitor = DisplayBounds(index);
  info->rcWork = DisplayWorkArea(index);
  info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
  if (info->cbSize == sizeof(MONITORINFOEXA)) {
    auto* ex = reinterpret_cast<MONITORINFOEXA*>(info);
    std::snprintf(ex->szDevice, CCHDEVICENAME, "\\\\.\\DISPLAY%d", index + 1);
  }
  return TRUE;
}

// ENUM_CURRENT_SETTINGS and ENUM_REGISTRY_SETTINGS both report the desktop mode with its position;
// any other number indexes SDL's mode list for that display.
BOOL EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNum, DEVMODEA* mode) {
  if (!mode) return FALSE;
  int display = DisplayIndexOfName(deviceName);
  if (display < 0 || DisplayCount() == 0) return FALSE;
  SDL_DisplayMode m;
  if (modeNum == ENUM_CURRENT_SETTINGS || modeNum == ENUM_REGISTRY_SETTINGS) {
    if (SDL_GetDesktopDisplayMode(display, &m) != 0) return FALSE;
    FillMode(mode, display, m, true);
    return TRUE;
  }
  // Numbers past the last mode return FALSE, which ends a caller's enumeration loop; a negative
  // SDL count is treated as 0.
  if (modeNum >= static_cast<DWORD>(std::max(0, SDL_GetNumDisplayModes(display)))) return FALSE;
  if (SDL_GetDisplayMode(display, static_cast<int>(modeNum), &m) != 0) return FALSE;
  FillMode(mode, display, m, false);
  return TRUE;
}
