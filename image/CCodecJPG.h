// JPEG files through the JPEG library: grey files become 8-bit grey bitmaps,
// colour files 24-bit ones; written at quality 80.
#pragma once

#include "image/CImageCodec.h"

class CCodecJPG : public CImageCodec {
 public:
  CBitmapInterface* ReadBitmap(CDataBin* source) override;
  bool WriteBitmap(CBitmapInterface* bitmap, CDataBin* target) override;
  const char* GetErrorText() override;
};
