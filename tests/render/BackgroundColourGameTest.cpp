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
#include "core/CGameViewport.h"
#include "core/CGameWindow.h"
#include "image/CBitmap.h"
#include "render/CScreen.h"

namespace {

namespace fs = std::filesystem;

// Runs the test in a fresh copy of a game folder and goes back afterwards.
class GameFolder {
 public:
  // Remembers the working directory, then builds a temporary folder named after the process id.
  // Any leftover of that folder is removed first, so copying onto existing files cannot fail or
  // mix old files in. The game's folder is copied in, and the process changes into it so the
  // game's relative paths resolve to the copy.
  explicit GameFolder(const char* game) {
    previous_ = fs::current_path();
    folder_ = fs::temp_directory_path() / ("pze_game_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::copy(fs::path(PZE_SOURCE_DIR) / "tests/games" / game, folder_, fs::copy_options::recursive);
    fs::current_path(folder_);
  }
  // Goes back to the remembered directory before deleting the copy, so the process is never left
  // inside a removed directory.
  ~GameFolder() {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

 private:
  fs::path previous_, folder_;
};

// Starts the game headless and checks that the script's colour 0x803366CC is stored, presented and
// captured. Any message box raised during start-up fails the test.
TEST(BackgroundColourGame, TheScriptsColourReachesTheScreen) {
  ScopedD3D8Profile profile;
  GameFolder folder("backdrop_colour");
  PzeWin32_ScopedMessageBoxCapture boxes;
  auto game = std::make_unique<CGame>();
  ASSERT_TRUE(game->Init());
  ASSERT_TRUE(game->InitGame(""));
  // Each captured message box is reported with its caption and text rather than being ignored.
  for (const auto& box : boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;

  CScreen* screen = game->GetScreen();
  ASSERT_NE(screen, nullptr);
  // The stored colour keeps the script's 0x80 alpha byte; only the drawn pixels below drop or
  // replace it.
  EXPECT_EQ(screen->GetBackgroundColour(), 0x803366CCu);
  EXPECT_EQ(game->GetBackgroundColour(), 0x803366CCu);

  // The presented frame: the whole back buffer in the colour.
  game->Display();
  const int width = screen->GetBackBufferWidth(), height = screen->GetBackBufferHeight();
  ASSERT_GT(width, 0);
  std::vector<uint32_t> frame = ReadTarget(g_RendererD3D8.device, width, height);
  ASSERT_EQ(frame.size(), size_t(width) * height);
  // Only the low 24 bits are compared, so the back buffer's alpha channel is not checked.
  for (uint32_t p : frame) ASSERT_EQ(p & 0xFFFFFF, 0x3366CCu);

  // Frame capture: opaque, at the game's logical size.
  std::unique_ptr<CBitmap> image(screen->RenderToImage(160, 120));
  ASSERT_NE(image, nullptr);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      uint32_t p;
      // The four bytes at byte offset 4 * x of row y are copied into a word, which avoids an
      // unaligned or type-punned read. The whole word is compared: the capture's alpha is 0xFF
      // although the background colour carries 0x80.
      std::memcpy(&p, image->Row(y) + 4 * x, 4);
      ASSERT_EQ(p, 0xFF3366CCu) << x << "," << y;
    }
  }
  game.reset();
}

// Leaves the rectangle zeroed if the call fails.
RECT WindowRect(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return r;
}

// A client rectangle always starts at 0, 0, so right and bottom are its width and height.
RECT ClientRect(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  return r;
}

// The windowed back buffer is 320 x 240. Full screen must turn the frame into a captionless window
// over its monitor, with the back buffer matching the viewport. Leaving full screen must restore
// the exact windowed rectangle, caption and size.
TEST(BackgroundColourGame, FullScreenIsABorderlessWindowOverTheMonitor) {
  ScopedD3D8Profile profile;
  GameFolder folder("backdrop_colour");
  PzeWin32_ScopedMessageBoxCapture boxes;
  auto game = std::make_unique<CGame>();
  ASSERT_TRUE(game->Init());
  ASSERT_TRUE(game->InitGame(""));
  CScreen* screen = game->GetScreen();
  HWND frame = game->GetGameWindow()->GetHandle();
  HWND viewport = game->GetViewport()->GetHandle();
  // Taken before switching, so the restored rectangle can be compared against it afterwards.
  const RECT windowed = WindowRect(frame);
  ASSERT_EQ(screen->GetBackBufferWidth(), 320);
  ASSERT_EQ(screen->GetBackBufferHeight(), 240);

  game->SetFullScreen(true);
  EXPECT_TRUE(screen->IsFullScreen());
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  // MONITOR_DEFAULTTONEAREST always yields a monitor, even when the window lies off every screen.
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT bounds = WindowRect(frame);
  EXPECT_EQ(bounds.left, monitor.rcMonitor.left);
  EXPECT_EQ(bounds.top, monitor.rcMonitor.top);
  EXPECT_EQ(bounds.right, monitor.rcMonitor.right);
  EXPECT_EQ(bounds.bottom, monitor.rcMonitor.bottom);
  // WS_CAPTION covers both the border and dialog-frame bits; a zero result means neither is set.
  EXPECT_EQ(GetWindowLongA(frame, GWL_STYLE) & WS_CAPTION, 0);
  // The back buffer is the letterboxed viewport, at the game's scale.
  const RECT client = ClientRect(viewport);
  EXPECT_EQ(screen->GetBackBufferWidth(), client.right);
  EXPECT_EQ(screen->GetBackBufferHeight(), client.bottom);
  // The presentation parameters handed to the device must agree with the screen's own width.
  EXPECT_EQ(g_RendererD3D8.present.BackBufferWidth, UINT(client.right));
  const float logicalWidth = float(screen->GetLogicalWidth()), logicalHeight = float(screen->GetLogicalHeight());
  // Exact float equality holds because the same division is expected; e.g. a client width of 960
  // over a logical width of 320 gives exactly 3.
  EXPECT_EQ(screen->GetScaleX(), float(client.right) / logicalWidth);
  EXPECT_EQ(screen->GetScaleY(), float(client.bottom) / logicalHeight);
  game->Display();
  std::vector<uint32_t> frameColours = ReadTarget(g_RendererD3D8.device, client.right, client.bottom);
  ASSERT_FALSE(frameColours.empty());
  // Only the last pixel, the bottom-right corner, is checked, which shows the clear reached the
  // far edge of the resized buffer.
  EXPECT_EQ(frameColours.back() & 0xFFFFFF, 0x3366CCu);

  game->SetFullScreen(false);
  EXPECT_FALSE(screen->IsFullScreen());
  const RECT restored = WindowRect(frame);
  EXPECT_EQ(restored.left, windowed.left);
  EXPECT_EQ(restored.top, windowed.top);
  EXPECT_EQ(restored.right, windowed.right);
  EXPECT_EQ(restored.bottom, windowed.bottom);
  EXPECT_NE(GetWindowLongA(frame, GWL_STYLE) & WS_CAPTION, 0);
  EXPECT_EQ(screen->GetBackBufferWidth(), 320);
  EXPECT_EQ(screen->GetBackBufferHeight(), 240);
  // Back in the window the scale returns to 320 over the logical width; e.g. a logical width of
  // 160 gives 2.
  EXPECT_EQ(screen->GetScaleX(), 320.0f / logicalWidth);
  // Checked only here, so boxes from start-up and from both switches are all reported.
  for (const auto& box : boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  game.reset();
}

}  // namespace
