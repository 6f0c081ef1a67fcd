/*
 * Keeps a bitmap's pixels in a GDI DIB section selected into a private memory DC. Each constructor
 * clears the fields with InitFields, then builds through CreateDIB or through CreateFrom, which
 * converts another bitmap and then repairs alpha. The palette pointer aliases the colour table
 * inside m_info, so base-class palette writes land in the BITMAPINFO handed to GDI and that
 * ApplyPalette pushes into the DIB.
 */
#include "image/CBitmap.h"

#include <cstring>

CBitmap::CBitmap(int width, int height, int bits, const uint32_t* palette) {
  // Must run before CreateDIB, which reads m_dc and writes through palette.
  InitFields();
  // DIB sections come zero-filled: the pixels start cleared.
  CreateDIB(width, height, PixelFormat_FromBits(bits, palette != nullptr, bits == 32), palette);
}

CBitmap::CBitmap(int width, int height, PixelFormat format, const uint32_t* palette) {
  InitFields();
  CreateDIB(width, height, format, palette);
}

CBitmap::CBitmap(const CBitmapInterface* source, PixelFormat target) {
  InitFields();
  CreateFrom(source, target);
}

CBitmap::~CBitmap() {
  if (!m_dc) return;
  if (m_dib) {
    // GDI will not delete a bitmap still selected into a DC, so the DC's original object goes back
    // in first.
    SelectObject(m_dc, m_previousObject);
    DeleteObject(m_dib);
  }
  DeleteDC(m_dc);
}

void CBitmap::InitFields() {
  m_dc = nullptr;
  m_dib = nullptr;
  std::memset(&m_info, 0, sizeof(m_info));
  m_previousObject = nullptr;
  format = PF_NONE;
  width = height = bitsPerPixel = bytesPerPixel = pitch = 0;
  colourKey = -1;
  pixels = nullptr;
  palette = reinterpret_cast<uint32_t*>(m_info.colours);
}

void CBitmap::ApplyPalette() {
  // Entry count from the depth: 4 bits push 16 entries; 8 bits and deeper push 256.
  if (m_dc && m_dib && pixels)
    SetDIBColorTable(m_dc, 0, 1u << (bitsPerPixel < 8 ? bitsPerPixel : 8), m_info.colours);
}

bool CBitmap::CreateDIB(int newWidth, int newHeight, PixelFormat newFormat, const uint32_t* newPalette) {
  if (!PixelFormat_IsDibCompatible(newFormat)) return false;
  CBitmapInterface::Create(newWidth, newHeight, newFormat, newPalette);

  BITMAPINFOHEADER& h = m_info.header;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = newWidth;
  h.biHeight = newHeight;  // positive: rows bottom-up
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitsPerPixel);
  // Pitch times height: width 10 at 8 bits has pitch 12, so 5 rows give 60 bytes. A negative
  // height counts as 0.
  h.biSizeImage = static_cast<DWORD>(static_cast<int64_t>(pitch) * (newHeight > 0 ? newHeight : 0));
  h.biXPelsPerMeter = h.biYPelsPerMeter = 0;
  h.biClrUsed = h.biClrImportant = 0;
  // Formats in this range use bit fields: their three channel masks take the first colour entries,
  // right after the header, where BITMAPINFO expects them.
  if (newFormat >= PF_X1R5G5B5 && newFormat <= PF_A4R4G4B4) {
    h.biCompression = BI_BITFIELDS;
    palette[0] = PixelFormat_RedMask(newFormat);
    palette[1] = PixelFormat_GreenMask(newFormat);
    palette[2] = PixelFormat_BlueMask(newFormat);
  } else {
    h.biCompression = BI_RGB;
  }

  if (!m_dc) m_dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  m_dib = CreateDIBSection(m_dc, reinterpret_cast<const BITMAPINFO*>(&m_info), DIB_RGB_COLORS, &bits,
                           nullptr, 0);
  if (!m_dib) return false;
  pixels = static_cast<uint8_t*>(bits);
  // Kept so the destructor can restore it.
  m_previousObject = SelectObject(m_dc, m_dib);
  return true;
}

bool CBitmap::CreateFrom(const CBitmapInterface* source, PixelFormat target) {
  if (!source) return false;
  switch (target) {
    // Only these target format numbers are built. Any other returns false before anything is
    // allocated.
    case 1: case 7: case 12: case 13: case 14: case 15: case 16: case 18: case 19: break;
    default: return false;
  }
  // Grey targets take the source's colours when it has a palette; else their ramp.
  uint32_t sourcePalette[256] = {};
  const uint32_t* paletteArg = nullptr;
  // Read through GetPaletteEntry, so entries arrive as 0x00BBGGRR, the form CreateDIB's palette
  // argument takes.
  if (PixelFormat_HasPalette(source->format) && source->palette) {
    int count = 1 << (source->bitsPerPixel < 8 ? source->bitsPerPixel : 8);
    for (int i = 0; i < count; ++i) sourcePalette[i] = source->GetPaletteEntry(static_cast<uint8_t>(i));
    paletteArg = sourcePalette;
  }
  if (!CreateDIB(source->width, source->height, target, paletteArg) || !ConvertFrom(source)) return false;
  colourKey = source->colourKey;

  if (bitsPerPixel != 32) return true;
  if (colourKey < 0) {
    // Without a key, a source lacking alpha makes every pixel opaque. A source with alpha keeps
    // what ConvertFrom wrote.
    if (!PixelFormat_HasAlpha(source->format)) MakeOpaque();
    return true;
  }
  const uint8_t key = static_cast<uint8_t>(colourKey);
  // With a key, each pixel whose source index differs from it gets alpha 255. Keyed pixels keep
  // whatever alpha ConvertFrom produced.
  if (source->bitsPerPixel == 8) {
    for (int y = 0; y < height; ++y) {
      const uint8_t* in = source->Row(y);
      uint8_t* out = Row(y);
      for (int x = 0; x < width; ++x)
        if (in[x] != key) out[4 * x + 3] = 255;
    }
  } else if (source->bitsPerPixel == 4) {
    for (int y = 0; y < height; ++y) {
      const uint8_t* in = source->Row(y);
      uint8_t* out = Row(y);
      for (int x = 0; x < width; ++x) {
        // Even x reads the high nibble and odd x the low one: x = 3 reads in[1] & 15.
        uint8_t nibble = (x & 1) ? in[x >> 1] & 15 : in[x >> 1] >> 4;
        if (nibble != key) out[4 * x + 3] = 255;
      }
    }
  }
  return true;
}
