// The QOI image format: read into a 24- or 32-bit CBitmap, written from any bitmap.
#pragma once

#include "image/CImageCodec.h"

class CCodecQOI : public CImageCodec {
 public:
  CBitmapInterface* ReadBitmap(CDataBin* source) override;
  bool WriteBitmap(CBitmapInterface* bitmap, CDataBin* target) override;
};
