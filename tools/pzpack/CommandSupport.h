// What the asset and sound subcommands share: their argument loop and
// failure line, whole-file reading and writing, and number arguments checked
// for range.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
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

// A subcommand's argument loop. "--help" or "-h" prints `usage` on stdout and
// answers 0. Every other argument goes to handle(argument, value), where
// value() takes the argument after it (throwing std::invalid_argument when
// there is none); handle answers false for an option it does not know, which
// prints `usage` on stderr and fails naming the option. Answers nullopt when
// the command goes on with what handle gathered.
template <class Handler>
std::optional<int> ReadArguments(const char* command, const char* usage, const std::vector<std::string>& args,
                                 Handler handle) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (!handle(a, value)) {
      std::fputs(usage, stderr);
      return CommandFail(command, "unknown option " + a);
    }
  }
  return std::nullopt;
}

}  // namespace pzpack
