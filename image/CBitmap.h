// A bitmap in a DIB section selected into its own memory device context, so
// that GDI can draw into and out of it. The palette is the DIB's colour table.
#pragma once

#include <windows.h>

#include "image/CBitmapInterface.h"

class CBitmap : public CBitmapInterface {
 public:
  // The format from a bit count: indexed with a palette, grey without; 32 bits give 19.
  CBitmap(int width, int height, int bitsPerPixel, const uint32_t* palette);
  CBitmap(int width, int height, PixelFormat format, const uint32_t* palette);
  // A copy of source in target format, alpha fixed from its alpha or colour key.
  CBitmap(const CBitmapInterface* source, PixelFormat target);
  ~CBitmap() override;

  void ApplyPalette() override;
  bool CreateDIB(int width, int height, PixelFormat format, const uint32_t* palette);
  bool CreateFrom(const CBitmapInterface* source, PixelFormat target);

  HDC GetHDC() const { return m_dc; }

 private:
  struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  };

  void InitFields();

  HDC m_dc;
  HBITMAP m_dib;
  DibInfo m_info;
  HGDIOBJ m_previousObject;
};
