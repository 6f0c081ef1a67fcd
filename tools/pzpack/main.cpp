// pzpack: writes the engine's data files. Each kind of file has a subcommand.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pzpack/Commands.h"

namespace {

struct Command {
  const char* name;
  // Handler for one subcommand; it receives only the arguments after the command name, and its
  // return value becomes the exit status.
  int (*run)(const std::vector<std::string>& args);
  const char* summary;
};

// Searched in order by exact name; this order is also the listing order in the usage text.
const Command kCommands[] = {
    {"archive", pzpack::RunArchiveCommand, "pack a directory into a packed archive (GAME.DAT)"},
    {"view", pzpack::RunViewCommand, "make a view (.PZV) from PNG frames"},
    {"font", pzpack::RunFontCommand, "make a font (.PZF) from a TrueType font"},
    {"picture", pzpack::RunPictureCommand, "make a backdrop picture (.PZP) from a PNG and its masks"},
    {"tiles", pzpack::RunTilesCommand, "make a tile map (.PZT) from text grids of a view's cels"},
    {"wave", pzpack::RunWaveCommand, "make a WAVE sound (.WAV) of sine tones"},
    {"midi", pzpack::RunMidiCommand, "make a MIDI sequence (.PZA) of notes"},
};

void PrintUsage(FILE* to) {
  std::fprintf(to, "usage: pzpack COMMAND [ARGS...]   (pzpack COMMAND --help for its arguments)\n");
  for (const Command& c : kCommands) std::fprintf(to, "  %-10s %s\n", c.name, c.summary);
}

}  // namespace

int main(int argc, char** argv) {
  // A missing command sends usage to stderr with status 2; an explicit --help or -h prints to
  // stdout and exits 0.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const Command& c : kCommands) {
    // For "pzpack font a b", args is {"a","b"}.
    if (std::strcmp(argv[1], c.name) == 0) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  // Handled like a missing command: usage on stderr, status 2.
  std::fprintf(stderr, "pzpack: unknown command %s\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
