// The demo game as the build makes it (build/demo/DATA): its Init makes two
// translucent panes, one farther and one nearer than the pillar's band 8,
// and a line; one pass of its loop, ended by closing the window, moves them
// without an "Error" box, and the frame shows them over the backdrop.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "core/CGame.h"
#include "core/CGameWindow.h"
#include "image/CBitmap.h"
#include "render/CDrawingElement.h"
#include "support/RunningGame.h"

namespace {

namespace fs = std::filesystem;

uint32_t Pixel(const CBitmap& image, int x, int y) {
  uint32_t p;
  std::memcpy(&p, image.Row(y) + 4 * x, 4);
  return p;
}

TEST(DemoShapes, PanesAndLineMoveOverTheBackdrop) {
  const fs::path demo = fs::path(PZE_BINARY_DIR) / "demo" / "DATA";
  ASSERT_TRUE(fs::exists(demo / "main.pzs")) << demo;
  RunningGame run;
  for (const auto& entry : fs::directory_iterator(demo)) {
    fs::copy_file(entry.path(), run.folder() / "DATA" / entry.path().filename());
  }
  ASSERT_TRUE(run.Start());
  CGame& game = run.game();
  ASSERT_EQ(game.GetDrawingElements().size(), 3u);
  auto* far = dynamic_cast<C2DRectangle*>(game.GetDrawingElements()[0]);
  auto* near = dynamic_cast<C2DRectangle*>(game.GetDrawingElements()[1]);
  auto* line = dynamic_cast<C2DLine*>(game.GetDrawingElements()[2]);
  ASSERT_TRUE(far && near && line);
  EXPECT_LT(far->priority, 8);
  EXPECT_GT(near->priority, 8);
  EXPECT_TRUE(far->IsTranslucent());
  EXPECT_TRUE(near->IsTranslucent());
  const int farX = far->x1;

  PostMessageA(game.GetGameWindow()->GetHandle(), WM_CLOSE, 0, 0);
  game.Run();
  EXPECT_TRUE(run.boxes.calls.empty()) << run.boxes.calls.front().caption << ": " << run.boxes.calls.front().text;
  EXPECT_NE(far->x1, farX) << "the loop moved the panes";
  EXPECT_EQ(far->x2 - far->x1, near->x2 - near->x1);
  EXPECT_EQ(line->x1, (far->x1 + far->x2) >> 1);

  // The same frame with and without the shapes differs inside each pane.
  std::unique_ptr<CBitmap> shown(game.RenderToImage(game.GetWidth(), game.GetHeight()));
  for (CDrawingElement* element : game.GetDrawingElements()) {
    element->visible = false;
    element->changed = true;
  }
  std::unique_ptr<CBitmap> bare(game.RenderToImage(game.GetWidth(), game.GetHeight()));
  ASSERT_TRUE(shown && bare);
  for (const C2DRectangle* pane : {far, near}) {
    const int x = (pane->x1 + pane->x2) / 2, y = pane->y1 + 4;  // inside the fill
    EXPECT_NE(Pixel(*shown, x, y), Pixel(*bare, x, y)) << x << "," << y;
  }
}

}  // namespace
