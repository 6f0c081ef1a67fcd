// pzpack font: a FONT file rasterised from a TrueType font.
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pzpack/CommandSupport.h"
#include "pzpack/Commands.h"
#include "pzpack/FontWriter.h"

namespace pzpack {
namespace {

const char* const kUsage =
    "usage: pzpack font [OPTIONS] OUTPUT FONT.ttf\n"
    "  One glyph per Windows-1252 code, as tall as the font's line and as wide\n"
    "  as its advance.\n"
    "  --size PT       point size (default 12)\n"
    "  --count N       glyphs for codes 0 .. N-1 (default 256)\n"
    "  --bpp N         8: coverage as the alpha of white, tinted when drawn (default);\n"
    "                  32: glyphs of --colour\n"
    "  --colour RRGGBB colour of 32-bit glyphs (default FFFFFF)\n"
    "  --filter        linear filtering when drawn scaled\n";

}  // namespace

int RunFontCommand(const std::vector<std::string>& args) {
  FontOptions options;
  std::vector<std::string> positional;
  try {
    // Options that take a value call value() to fetch it. An unknown argument starting with '-'
    // answers false, which includes a lone "-". Every other argument is kept as a positional, in
    // order.
    const std::optional<int> done = ReadArguments("font", kUsage, args, [&](const std::string& a, auto value) {
      if (a == "--size") {
        options.pointSize = static_cast<int>(ParseInteger(a, value(), 1, 512));
      } else if (a == "--count") {
        options.glyphCount = static_cast<int>(ParseInteger(a, value(), 1, 256));
      } else if (a == "--bpp") {
        // The range 8 to 32 only bounds the number; the next line still refuses the values in
        // between, such as 16 or 24.
        options.bitsPerPixel = static_cast<uint32_t>(ParseInteger(a, value(), 8, 32));
        if (options.bitsPerPixel != 8 && options.bitsPerPixel != 32) throw std::invalid_argument("--bpp takes 8 or 32");
      } else if (a == "--colour") {
        options.colour = ParseColour(a, value());
      } else if (a == "--filter") {
        options.filter = true;
      } else if (!a.empty() && a[0] == '-') {
        return false;
      } else {
        positional.push_back(a);
      }
      return true;
    });
    if (done) return *done;
    // The output path must come first and the TrueType path second. Any other count prints the
    // usage and exits with 2.
    if (positional.size() != 2) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    options.ttfPath = positional[1];
    // RasterizeFont throws when the font cannot be opened or its line is too tall; the catch below
    // turns that into CommandFail's exit code.
    WriteWholeFile(positional[0], WriteView(RasterizeFont(options)));
  } catch (const std::exception& e) {
    return CommandFail("font", e.what());
  }
  return 0;
}

}  // namespace pzpack
