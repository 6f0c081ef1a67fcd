// One loop of a view: an ordered list of cels, or the mirror of another loop.
#pragma once

#include <cstdint>
#include <vector>

#include "render/SCel.h"

struct SLoop {
  uint8_t mirror = 0;  // 1 once the loop has been filled as the mirror of another
  std::vector<SCel*> cels;  // owned

  SLoop() = default;
  ~SLoop() { DeleteCels(); }
  SLoop(const SLoop&) = delete;
  SLoop& operator=(const SLoop&) = delete;

  SCel* AddCel();
  int GetCelCount() const { return static_cast<int>(cels.size()); }
  // Null when the index is out of range.
  SCel* GetCel(int index) const {
    return index >= 0 && index < GetCelCount() ? cels[static_cast<size_t>(index)] : nullptr;
  }
  // Appends the mirror copy of every cel of source, in order, and sets the mirror flag.
  void CopyMirrored(const SLoop& source);
  void DeleteCels();
};
