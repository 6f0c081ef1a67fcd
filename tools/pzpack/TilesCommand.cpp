// pzpack tiles: a tile-map file from a text grid per layer, the layers
// showing cels of a view named by its resource name.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/CFile.h"
#include "pzpack/CommandSupport.h"
#include "pzpack/Commands.h"
#include "pzpack/TileMapWriter.h"
#include "render/CView.h"

namespace pzpack {
namespace {

const char* const kUsage =
    "usage: pzpack tiles [--view NAME] [--check VIEW.PZV] [--extra JSON] OUTPUT\n"
    "                    (--layer GRID.txt [LAYER OPTIONS])...\n"
    "  Each --layer adds a layer whose cells come from a text grid: one line per\n"
    "  row of blank-separated cells, \".\" empty, \"C\" cel C of loop 0, \"L:C\" cel C\n"
    "  of loop L, a \"*\" after either for a cell animated from that cel; lines\n"
    "  starting with \"#\" are comments.\n"
    "  Before the first --layer, --view, --check and --extra are the defaults of\n"
    "  every layer (--extra: the set's own text); after a --layer, its own:\n"
    "  --view NAME         the view whose cels the layer shows (the game loads NAME.PZV)\n"
    "  --check VIEW.PZV    refuse cells whose loop or cel that view file lacks\n"
    "  --name NAME         the layer's name\n"
    "  --mode X[,Y]        edge modes: fixed, limit (default), clamp or repeat\n"
    "  --priority N        the priority band the layer is drawn in (0 to 16, default 0)\n"
    "  --delay N           frames between steps of animated cells (default 0)\n"
    "  --scale F           drawing scale (default 1)\n"
    "  --hidden            the layer starts hidden\n"
    "  --extra JSON        the script data kept with the layer (a JSON object text)\n";

// Accepts a mode by name or by its number, so "clamp" and "2" both give 2.
uint32_t ParseMode(const std::string& text) {
  static const char* const kModes[] = {"fixed", "limit", "clamp", "repeat"};
  for (uint32_t i = 0; i < 4; ++i)
    if (text == kModes[i] || text == std::to_string(i)) return i;
  throw std::invalid_argument("--mode takes fixed, limit, clamp or repeat, not \"" + text + "\"");
}

float ParseScale(const std::string& text) {
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  // !(value > 0) also refuses NaN, which fails every comparison; "inf" parses but exceeds 1000;
  // *end catches trailing text such as "2x".
  if (text.empty() || *end != '\0' || !(value > 0.0f) || value > 1000.0f)
    throw std::invalid_argument("--scale takes a number above 0 and at most 1000, not \"" + text + "\"");
  return value;
}

// One --layer's state while arguments are read: the layer and the view file, if any, its cells are
// checked against.
struct LayerPlan {
  TileLayerSource layer;
  std::string check;  // the view file the cells are checked against
};

// Every used cell's loop and cel must exist in the view file, whose cels
// must share one size (a layer refuses any other view).
void CheckAgainstView(const LayerPlan& plan, size_t index) {
  // Failures throw, so RunTilesCommand's handler reports them and stops before any output is
  // written.
  CFile file(plan.check.c_str(), "rb");
  CView view(nullptr);
  if (!file.IsOpen() || !view.Read(&file) || view.GetLoopCount() == 0)
    throw std::runtime_error(plan.check + " is not a view file with loops");
  const SCel* first = nullptr;
  // The size test spans all loops: the first cel found is the reference, so 16x16 cels in loop 0
  // and a 16x8 cel in loop 2 fail.
  for (int l = 0; l < view.GetLoopCount(); ++l)
    for (const SCel* cel : view.GetLoop(l)->cels) {
      if (!first) first = cel;
      if (cel->width != first->width || cel->height != first->height)
        throw std::runtime_error(plan.check + ": the cels of a tile view must all have one size");
    }
  const TileLayerSource& layer = plan.layer;
  for (size_t i = 0; i < layer.cells.size(); ++i) {
    const uint32_t word = layer.cells[i];
    // Only empty cells are skipped; cells of every other state must name an existing loop and cel.
    if ((word & 3) == TILE_EMPTY) continue;
    const int loop = static_cast<int>(word >> 2 & 0x7FFF), cel = static_cast<int>(word >> 17);
    // Positions are reported 1-based: with 10 columns, cell index 23 is row 3, column 4. columns
    // is at least 1 here, since TileGridFromText refuses grids without cells.
    if (loop >= view.GetLoopCount() || cel >= view.GetLoop(loop)->GetCelCount())
      throw std::runtime_error("layer " + std::to_string(index + 1) + ", row " +
                               std::to_string(i / static_cast<size_t>(layer.columns) + 1) + ", column " +
                               std::to_string(i % static_cast<size_t>(layer.columns) + 1) + ": " + plan.check +
                               " has no cel " + std::to_string(cel) + " in loop " + std::to_string(loop));
  }
}

}  // namespace

int RunTilesCommand(const std::vector<std::string>& args) {
  TileMapSource map;
  std::vector<LayerPlan> plans;
  std::string output, defaultView, defaultCheck;
  try {
    const std::optional<int> done = ReadArguments("tiles", kUsage, args, [&](const std::string& a, auto value) {
      // current is re-read for every argument, so options apply to the most recently added layer;
      // layerOnly refuses options that have no default while no layer exists yet.
      LayerPlan* current = plans.empty() ? nullptr : &plans.back();
      auto layerOnly = [&]() -> TileLayerSource& {
        if (!current) throw std::invalid_argument(a + " belongs after a --layer");
        return current->layer;
      };
      if (a == "--layer") {
        LayerPlan plan;
        const std::string path = value();
        const std::vector<uint8_t> text = ReadWholeFile(path);
        try {
          // Grid errors name their line but not the file, so the path is prefixed here.
          TileGridFromText(std::string(text.begin(), text.end()), plan.layer);
        } catch (const std::invalid_argument& e) {
          throw std::invalid_argument(path + ": " + e.what());
        }
        // Defaults are copied when the layer is created; they can only be set before the first
        // --layer, because afterwards those options go to the current layer.
        plan.layer.view = defaultView;
        plan.check = defaultCheck;
        plans.push_back(std::move(plan));
      } else if (a == "--view") {
        (current ? current->layer.view : defaultView) = value();
      } else if (a == "--check") {
        (current ? current->check : defaultCheck) = value();
      } else if (a == "--extra") {
        (current ? current->layer.extra : map.extra) = value();
      } else if (a == "--name") {
        layerOnly().name = value();
      } else if (a == "--mode") {
        TileLayerSource& layer = layerOnly();
        const std::string modes = value();
        const size_t comma = modes.find(',');
        layer.modeX = ParseMode(modes.substr(0, comma));
        // Without a comma both axes take the one mode: "repeat" sets both to 3, "fixed,clamp" sets
        // X to 0 and Y to 2.
        layer.modeY = comma == std::string::npos ? layer.modeX : ParseMode(modes.substr(comma + 1));
      } else if (a == "--priority") {
        layerOnly().priority = static_cast<uint16_t>(ParseInteger(a, value(), 0, 16));
      } else if (a == "--delay") {
        layerOnly().delay = static_cast<uint16_t>(ParseInteger(a, value(), 0, 0xFFFF));
      } else if (a == "--scale") {
        layerOnly().scale = ParseScale(value());
      } else if (a == "--hidden") {
        layerOnly().hidden = true;
      } else if (!a.empty() && a[0] == '-') {
        // Any other option is left unhandled here by returning false.
        return false;
      } else if (output.empty() && plans.empty()) {
        output = a;
      } else {
        throw std::invalid_argument("unexpected argument " + a);
      }
      return true;
    });
    // A status from ReadArguments ends the command with it.
    if (done) return *done;
    if (output.empty() || plans.empty()) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    for (size_t i = 0; i < plans.size(); ++i) {
      // The check reads plans[i].layer, so it must run before the layer is moved out; all checks
      // finish before the file is written, so a failing one leaves no output.
      if (!plans[i].check.empty()) CheckAgainstView(plans[i], i);
      map.layers.push_back(std::move(plans[i].layer));
    }
    // WriteTileMap can still throw, for example for a name over 32767 bytes; the handler below
    // turns that into CommandFail's status.
    WriteWholeFile(output, WriteTileMap(map));
  } catch (const std::exception& e) {
    return CommandFail("tiles", e.what());
  }
  return 0;
}

}  // namespace pzpack
