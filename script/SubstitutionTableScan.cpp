#include "script/SubstitutionTableScan.h"

#include <algorithm>
#include <bit>

namespace substitution {

namespace {

typedef unsigned char Bytes16 __attribute__((vector_size(16)));

Bytes16 Load16(const char* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Comparisons give lanes of all ones or zeros, as signed bytes.
Bytes16 Lanes(decltype(Bytes16{} == 0) comparison) { return std::bit_cast<Bytes16>(comparison); }

Bytes16 BlankLanes(Bytes16 v) {
  return Lanes(v == ' ') | Lanes((v - '\t') <= '\r' - '\t');
}

// The set lanes of a mask as the lowest bit of each byte of two words of
// eight lanes each, lane 0 lowest.
void LaneBits(Bytes16 mask, uint64_t (&words)[2]) {
  const Bytes16 bits = mask & 1;
  std::memcpy(words, &bits, sizeof words);
  if constexpr (std::endian::native == std::endian::big) {
    words[0] = __builtin_bswap64(words[0]);
    words[1] = __builtin_bswap64(words[1]);
  }
}

// Adds the tallies of the lanes (each at most 255) to count.
void AddLanes(Bytes16 tallies, uint64_t& count) {
  for (size_t lane = 0; lane < sizeof tallies; ++lane) count += tallies[lane];
}

}  // namespace

// A pattern of two letters or more is tested 16 places at once by its first
// and last letters, and only places with both by its others.
size_t ScanFrom(std::string_view text, std::string_view pattern, size_t pos, size_t end) {
  const size_t n = pattern.size();
  if (n == 1) {
    const void* found = std::memchr(text.data() + pos, pattern[0], end - pos);
    return found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : std::string::npos;
  }
  const unsigned char first = pattern[0];
  const unsigned char last = pattern[n - 1];
  for (; pos + 16 <= end; pos += 16) {
    uint64_t words[2];
    LaneBits(Lanes(Load16(text.data() + pos) == first) & Lanes(Load16(text.data() + pos + n - 1) == last), words);
    for (size_t half = 0; half < 2; ++half) {
      for (uint64_t lanes = words[half]; lanes != 0; lanes &= lanes - 1) {
        const size_t at = pos + 8 * half + static_cast<size_t>(std::countr_zero(lanes)) / 8;
        if (n <= 2 || std::memcmp(text.data() + at + 1, pattern.data() + 1, n - 2) == 0) return at;
      }
    }
  }
  for (; pos < end; ++pos) {
    if (OccursAt(text.data() + pos, pattern)) return pos;
  }
  return std::string::npos;
}

const char* RunEnd(const char* p, const char* end, char c) {
  const unsigned char letter = c;
  for (uint64_t words[2]; end - p >= 16; p += 16) {
    LaneBits(Lanes(Load16(p) != letter), words);
    if (words[0] != 0) return p + std::countr_zero(words[0]) / 8;
    if (words[1] != 0) return p + 8 + std::countr_zero(words[1]) / 8;
  }
  while (p < end && *p == c) ++p;
  return p;
}

// Up to 255 blocks of 16 are tallied lane by lane before the lanes are added.
uint64_t CountLetter(std::string_view text, char c) {
  const unsigned char letter = c;
  const char* p = text.data();
  const char* const end = p + text.size();
  uint64_t count = 0;
  while (end - p >= 16) {
    Bytes16 tallies{};
    for (int blocks = 0; blocks < 255 && end - p >= 16; ++blocks, p += 16) tallies -= Lanes(Load16(p) == letter);
    AddLanes(tallies, count);
  }
  for (; p < end; ++p) count += *p == c;
  return count;
}

uint64_t CountLetterWords(std::string_view text, char c) {
  const size_t n = text.size();
  if (n < 2) return n == 1 && text[0] == c;
  const char* const p = text.data();
  const auto isWord = [&](size_t i) {
    return p[i] == c && (i == 0 || IsBlank(p[i - 1])) && (i == n - 1 || IsBlank(p[i + 1]));
  };
  const unsigned char letter = c;
  uint64_t count = isWord(0);
  size_t i = 1;
  while (i + 16 < n) {  // the block's right neighbours end at i + 16, before the last byte's place
    Bytes16 tallies{};
    for (int blocks = 0; blocks < 255 && i + 16 < n; ++blocks, i += 16) {
      tallies -= Lanes(Load16(p + i) == letter) & BlankLanes(Load16(p + i - 1)) & BlankLanes(Load16(p + i + 1));
    }
    AddLanes(tallies, count);
  }
  for (; i < n; ++i) count += isWord(i);
  return count;
}

// A long run is its first copy copied onto its own end, doubling.
char* PutCopies(std::string_view bytes, uint64_t count, char* put) {
  const size_t total = static_cast<size_t>(count * bytes.size());
  if (total <= 2 * bytes.size()) {
    for (; count > 0; --count) put = PutBytes(bytes, put);
    return put;
  }
  std::memcpy(put, bytes.data(), bytes.size());
  for (size_t made = bytes.size(); made < total;) {
    const size_t n = std::min(made, total - made);
    std::memcpy(put + made, put, n);
    made += n;
  }
  return put + total;
}

}  // namespace substitution
