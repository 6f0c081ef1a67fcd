/*
 * Format wraps FormatV, which retries vsnprintf into a growing string until the output fits. The
 * three number-text tests share one scanner that differs only in allowing a sign and a fraction.
 * TextToInt clamps atol's long result to 32 bits.
 */
#include "data/StringUtils.h"

#include <cstdio>
#include <cstdlib>

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string result = FormatV(format, args);
  va_end(args);
  return result;
}

std::string FormatV(const char* format, va_list args) {
  // Each attempt consumes its own copy of the arguments: a va_list may only
  // be walked once.
  std::string text(256, '\0');
  for (;;) {
    va_list attempt;
    va_copy(attempt, args);
    // The size passed counts the terminator slot that std::string keeps past size(); needed
    // excludes it.
    const int needed = std::vsnprintf(text.data(), text.size() + 1, format, attempt);
    va_end(attempt);
    if (needed < 0) return std::string();  // an encoding error: nothing sensible to show
    if (static_cast<size_t>(needed) <= text.size()) {
      text.resize(static_cast<size_t>(needed));
      return text;
    }
    // The output did not fit: grow to the reported length and retry, e.g. a 300-character result
    // grows 256 to 300, then fits.
    text.resize(static_cast<size_t>(needed));
  }
}

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

bool IsNumberText(const char* text, uint32_t flags, bool allowSign, bool allowFraction) {
  if (text == nullptr) return false;
  const char* p = SkipBlanks(text);
  if (allowSign && (*p == '+' || *p == '-')) ++p;
  // Without NUMTEXT_NEED_DIGITS an empty digit run passes, so "-" or ".5" is accepted.
  if (CountDigits(&p) == 0 && (flags & NUMTEXT_NEED_DIGITS)) return false;
  if (allowFraction && *p == '.') {
    ++p;
    if (CountDigits(&p) == 0 && (flags & NUMTEXT_NEED_FRACTION_DIGITS)) return false;
  }
  p = SkipBlanks(p);
  // Only trailing blanks may follow, so "12a" fails.
  return *p == '\0';
}

}  // namespace

uint32_t CountDigits(const char** cursor) {
  uint32_t count = 0;
  // Only ASCII '0'..'9' count; the cursor stops at the first other byte, including the terminator.
  while (**cursor >= '0' && **cursor <= '9') {
    ++*cursor;
    ++count;
  }
  return count;
}

bool IsFloatText(const char* text, uint32_t flags) { return IsNumberText(text, flags, true, true); }
bool IsIntegerText(const char* text, uint32_t flags) { return IsNumberText(text, flags, true, false); }
bool IsUnsignedText(const char* text, uint32_t flags) { return IsNumberText(text, flags, false, false); }

float TextToFloat(const char* text) { return static_cast<float>(std::atof(text)); }

int32_t TextToInt(const char* text) {
  // atol's result is a long (64 bits here); the engine's integers are 32-bit.
  const long value = std::atol(text);
  // Values outside 32 bits saturate: "3000000000" gives INT32_MAX.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

void StringToLower(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}
