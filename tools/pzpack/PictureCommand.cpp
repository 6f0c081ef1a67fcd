// pzpack picture: a PICT backdrop from a PNG, its masks and hotspot names.
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pzpack/CommandSupport.h"
#include "pzpack/Commands.h"
#include "pzpack/PictureWriter.h"
#include "pzpack/PngFile.h"

namespace pzpack {
namespace {

const char* const kUsage =
    "usage: pzpack picture [OPTIONS] OUTPUT BACKDROP.png\n"
    "  --walk FILE      walkability mask\n"
    "  --hotspots FILE  hotspot areas (the value is the hotspot's id)\n"
    "  --control FILE   control values\n"
    "  --depth FILE     priority bands (1 to 15 in front of objects of lower bands)\n"
    "                   A mask FILE is a PNG of the backdrop's size (each pixel's red\n"
    "                   or grey level is its value) or a text grid of '.', 0-9 and\n"
    "                   a-f (values 0 to 15), scaled over the whole backdrop.\n"
    "  --name ID=TEXT   the name of hotspot ID (1 or more)\n"
    "  --bpp N          24 (default) or 32 bits per pixel\n"
    "  --filter         linear filtering when the backdrop is drawn scaled\n";

// Compares the last four characters without regard to case, so "BACK.PNG" matches. A path shorter
// than four characters, such as "png", never matches.
bool EndsWithPng(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".png";
}

// The extension alone picks the reader: any path not ending in .png is read as a text grid and
// stretched over width x height. Grid errors are thrown again with the path in front.
MaskValues ReadMask(const std::string& path, int width, int height) {
  if (!EndsWithPng(path)) {
    const std::vector<uint8_t> text = ReadWholeFile(path);
    try {
      return MaskFromGrid(std::string(text.begin(), text.end()), width, height);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(path + ": " + e.what());
    }
  }
  const PngImage image = ReadPngFile(path);
  // A PNG mask is not scaled, because MaskFromImage maps its pixels one to one onto the backdrop.
  // So its size must equal the backdrop's exactly.
  if (image.width != width || image.height != height)
    throw std::invalid_argument(path + " is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                                ", the backdrop " + std::to_string(width) + "x" + std::to_string(height));
  return MaskFromImage(image);
}

}  // namespace

int RunPictureCommand(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  // These slots use the same order as slots in the loop that reads them. An empty path means that
  // mask was not given, and a repeated option keeps the last path.
  std::string masks[4];  // walk, hotspots, control, depth
  std::map<int32_t, std::string> names;
  uint32_t bits = 24;
  bool filter = false;
  try {
    const std::optional<int> done = ReadArguments("picture", kUsage, args, [&](const std::string& a, auto value) {
      if (a == "--walk") {
        masks[0] = value();
      } else if (a == "--hotspots") {
        masks[1] = value();
      } else if (a == "--control") {
        masks[2] = value();
      } else if (a == "--depth") {
        masks[3] = value();
      } else if (a == "--name") {
        const std::string& pair = value();
        const size_t equals = pair.find('=');
        if (equals == std::string::npos) throw std::invalid_argument("--name takes ID=TEXT, not \"" + pair + "\"");
        // The ID is the text before the first '=' and must be 1 to 255. The name is everything
        // after it and may itself contain '='. A repeated ID keeps the last name, since map
        // assignment overwrites.
        names[static_cast<int32_t>(ParseInteger("--name", pair.substr(0, equals), 1, 255))] = pair.substr(equals + 1);
      } else if (a == "--bpp") {
        bits = static_cast<uint32_t>(ParseInteger(a, value(), 24, 32));
        // ParseInteger's range 24 to 32 still lets 25 to 31 through; this check leaves only 24 and
        // 32.
        if (bits != 24 && bits != 32) throw std::invalid_argument("--bpp takes 24 or 32");
      } else if (a == "--filter") {
        filter = true;
      } else if (!a.empty() && a[0] == '-') {
        return false;
      } else {
        positional.push_back(a);
      }
      return true;
    });
    if (done) return *done;
    if (positional.size() != 2) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    // The backdrop is read before any mask, because the masks are checked against or scaled to its
    // width and height.
    PictureSource picture = PictureFromImage(ReadPngFile(positional[1]), bits);
    picture.linearFiltering = filter;
    std::optional<MaskValues>* slots[4] = {&picture.walk, &picture.hotspots, &picture.control, &picture.depth};
    for (int m = 0; m < 4; ++m)
      if (!masks[m].empty()) *slots[m] = ReadMask(masks[m], picture.width, picture.height);
    picture.hotspotNames = names;
    // WritePicture throws std::invalid_argument when a mask's value count differs from the
    // backdrop's pixel count; the catch reports it through CommandFail.
    WriteWholeFile(positional[0], WritePicture(picture));
  } catch (const std::exception& e) {
    return CommandFail("picture", e.what());
  }
  return 0;
}

}  // namespace pzpack
