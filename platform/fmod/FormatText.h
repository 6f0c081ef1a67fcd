#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace fmodmixer {

// printf's formatting into a string of up to 255 characters, for the lines
// that say why a file is refused.
inline std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string FormatText(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace fmodmixer
