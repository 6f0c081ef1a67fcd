// Windows-1252, the engine's code page, to and from the desktop's UTF-8.
#include <cstdint>
#include <string>

#include "win32/pze_internal.h"

namespace {

// Code points of 0x80..0x9F; the five bytes Windows leaves undefined map to
// the C1 control of the same value, as Windows converts them.
const uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes outside 0x80..0x9F are their own code point, so 0x41 gives 0x41 and 0xE9 gives 0xE9.
uint32_t CodePointOfByte(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kHighControls[c - 0x80];
  return c;
}

// Writes at most three bytes. That is enough, because its only input comes from CodePointOfByte,
// whose values fit in 16 bits. Example: 0xE9 gives C3 A9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// One code point from UTF-8 at i (advanced); malformed bytes give 0xFFFD.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra;
  uint32_t cp;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    // A truncated sequence stops before the bad byte without consuming it, so that byte is read
    // again as the start of the next character.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  static const uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
  // Overlong forms, values beyond the Unicode range and surrogates also give 0xFFFD. For example,
  // C0 80 decodes to 0, which is below 0x80.
  if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

}  // namespace

int PzeWin32_Cp1252FromCodePoint(uint32_t cp) {
  // Code points from 0x80 to 0x9F get a byte only if they appear in the table, like every other
  // code point above 0xFF. The result is -1 when nothing matches.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int k = 0; k < 32; ++k)
    if (kHighControls[k] == cp) return 0x80 + k;
  return -1;
}

std::string PzeWin32_Utf8FromCp1252(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, CodePointOfByte(static_cast<unsigned char>(c)));
  return out;
}

// Characters with no byte, and malformed input (decoded as 0xFFFD), become replacement. When
// replacement is zero they are dropped instead.
std::string PzeWin32_Cp1252FromUtf8(const std::string& text, char replacement) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    int byte = PzeWin32_Cp1252FromCodePoint(NextCodePoint(text, i));
    if (byte >= 0)
      out += static_cast<char>(byte);
    else if (replacement)
      out += replacement;
  }
  return out;
}
