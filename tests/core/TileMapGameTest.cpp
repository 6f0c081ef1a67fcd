// Tile-layer sets of a running game: made by the game, shown by its screen,
// and saved and read back with their views loaded through the game's data.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "StartupTestSupport.h"
#include "core/CGame.h"
#include "data/CBuffer.h"
#include "pzpack/ViewWriter.h"
#include "render/CScreen.h"
#include "render/CTileLayer.h"
#include "render/CTileLayers.h"
#include "render/CView.h"

namespace {

using startuptest::ScopedEnv;

// A view of a loop of 3 cels and a loop of 2, all 8 x 8.
std::vector<uint8_t> TileViewFile() {
  // Each cel has 8 x 8 = 64 pixels of one value. The two loops, of 3 and 2 cels, let tiles name
  // loop 0 or 1 with cels in range.
  pzpack::ViewCel cel;
  cel.width = cel.height = 8;
  cel.pixels.assign(64, 0xFF808080u);
  pzpack::ViewFile file;
  file.loops = {pzpack::MakeLoop({cel, cel, cel}), pzpack::MakeLoop({cel, cel})};
  return pzpack::WriteView(file);
}

// Rows are written top to bottom, columns separated by a space and each row ended by "/". An
// unused cell shows ".", and a used one shows "loop:cel", with "*" when it is animated. The 3 x 2
// ground layer reads "1:1 0:1* ./. . 0:2/".
std::string Cells(const CTileLayer& layer) {
  std::string text;
  for (int r = 0; r < layer.GetRows(); ++r)
    for (int c = 0; c < layer.GetColumns(); ++c) {
      const STileCell* cell = layer.GetCell(c, r);
      text += !cell->used ? "." : std::to_string(cell->loop) + ":" + std::to_string(cell->currentCel) +
                                      (cell->animated ? "*" : "");
      text += c + 1 < layer.GetColumns() ? " " : "/";
    }
  return text;
}

class TileMapGame : public testing::Test {
 protected:
  void SetUp() override {
    dir.WriteScript("function Init() {}\nfunction Run() {}\n");
    const std::vector<uint8_t> view = TileViewFile();
    // The view is written as DATA/tiles.PZV before Init, so GetView("tiles") can load it from the
    // game's data.
    startuptest::WriteFile(dir.path() / "DATA" / "tiles.PZV", std::string(view.begin(), view.end()));
    game = std::make_unique<CGame>();
    ASSERT_TRUE(game->Init());
    ASSERT_TRUE(game->InitGame(""));
  }
  void TearDown() override {
    game.reset();
    DestroyLeftWindow(log.gameWindow);
  }

  // Members are built in declaration order, so the audio driver variable is set before the game is
  // made. It is restored only after the game and directory are gone.
  ScopedEnv dummyAudio{"SDL_AUDIODRIVER", "dummy"};
  TempGameDir dir;
  GameEventLog log;
  std::unique_ptr<CGame> game;
};

TEST_F(TileMapGame, ASavedSetReadsBackWithItsViews) {
  std::unique_ptr<CTileLayers> saved(game->CreateTileLayers());
  CTileLayer* ground = saved->AddLayer("ground", 3, 2);
  CView* view = game->GetView("tiles");
  ASSERT_NE(view, nullptr);
  ground->SetView(view);
  // The animated tile is set with its fifth value at 2 but comes back with currentCel 1, the same
  // as its fourth value.
  ground->SetTile(0, 0, 1, 1, 1, false);
  ground->SetTile(1, 0, 0, 1, 2, true);  // read back at its base cel
  ground->SetTile(2, 1, 0, 2, 2, false);
  ground->SetModes(CTileLayer::REPEAT, CTileLayer::FIXED);
  // The shift, Y offset and delay counter set here come back as 0, while the delay of 2 is kept.
  ground->SetShiftX(game.get(), -12);
  ground->SetOffsetY(7);
  ground->SetDelay(2);
  ground->SetDelayCounter(1);
  ground->SetExtra("{\"kind\":\"floor\"}");
  CTileLayer* lost = saved->AddLayer("lost", 2, 1);
  lost->SetView(view);
  lost->SetTile(0, 0, 0, 0, 0, false);
  saved->SetExtra("{\"map\":1}");
  CBuffer file;
  saved->Write(file);
  // The second layer's view name is changed to one the game does not have.
  std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetSize());
  const std::string needle = "lost";
  auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
  ASSERT_NE(at, bytes.end());
  // `at` points to the "l" of "lost", so at[4] is the byte just after that name. The change
  // depends on the view name "tiles" beginning there.
  at[4] = 'm';  // "tiles" -> "miles", which does not load
  CBuffer changed;
  changed.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // The bytes are copied into a new buffer, which is rewound so Read starts at the first byte.
  changed.Seek(0);

  std::unique_ptr<CTileLayers> read(game->CreateTileLayers());
  ASSERT_TRUE(read->Read(&changed));
  ASSERT_EQ(read->GetCount(), 2);
  EXPECT_STREQ(read->GetExtra(), "{\"map\":1}");
  const CTileLayer* back = read->FindLayer("ground");
  ASSERT_NE(back, nullptr);
  // The read layer receives the very pointer the cache gave out, not a second load of the view.
  EXPECT_EQ(back->GetView(), view) << "the same cached view";
  EXPECT_EQ(back->GetCelWidth(), 8);
  EXPECT_EQ(Cells(*back), "1:1 0:1* ./. . 0:2/");
  EXPECT_EQ(back->GetModeX(), CTileLayer::REPEAT);
  EXPECT_EQ(back->GetModeY(), CTileLayer::FIXED);
  EXPECT_EQ(back->GetShiftX(), 0);
  EXPECT_EQ(back->GetOffsetY(), 0);
  EXPECT_EQ(back->GetDelay(), 2);
  EXPECT_EQ(back->GetDelayCounter(), 0);
  EXPECT_STREQ(back->GetExtra(), "{\"kind\":\"floor\"}");
  const CTileLayer* other = read->FindLayer("lost");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetView(), nullptr);
  EXPECT_EQ(Cells(*other), ". ./");
  // The cache's reference, the two saved layers' and the one read back.
  EXPECT_EQ(view->refCount, 4);
  read.reset();
  saved.reset();
  EXPECT_EQ(view->refCount, 1);
}

TEST_F(TileMapGame, TheCurrentSetIsTheScreens) {
  std::unique_ptr<CTileLayers> set(game->CreateTileLayers());
  game->SetLayers(set.get());
  EXPECT_EQ(game->GetScreen()->GetTileLayers(), set.get());
  // The screen's pointer is cleared before the unique_ptr frees the set at the end of the test.
  game->SetLayers(nullptr);
  EXPECT_EQ(game->GetScreen()->GetTileLayers(), nullptr);
}

}  // namespace
