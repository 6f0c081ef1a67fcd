// Internal records behind the GDI handles: a DIB section is plain memory with
// its header, masks and colour table; a memory device context holds the one
// bitmap selected into it and its stretch settings.
#pragma once

#include <windows.h>

#include <cstdint>

struct GdiDibSection {
  BITMAPINFOHEADER header;  // biHeight as given: positive rows bottom-up, negative top-down
  uint32_t masks[3];        // red, green, blue; for 16 and 32 bits
  RGBQUAD colours[256];
  uint8_t* bits;
  int64_t pitch;
  HDC selectedInto;
};

struct GdiDeviceContext {
  HGDIOBJ selected;  // a GdiDibSection or the stock bitmap
  int stretchMode;
  POINT brushOrigin;
};

// The live handles, or null for a handle that is not (or no longer) one.
GdiDeviceContext* Gdi_LookUpDC(HDC hdc);
GdiDibSection* Gdi_LookUpDib(HGDIOBJ object);
// The DIB section selected into a device context, or null.
GdiDibSection* Gdi_SelectedDib(HDC hdc);
// Start of row y counted from the top.
uint8_t* Gdi_DibRow(const GdiDibSection& dib, int y);
