// pzpack view: a VIEW file from PNG frames, loop by loop.
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pzpack/CommandSupport.h"
#include "pzpack/Commands.h"
#include "pzpack/PngFile.h"
#include "pzpack/ViewWriter.h"

namespace pzpack {
namespace {

const char* const kUsage =
    "usage: pzpack view [OPTIONS] OUTPUT (--loop [--shift X,Y] FRAME.png[:N]... | --mirror LOOP)...\n"
    "  Each --loop starts a loop of the frames that follow it; FRAME.png:N cuts\n"
    "  one PNG into N frames of equal width. --mirror LOOP adds a loop that\n"
    "  mirrors loop number LOOP (counted from 0).\n"
    "  --shift X,Y   drawing offset of the frames that follow (default 0,0)\n"
    "  --bpp N       8 (alpha of white), 24 (colour, transparent through the key) or 32 (default)\n"
    "  --key RRGGBB  colour key of 24-bit views (default 000000)\n"
    "  --blend N     0 opaque, 1 alpha (default), 2 additive\n"
    "  --filter      linear filtering when drawn scaled\n"
    "  --font        write a FONT file (loop 0 holds the glyphs of codes 0, 1, ...)\n";

// Copies the image's size and pixels and stamps the current --shift on the cel.
ViewCel CelFromImage(const PngImage& image, int xshift, int yshift) {
  ViewCel cel;
  cel.width = image.width;
  cel.height = image.height;
  cel.xshift = xshift;
  cel.yshift = yshift;
  cel.pixels = image.pixels;
  return cel;
}

// Splits at the first comma: "3,-4" gives x 3, y -4. Each half must lie from -100000 to 100000.
void ParseShift(const std::string& text, int& x, int& y) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) throw std::invalid_argument("--shift takes X,Y, not \"" + text + "\"");
  x = static_cast<int>(ParseInteger("--shift", text.substr(0, comma), -100000, 100000));
  y = static_cast<int>(ParseInteger("--shift", text.substr(comma + 1), -100000, 100000));
}

void AddFrames(ViewLoop& loop, const std::string& argument, int xshift, int yshift) {
  std::string path = argument;
  int count = 1;
  // The last colon marks a frame count only when all digits follow it, so "walk.png:4" is walk.png
  // in 4 frames while "C:\art\a.png" stays a whole path.
  const size_t colon = argument.rfind(':');
  if (colon != std::string::npos && colon + 1 < argument.size() &&
      argument.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
    path = argument.substr(0, colon);
    count = static_cast<int>(ParseInteger("frame count of " + path, argument.substr(colon + 1), 1, 4096));
  }
  // Every frame of the strip gets the same shift.
  for (const PngImage& frame : SplitStrip(ReadPngFile(path), count)) loop.cels.push_back(CelFromImage(frame, xshift, yshift));
}

}  // namespace

int RunViewCommand(const std::vector<std::string>& args) {
  ViewFile view;
  std::string output;
  bool inLoop = false;
  int xshift = 0, yshift = 0;
  try {
    const std::optional<int> done = ReadArguments("view", kUsage, args, [&](const std::string& a, auto value) {
      if (a == "--bpp") {
        // Parsing allows 8 to 32; the next test keeps only the three depths WriteView accepts.
        view.bitsPerPixel = static_cast<uint32_t>(ParseInteger(a, value(), 8, 32));
        if (view.bitsPerPixel != 8 && view.bitsPerPixel != 24 && view.bitsPerPixel != 32)
          throw std::invalid_argument("--bpp takes 8, 24 or 32");
      } else if (a == "--key") {
        // RRGGBB goes into colourKey in red, green, blue order; the flag byte is left as it is.
        const uint32_t key = ParseColour(a, value());
        view.colourKey[0] = static_cast<uint8_t>(key >> 16);
        view.colourKey[1] = static_cast<uint8_t>(key >> 8);
        view.colourKey[2] = static_cast<uint8_t>(key);
      } else if (a == "--blend") {
        view.blendMode = static_cast<uint32_t>(ParseInteger(a, value(), 0, 2));
      } else if (a == "--filter") {
        view.filter = 1;
      } else if (a == "--font") {
        view.tag = "FONT";
      } else if (a == "--shift") {
        // A shift holds for all later frames, across --loop, until the next --shift.
        ParseShift(value(), xshift, yshift);
      } else if (a == "--loop") {
        // --loop takes no value; the loop starts empty and AddFrames fills it.
        view.loops.push_back({});
        inLoop = true;
      } else if (a == "--mirror") {
        // A mirror loop takes no frames, so inLoop is cleared and a frame after it is refused
        // until another --loop.
        view.loops.push_back(MakeMirrorLoop(static_cast<uint32_t>(ParseInteger(a, value(), 0, 1 << 20))));
        inLoop = false;
      } else if (!a.empty() && a[0] == '-') {
        return false;
      } else if (output.empty()) {
        output = a;
      } else if (inLoop) {
        AddFrames(view.loops.back(), a, xshift, yshift);
      } else {
        std::fputs(kUsage, stderr);
        throw std::invalid_argument("frame " + a + " is not inside a --loop");
      }
      return true;
    });
    if (done) return *done;
    if (output.empty() || view.loops.empty()) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    // Mirror sources are checked only now, since a mirror may name a loop given after it;
    // "--mirror 5" in a three-loop view fails here.
    for (size_t i = 0; i < view.loops.size(); ++i)
      if (view.loops[i].mirror && view.loops[i].source >= view.loops.size())
        return CommandFail("view", "loop " + std::to_string(i) + " mirrors loop " +
                                       std::to_string(view.loops[i].source) + ", which the view does not have");
    WriteWholeFile(output, WriteView(view));
  } catch (const std::exception& e) {
    return CommandFail("view", e.what());
  }
  return 0;
}

}  // namespace pzpack
