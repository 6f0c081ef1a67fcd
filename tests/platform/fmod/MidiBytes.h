// The bytes of MIDI files built in the tests: joined with +, numbers written
// big-endian or as MIDI's numbers of 7 bits a byte. (A namespace of their
// own, as the support of the mixer's tests has a function named Bytes.)
#pragma once

#include <cstdint>
#include <vector>

namespace fmodtest::midibytes {

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes BigEndian(uint32_t value, int bytes) {
  Bytes out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return out;
}

// A delta time or length: 7 bits a byte, the high bit set on all but the last.
inline Bytes Number(uint32_t value) {
  Bytes bytes = {static_cast<uint8_t>(value & 0x7F)};
  while (value >>= 7) bytes.insert(bytes.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
  return bytes;
}

}  // namespace fmodtest::midibytes
