// The pzpack subcommands. Each takes the arguments after its name, writes
// its errors to stderr and returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace pzpack {

// pzpack archive [--zip] [--store] [--level N] [--encrypt] OUTPUT INPUT_DIR
int RunArchiveCommand(const std::vector<std::string>& args);

// pzpack view [OPTIONS] OUTPUT (--loop [--shift X,Y] FRAME.png[:N]... | --mirror LOOP)...
int RunViewCommand(const std::vector<std::string>& args);

// pzpack font [--size PT] [--count N] [--bpp 8|32] [--colour RRGGBB] [--filter] OUTPUT FONT.ttf
int RunFontCommand(const std::vector<std::string>& args);

// pzpack picture [--walk F] [--hotspots F] [--control F] [--depth F] [--name ID=TEXT]... [--bpp 24|32]
//                [--filter] OUTPUT BACKDROP.png
int RunPictureCommand(const std::vector<std::string>& args);

// pzpack wave [--rate HZ] [--channels N] [--bits 8|16] [--volume PERCENT] OUTPUT FREQ:MS...
int RunWaveCommand(const std::vector<std::string>& args);

// pzpack midi [--tempo BPM] [--program N] [--channel N] [--velocity N] OUTPUT KEY:SIXTEENTHS...
int RunMidiCommand(const std::vector<std::string>& args);

// pzpack tiles [--view NAME] [--check VIEW.PZV] [--extra JSON] OUTPUT (--layer GRID.txt [LAYER OPTIONS])...
int RunTilesCommand(const std::vector<std::string>& args);

}  // namespace pzpack
