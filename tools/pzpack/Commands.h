// The pzpack subcommands. Each takes the arguments after its name, writes
// its errors to stderr and returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace pzpack {

// pzpack archive [--zip] [--store] [--level N] [--encrypt] OUTPUT INPUT_DIR
int RunArchiveCommand(const std::vector<std::string>& args);

}  // namespace pzpack
