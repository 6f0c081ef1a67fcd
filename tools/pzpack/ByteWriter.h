// Appending little-endian numbers and tags to a byte vector: the one way the
// pzpack writers lay out their files.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pzpack {

inline void PutU8(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }

inline void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void PutI32(std::vector<uint8_t>& out, int32_t value) { PutU32(out, static_cast<uint32_t>(value)); }

inline void PutTag(std::vector<uint8_t>& out, const std::string& tag) {
  if (tag.size() != 4) throw std::invalid_argument("file tags have four characters: " + tag);
  for (char c : tag) out.push_back(static_cast<uint8_t>(c));
}

inline void PutBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace pzpack
