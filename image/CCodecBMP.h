// Windows and OS/2 bitmap files: read into a CBitmap, written with a 40-byte header.
#pragma once

#include "image/CImageCodec.h"

class CCodecBMP : public CImageCodec {
 public:
  CBitmapInterface* ReadBitmap(CDataBin* source) override;
  bool WriteBitmap(CBitmapInterface* bitmap, CDataBin* target) override;
  const char* GetErrorText() override;

  // Run-length decoders over the rest of the source.
  static void DecodeRLE8(CDataBin* source, CBitmapInterface* bitmap);
  static void DecodeRLE4(CDataBin* source, CBitmapInterface* bitmap);
};
