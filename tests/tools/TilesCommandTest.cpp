// pzpack tiles: tile maps from text grids, run on files in a scratch folder
// and read back by the engine; the grid's syntax and the command's mistakes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/CFile.h"
#include "pzpack/Commands.h"
#include "pzpack/CommandSupport.h"
#include "pzpack/TileMapWriter.h"
#include "pzpack/ViewWriter.h"
#include "render/CTileLayer.h"
#include "render/CTileLayers.h"

namespace {

namespace fs = std::filesystem;
using pzpack::TileWord;

class TilesCommand : public testing::Test {
 protected:
  // The folder name combines the process id and the test name, so concurrent runs and separate
  // tests never share files.
  TilesCommand()
      : dir(fs::temp_directory_path() / ("pzpack_tiles_" + std::to_string(getpid()) + "_" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::create_directories(dir);
    // A view of a loop of 3 cels and a loop of 2, all 8 x 8.
    pzpack::ViewCel cel;
    cel.width = cel.height = 8;
    cel.pixels.assign(64, 0xFFFFFFFFu);
    pzpack::ViewFile view;
    // Loop 0 has cels 0 to 2 and loop 1 has cels 0 and 1. The --check cases depend on these
    // counts.
    view.loops = {pzpack::MakeLoop({cel, cel, cel}), pzpack::MakeLoop({cel, cel})};
    pzpack::WriteWholeFile(Path("walls.PZV"), pzpack::WriteView(view));
  }
  // Each test's files are deleted with its folder, including the view written in the constructor.
  ~TilesCommand() override { fs::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Grid(const std::string& name, const std::string& text) const {
    // The temporary stream is destroyed at the end of the statement, so the text is flushed to
    // disk before the path is used.
    std::ofstream(Path(name)) << text;
    return Path(name);
  }
  std::vector<uint8_t> File(const std::string& name) const { return pzpack::ReadWholeFile(Path(name)); }

  fs::path dir;
};

TEST_F(TilesCommand, LayersFromGrids) {
  // The grid uses a comment line, a blank line and a CRLF ending, which all have to be accepted.
  // It also uses loop:cel pairs, "." for an empty cell and a trailing "*".
  const std::string floor = Grid("floor.txt",
                                 "# the floor\n"
                                 "0 1 2\n"
                                 "\n"
                                 "1:1 . 0*\r\n");
  const std::string top = Grid("top.txt", "1:0* 1:1*\n");
  // Options after a --layer apply to that layer: the first --extra belongs to the map and the
  // second to the top layer. The --view and --check given before OUTPUT become every layer's
  // defaults. "repeat,clamp" sets modeX and modeY separately, and "fixed" sets both.
  ASSERT_EQ(pzpack::RunTilesCommand({"--view", "walls", "--check", Path("walls.PZV"), "--extra", "{\"room\":3}",
                                     Path("room.PZT"), "--layer", floor, "--name", "floor", "--mode", "repeat,clamp",
                                     "--delay", "5", "--layer", top, "--name", "top", "--priority", "12", "--scale",
                                     "2", "--hidden", "--extra", "{}", "--mode", "fixed"}),
            0);
  pzpack::TileMapSource expected;
  expected.extra = "{\"room\":3}";
  pzpack::TileLayerSource a;
  a.name = "floor";
  a.view = "walls";
  a.modeX = 3;
  a.modeY = 2;
  a.delay = 5;
  a.columns = 3;
  a.rows = 2;
  // The skipped lines leave two rows of three cells. "." becomes TileWord(0, 0, 0) and "0*"
  // becomes TileWord(0, 0, 2), while plain cels carry 1.
  a.cells = {TileWord(0, 0, 1), TileWord(0, 1, 1), TileWord(0, 2, 1),
             TileWord(1, 1, 1), TileWord(0, 0, 0), TileWord(0, 0, 2)};
  pzpack::TileLayerSource b;
  b.name = "top";
  b.view = "walls";
  b.modeX = b.modeY = 0;
  b.priority = 12;
  b.scale = 2.0f;
  b.hidden = true;
  b.extra = "{}";
  b.columns = 2;
  b.rows = 1;
  b.cells = {TileWord(1, 0, 2), TileWord(1, 1, 2)};
  expected.layers = {a, b};
  // The command's output must be byte-equal to writing the expected source directly.
  EXPECT_EQ(File("room.PZT"), pzpack::WriteTileMap(expected));

  // The engine reads it (without a game, so without the view).
  CFile file(Path("room.PZT").c_str(), "rb");
  // With no game there is no view to resolve, so only the layer data and properties are checked.
  CTileLayers set(nullptr);
  ASSERT_TRUE(set.Read(&file));
  ASSERT_EQ(set.GetCount(), 2);
  EXPECT_STREQ(set.GetExtra(), "{\"room\":3}");
  const CTileLayer* layer = set.FindLayer("top");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetPriority(), 12);
  // --hidden shows up in the engine as a layer that is not visible.
  EXPECT_FALSE(layer->IsVisible());
  EXPECT_EQ(layer->GetScale(), 2.0f);
  EXPECT_EQ(layer->GetColumns(), 2);
  EXPECT_EQ(set.FindLayer("floor")->GetDelay(), 5);
}

TEST_F(TilesCommand, GridMistakes) {
  struct Case {
    const char* grid;
    const char* message;  // a part of the error
  } cases[] = {
      {"0 1\n0\n", "line 2 has 1 cells, the rows before it 2"},
      {"0 x\n", "line 1: cel \"x\""},
      {"-1\n", "line 1: cel \"-1\""},
      {"32768\n", "from 0 to 32767"},
      {"1:2:3\n", "line 1: cel \"2:3\""},
      {"a:1\n", "loop \"a\""},
      {"**\n", "cel \"*\""},
      {"\n# only a comment\n", "the grid has no cells"},
  };
  for (const Case& c : cases) {
    pzpack::TileLayerSource layer;
    try {
      pzpack::TileGridFromText(c.grid, layer);
      // Reaching this line means the malformed grid was parsed without an error.
      ADD_FAILURE() << c.grid << " was taken";
    } catch (const std::invalid_argument& e) {
      // Only a fragment of each message is matched, so the wording around it may change.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.grid << ": " << e.what();
    }
  }
}

TEST_F(TilesCommand, CommandMistakesWriteNothing) {
  const std::string grid = Grid("g.txt", "0 1\n");
  const std::string beyond = Grid("beyond.txt", "0 1:2\n");  // loop 1 has cels 0 and 1
  const std::string out = Path("t.PZT");
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{out}, 2},
      {{out, "--name", "x", "--layer", grid}, 1},  // a layer option before any layer
      {{out, "--layer", Path("missing.txt")}, 1},
      {{out, "--layer", Grid("bad.txt", "0 1\n2\n")}, 1},
      {{out, "--layer", grid, "--mode", "wrap"}, 1},
      {{out, "--layer", grid, "--priority", "17"}, 1},
      {{out, "--layer", grid, "--scale", "0"}, 1},
      {{out, "--layer", grid, "--frobnicate"}, 1},
      {{out, "--layer", grid, "stray"}, 1},
      {{"--check", Path("walls.PZV"), out, "--layer", beyond}, 1},
      {{out, "--layer", grid, "--check", Path("missing.PZV")}, 1},
      {{out, "--layer", grid, "--check", grid}, 1},  // not a view
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pzpack::RunTilesCommand(c.args), c.code) << c.args.back();
    // No mistake may leave a partial output file behind.
    EXPECT_FALSE(fs::exists(out)) << c.args.back();
  }
  // A layer's own --check and --view replace the defaults.
  ASSERT_EQ(pzpack::RunTilesCommand({"--check", Path("missing.PZV"), out, "--layer", beyond, "--check",
                                     Path("walls.PZV"), "--view", "walls"}),
            1)
      << "the cell is still beyond the view";
  // The same arguments with an in-range grid succeed, which shows the replaced default view file
  // is never opened.
  ASSERT_EQ(pzpack::RunTilesCommand({"--check", Path("missing.PZV"), out, "--layer", grid, "--check",
                                     Path("walls.PZV"), "--view", "walls"}),
            0);
}

}  // namespace
