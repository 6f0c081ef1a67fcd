// What the view, font and picture subcommands share: their failure line,
// whole-file reading and writing, and number arguments checked for range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pzpack {

// "pzpack <command>: <message>" on stderr; answers exit code 1.
int CommandFail(const char* command, const std::string& message);
// Throw std::runtime_error naming the file.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
// A decimal integer in [low, high]; throws std::invalid_argument naming the option.
long ParseInteger(const std::string& option, const std::string& text, long low, long high);
// A colour as RRGGBB hex digits (an optional leading '#').
uint32_t ParseColour(const std::string& option, const std::string& text);

}  // namespace pzpack
