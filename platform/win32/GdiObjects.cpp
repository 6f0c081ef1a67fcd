/*
 * Keeps a registry of live memory device contexts and DIB sections, so every entry point checks a
 * handle against it before using it. Each handle is the address of its record. CreateCompatibleDC
 * starts a context with the stock bitmap selected. SelectObject moves a DIB section in and out,
 * keeping the context's selected handle and the section's selectedInto link pointing at each
 * other. DeleteObject refuses a section while that link is set and DeleteDC clears it, so a
 * section must be deselected or its context deleted before it can be freed; the stretch mode and
 * brush origin kept per context are what StretchBlt reads.
 */
#include "platform/win32/GdiObjects.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "image/CBitmapInterface.h"

namespace {

// What a fresh memory device context has selected: a 1x1 monochrome bitmap.
struct StockBitmap {
  int unused;
} g_stockBitmap;

// The set is a function-local static, so it is built on first use whatever the order of static
// initialisation.
std::unordered_set<GdiDeviceContext*>& LiveDCs() {
  static std::unordered_set<GdiDeviceContext*> dcs;
  return dcs;
}

std::unordered_set<GdiDibSection*>& LiveDibs() {
  static std::unordered_set<GdiDibSection*> dibs;
  return dibs;
}

// The stock bitmap's handle is the address of g_stockBitmap; it is never in LiveDibs, so lookups
// treat it as no DIB section and it is never freed.
HGDIOBJ StockObject() { return &g_stockBitmap; }

}  // namespace

GdiDeviceContext* Gdi_LookUpDC(HDC hdc) {
  auto* dc = reinterpret_cast<GdiDeviceContext*>(hdc);
  // A handle is only cast, never dereferenced, until the set confirms it; a deleted or foreign
  // handle yields null.
  return LiveDCs().count(dc) ? dc : nullptr;
}

GdiDibSection* Gdi_LookUpDib(HGDIOBJ object) {
  auto* dib = static_cast<GdiDibSection*>(object);
  return LiveDibs().count(dib) ? dib : nullptr;
}

GdiDibSection* Gdi_SelectedDib(HDC hdc) {
  GdiDeviceContext* dc = Gdi_LookUpDC(hdc);
  return dc ? Gdi_LookUpDib(dc->selected) : nullptr;
}

uint8_t* Gdi_DibRow(const GdiDibSection& dib, int y) {
  int64_t height = dib.header.biHeight;
  // Bottom-up rows (positive biHeight) are stored last row first: with a height of 4, row 0 is
  // memory row 3 and row 3 is memory row 0; top-down rows map one to one.
  int64_t memoryRow = height > 0 ? height - 1 - y : y;
  return dib.bits + memoryRow * dib.pitch;
}

HDC CreateCompatibleDC(HDC) {
  // A new context is in BLACKONWHITE with the brush origin at 0, 0.
  auto* dc = new GdiDeviceContext{StockObject(), BLACKONWHITE, {0, 0}};
  LiveDCs().insert(dc);
  return reinterpret_cast<HDC>(dc);
}

BOOL DeleteDC(HDC hdc) {
  GdiDeviceContext* dc = Gdi_LookUpDC(hdc);
  if (!dc) return FALSE;
  // A section selected into this context is unlinked, so it can be deleted or selected elsewhere
  // afterwards.
  if (GdiDibSection* dib = Gdi_LookUpDib(dc->selected)) dib->selectedInto = nullptr;
  LiveDCs().erase(dc);
  delete dc;
  return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Height is taken as its magnitude; the sign survives only in the stored header, where it gives
  // the row order.
  int64_t width = h.biWidth, height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  int bitCount = h.biBitCount;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return nullptr;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return nullptr;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32)))
    return nullptr;
  // A DIB section may be as large as any bitmap of the engine.
  if (!Bitmap_IsSaneSize(width, height, bitCount)) return nullptr;
  const int64_t pitch = Bitmap_Pitch(width, bitCount);

  // calloc, so a new section reads as all zero.
  auto* memory = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(pitch * height), 1));
  if (!memory) return nullptr;
  auto* dib = new GdiDibSection{};
  dib->header = h;
  // The stored header is cut to a plain BITMAPINFOHEADER, and biSizeImage is recomputed from the
  // pitch rather than taken from the caller.
  dib->header.biSize = sizeof(BITMAPINFOHEADER);
  dib->header.biSizeImage = static_cast<DWORD>(pitch * height);
  dib->bits = memory;
  dib->pitch = pitch;
  if (h.biCompression == BI_BITFIELDS) {
    std::memcpy(dib->masks, info->bmiColors, sizeof(dib->masks));
  } else if (bitCount == 16) {
    // Without BI_BITFIELDS, 16 bits are 5-5-5 (red 0x7C00, green 0x3E0, blue 0x1F) and 32 bits are
    // 8-8-8 with the top byte outside every mask.
    dib->masks[0] = 0x7C00, dib->masks[1] = 0x3E0, dib->masks[2] = 0x1F;
  } else if (bitCount == 32) {
    dib->masks[0] = 0xFF0000, dib->masks[1] = 0xFF00, dib->masks[2] = 0xFF;
  }
  if (bitCount <= 8) {
    // A biClrUsed of 0 means the full table, and a larger count than the depth allows is cut down:
    // 300 at 8 bits copies 256 entries.
    uint32_t count = h.biClrUsed ? h.biClrUsed : 1u << bitCount;
    if (count > (1u << bitCount)) count = 1u << bitCount;
    std::memcpy(dib->colours, info->bmiColors, count * sizeof(RGBQUAD));
  }
  LiveDibs().insert(dib);
  if (bits) *bits = memory;
  return reinterpret_cast<HBITMAP>(dib);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  GdiDeviceContext* dc = Gdi_LookUpDC(hdc);
  if (!dc) return nullptr;
  GdiDibSection* dib = Gdi_LookUpDib(object);
  if (!dib && object != StockObject()) return nullptr;
  // A bitmap can be selected into one device context at a time.
  if (dib && dib->selectedInto && dib->selectedInto != hdc) return nullptr;
  HGDIOBJ previous = dc->selected;
  // The outgoing section is unlinked before the new one is linked, so re-selecting the same
  // section ends with it still linked.
  if (GdiDibSection* old = Gdi_LookUpDib(previous)) old->selectedInto = nullptr;
  dc->selected = object;
  if (dib) dib->selectedInto = hdc;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiDibSection* dib = Gdi_LookUpDib(object);
  if (!dib || dib->selectedInto) return FALSE;  // a selected bitmap cannot be deleted
  LiveDibs().erase(dib);
  std::free(dib->bits);
  delete dib;
  return TRUE;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours) {
  GdiDibSection* dib = Gdi_SelectedDib(hdc);
  if (!dib || !colours || dib->header.biBitCount > 8) return 0;
  UINT entries = 1u << dib->header.biBitCount;
  if (start >= entries) return 0;
  // The count is clipped to the table: start 250 and count 20 at 8 bits write 6 entries and return
  // 6.
  if (count > entries - start) count = entries - start;
  std::memcpy(dib->colours + start, colours, count * sizeof(RGBQUAD));
  return count;
}

int SetStretchBltMode(HDC hdc, int mode) {
  GdiDeviceContext* dc = Gdi_LookUpDC(hdc);
  // Modes outside BLACKONWHITE..HALFTONE are refused with 0 and leave the mode unchanged.
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int previous = dc->stretchMode;
  dc->stretchMode = mode;
  return previous;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  GdiDeviceContext* dc = Gdi_LookUpDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->brushOrigin;
  dc->brushOrigin = {x, y};
  return TRUE;
}
