/*
 * Helpers shared by the pzpack subcommands: a failure line that yields exit code 1, whole-file
 * binary reading and writing that throw std::runtime_error naming the path, and strict parsers for
 * decimal integers and hex colours that throw std::invalid_argument naming the option.
 */
#include "pzpack/CommandSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pzpack {

int CommandFail(const char* command, const std::string& message) {
  std::fprintf(stderr, "pzpack %s: %s\n", command, message.c_str());
  return 1;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // The extra parentheses stop the declaration being parsed as a function. The iterators read
  // every byte up to end of file.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that failed to open also fails here, so both open and write errors reach the throw.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

long ParseInteger(const std::string& option, const std::string& text, long low, long high) {
  char* end = nullptr;
  // errno is cleared so that a range error from this strtol call can be told apart from an earlier
  // one.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The whole text has to be consumed: "12x" stops at 'x', and an empty string is rejected
  // outright.
  if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high)
    throw std::invalid_argument(option + " takes a whole number from " + std::to_string(low) + " to " +
                                std::to_string(high) + ", not \"" + text + "\"");
  return value;
}

uint32_t ParseColour(const std::string& option, const std::string& text) {
  const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  char* end = nullptr;
  const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
  // The text needs exactly six hex digits after an optional '#': "#FF8000" gives 0xFF8000, while
  // "FFF" is refused.
  if (digits.size() != 6 || *end != '\0')
    throw std::invalid_argument(option + " takes a colour as RRGGBB, not \"" + text + "\"");
  return static_cast<uint32_t>(value);
}

}  // namespace pzpack
