/*
 * Gives every stream a default peek built on Read, Seek and Tell.
 */
#include "data/CDataBin.h"

uint8_t CDataBin::PeekByte() {
  uint8_t byte = 0;
  if (Read(&byte, 1) == 1) {
    Seek(Tell() - 1);
    return byte;
  }
  return 0;
}
