// The byte scans behind substitution rules. A rule that lengthens its text
// meets texts of up to 2 GiB whose occurrences may stand side by side or a
// blank apart (a rule doubling a run of its letter, or its word), so the
// scans spend no call on each occurrence where they can help it, count a
// letter 16 bytes at a time, and copy short pieces by hand.
//
// Texts go by view: the bytes a rule writes through a char pointer could be
// any string's, and a view held by value keeps the compiler from reading a
// string's size and place anew after each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace substitution {

// Space, tab, line feed, vertical tab, form feed and carriage return (the
// last five stand together).
inline bool IsBlank(char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t'; }

inline bool OccursAt(const char* at, std::string_view pattern) {
  const size_t n = pattern.size();
  return at[0] == pattern[0] && at[n - 1] == pattern[n - 1] &&
         (n <= 2 || std::memcmp(at + 1, pattern.data() + 1, n - 2) == 0);
}

// The first occurrence of the pattern (never empty) at or after pos and
// before end, the place past the last one an occurrence may start at; npos
// when there is none.
size_t ScanFrom(std::string_view text, std::string_view pattern, size_t pos, size_t end);

// The first occurrence of the pattern (never empty) in the text at or after
// pos, or npos. The next two places are tried here, where the next
// occurrence stands when occurrences follow one another or a blank apart.
inline size_t FindFrom(std::string_view text, std::string_view pattern, size_t pos) {
  constexpr size_t kNearPlaces = 2;
  if (pos > text.size() || text.size() - pos < pattern.size()) return std::string::npos;
  const size_t end = text.size() - pattern.size() + 1;
  for (const size_t near = pos + kNearPlaces < end ? pos + kNearPlaces : end; pos < near; ++pos) {
    if (OccursAt(text.data() + pos, pattern)) return pos;
  }
  return pos < end ? ScanFrom(text, pattern, pos, end) : std::string::npos;
}

// The first c in [p, end), or end; the next two bytes are tried here.
inline const char* FindLetter(const char* p, const char* end, char c) {
  if (p < end && p[0] == c) return p;
  if (end - p > 1 && p[1] == c) return p + 1;
  if (end - p <= 2) return end;
  const void* found = std::memchr(p + 2, c, static_cast<size_t>(end - p - 2));
  return found ? static_cast<const char*>(found) : end;
}

// Past the run of c that starts at p (p itself when p holds no c).
const char* RunEnd(const char* p, const char* end, char c);

// How many bytes of the text are c.
uint64_t CountLetter(std::string_view text, char c);

// How many c of the text have a blank or an end of the text on each side.
uint64_t CountLetterWords(std::string_view text, char c);

// Copies the bytes to put and answers their end.
inline char* PutBytes(std::string_view bytes, char* put) {
  if (bytes.size() > 16) {
    std::memcpy(put, bytes.data(), bytes.size());
    return put + bytes.size();
  }
  for (size_t i = 0; i < bytes.size(); ++i) put[i] = bytes[i];
  return put + bytes.size();
}

// Puts count copies of the bytes end to end at put and answers their end.
char* PutCopies(std::string_view bytes, uint64_t count, char* put);

}  // namespace substitution
