// End to end in one process: the game of tests/games/backdrop_colour starts
// headless, its script sets the background colour, and the frame the device
// draws is read back, both as presented and through frame capture.
#include <unistd.h>
#include <win32/pze_testhooks.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "RenderTestSupport.h"
#include "core/CGame.h"
#include "image/CBitmap.h"
#include "render/CScreen.h"

namespace {

namespace fs = std::filesystem;

// Runs the test in a fresh copy of a game folder and goes back afterwards.
class GameFolder {
 public:
  explicit GameFolder(const char* game) {
    previous_ = fs::current_path();
    folder_ = fs::temp_directory_path() / ("pze_game_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::copy(fs::path(PZE_SOURCE_DIR) / "tests/games" / game, folder_, fs::copy_options::recursive);
    fs::current_path(folder_);
  }
  ~GameFolder() {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

 private:
  fs::path previous_, folder_;
};

TEST(BackgroundColourGame, TheScriptsColourReachesTheScreen) {
  ScopedD3D8Profile profile;
  GameFolder folder("backdrop_colour");
  PzeWin32_ScopedMessageBoxCapture boxes;
  auto game = std::make_unique<CGame>();
  ASSERT_TRUE(game->Init());
  ASSERT_TRUE(game->InitGame(""));
  for (const auto& box : boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;

  CScreen* screen = game->GetScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetBackgroundColour(), 0x803366CCu);
  EXPECT_EQ(game->GetBackgroundColour(), 0x803366CCu);

  // The presented frame: the whole back buffer in the colour.
  game->Display();
  const int width = screen->GetBackBufferWidth(), height = screen->GetBackBufferHeight();
  ASSERT_GT(width, 0);
  std::vector<uint32_t> frame = ReadTarget(g_RendererD3D8.device, width, height);
  ASSERT_EQ(frame.size(), size_t(width) * height);
  for (uint32_t p : frame) ASSERT_EQ(p & 0xFFFFFF, 0x3366CCu);

  // Frame capture: opaque, at the game's logical size.
  std::unique_ptr<CBitmap> image(screen->RenderToImage(160, 120));
  ASSERT_NE(image, nullptr);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      uint32_t p;
      std::memcpy(&p, image->Row(y) + 4 * x, 4);
      ASSERT_EQ(p, 0xFF3366CCu) << x << "," << y;
    }
  }
  game.reset();
}

}  // namespace
