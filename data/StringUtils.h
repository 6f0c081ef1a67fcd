// Free functions on narrow text shared by every subsystem: printf-style
// formatting into a std::string, number-text tests and conversions, and
// lower-casing. Number texts use the C locale.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

// Flag bits of the number-text tests.
enum NumberTextFlags : uint32_t {
  NUMTEXT_NEED_DIGITS = 1,           // at least one digit before any '.'
  NUMTEXT_NEED_FRACTION_DIGITS = 2,  // a '.' must be followed by a digit
};

// Blanks around the number are allowed; there is no exponent part. With
// flags 0 the empty text and a lone sign are valid.
bool IsFloatText(const char* text, uint32_t flags);
bool IsIntegerText(const char* text, uint32_t flags);
bool IsUnsignedText(const char* text, uint32_t flags);

// Counts the decimal digits at the cursor and moves the cursor past them.
uint32_t CountDigits(const char** cursor);

float TextToFloat(const char* text);
int32_t TextToInt(const char* text);

// Lower-cases 'A'..'Z' in place; bytes of 0x80 and above stay as they are.
void StringToLower(std::string& text);
