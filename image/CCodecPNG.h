// PNG files of every standard colour type and bit depth, plain or Adam7
// interlaced, read into a CBitmap in a format a DIB can hold. Writing is refused.
#pragma once

#include <cstddef>

#include "image/CImageCodec.h"

class CCodecPNG : public CImageCodec {
 public:
  CBitmapInterface* ReadBitmap(CDataBin* source) override;
  bool WriteBitmap(CBitmapInterface* bitmap, CDataBin* target) override;
  const char* GetErrorText() override;

  // Undoes one row's filter: the filter byte and rowBytes bytes from data into
  // row, predicted from previous (the row above, zeros for the first). False
  // for an unknown filter.
  static bool UnfilterRow(uint8_t* row, const uint8_t* previous, const uint8_t* data, size_t rowBytes,
                          size_t step);
};

// The PNG standard's Paeth predictor.
inline uint8_t PaethPredictor(int a, int b, int c) {
  int p = a + b - c;
  int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}
