// Number conversions of the tile layers: every coordinate a layer computes
// from a script's integers and its float scale is saturated into the int
// range, so extreme shifts, offsets or scales give edge values, never
// undefined conversions or wrapped sums.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

// Truncation toward zero into the int range; NaN gives 0.
inline int Tile_Ftol(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

inline int Tile_Saturate(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
