// Pixels of a headless game whose sprites walk across a priority band of the
// backdrop's depth mask: one behind the band (hidden where the band is), one
// in front of it, driven frame by frame through the game's Animate and
// Display. Three frames side by side are compared with a reference image
// kept beside this file (point sampling: no tolerance), and their key pixels
// are checked against what the band must hide.
//
// PZE_UPDATE_REFERENCES=1 writes the reference image anew (check it by eye).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "pzpack/PngFile.h"
#include "render/CScreen.h"
#include "support/RunningGame.h"
#include "support/SpriteFixtures.h"

namespace {

using namespace spritetest;

constexpr int kWidth = 64, kHeight = 48;
constexpr uint32_t kBehind = 0xFFFF8000u, kFront = 0xFF2040FFu;

uint32_t PicturePixel(int x, int y) { return uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40; }

// The backdrop's pixels tell their place; band 8 covers x 20 to 43, y 8 to 31.
std::vector<uint8_t> BandPicture() {
  pzpack::PictureSource picture;
  picture.width = kWidth;
  picture.height = kHeight;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) picture.pixels.push_back(0xFF000000u | PicturePixel(x, y));
  picture.depth = Mask(kWidth, kHeight, [](int x, int y) { return x >= 20 && x < 44 && y >= 8 && y < 32 ? 8 : 0; });
  return pzpack::WritePicture(picture);
}

TEST(SpritePixels, ASpriteWalksBehindAPriorityBand) {
  ScopedD3D8Profile profile;
  RunningGame run;
  run.Write("settings.xml",
            "<settings><game width=\"64\" height=\"48\"/><window width=\"64\" height=\"48\"/></settings>");
  run.Write("band.PZP", BandPicture());
  ASSERT_TRUE(run.Start());
  CGame& game = run.game();
  game.SetBackdrop("band");
  ASSERT_EQ(game.GetScreen()->GetBackBufferWidth(), kWidth);

  pzpack::ViewFile file;
  file.loops.push_back(pzpack::MakeLoop({SolidCel(8, 8, kBehind)}));
  file.loops.push_back(pzpack::MakeLoop({SolidCel(8, 8, kFront)}));
  CView* view = ReadView(file);
  auto walker = [&](int loop, int priority, int from, int to, int y) {
    CSprite* sprite = game.CreateSprite();
    sprite->SetView(view);
    sprite->SetLoop(loop);
    sprite->SetXAlignment(0);
    sprite->SetYAlignment(0);
    sprite->SetPriority(priority);
    sprite->SetPosition(from, y);
    EXPECT_TRUE(game.MoveSprite(sprite, to, y, 0));
    return sprite;
  };
  CSprite* behind = walker(0, 4, 4, 52, 12);   // rows 12 to 19, inside the band's rows
  CSprite* front = walker(1, 12, 52, 4, 24);   // rows 24 to 31

  // Frames 3, 6 and 10: the sprite behind stands half in the band, wholly in
  // it, and past it.
  const int captured[] = {3, 6, 10};
  std::vector<std::vector<uint32_t>> frames;
  for (int frame = 1; frame <= 10; ++frame) {
    game.Animate();
    game.Display();
    if (frame == captured[frames.size()]) {
      frames.push_back(ReadTarget(g_RendererD3D8.device, kWidth, kHeight));
      ASSERT_EQ(frames.back().size(), size_t(kWidth) * kHeight);
    }
  }
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(behind->GetX(), 44);
  EXPECT_EQ(front->GetX(), 12);
  auto at = [&](int f, int x, int y) { return frames[size_t(f)][size_t(y) * kWidth + x] & 0xFFFFFFu; };

  // Frame 3: x 16 to 23 shows left of the band only.
  EXPECT_EQ(at(0, 16, 12), kBehind & 0xFFFFFF);
  EXPECT_EQ(at(0, 19, 19), kBehind & 0xFFFFFF);
  EXPECT_EQ(at(0, 20, 12), PicturePixel(20, 12));
  EXPECT_EQ(at(0, 23, 19), PicturePixel(23, 19));
  // Frame 6: x 28 to 35, wholly hidden; the sprite in front at 28 covers the band.
  for (int x = 28; x < 36; ++x) EXPECT_EQ(at(1, x, 15), PicturePixel(x, 15)) << x;
  EXPECT_EQ(at(1, 28, 24), kFront & 0xFFFFFF);
  EXPECT_EQ(at(1, 35, 31), kFront & 0xFFFFFF);
  // Frame 10: past the band, whole again.
  EXPECT_EQ(at(2, 44, 12), kBehind & 0xFFFFFF);
  EXPECT_EQ(at(2, 51, 19), kBehind & 0xFFFFFF);
  EXPECT_EQ(at(2, 43, 12), PicturePixel(43, 12));

  // The three frames side by side, against the reference.
  pzpack::PngImage image{3 * kWidth, kHeight, std::vector<uint32_t>(size_t(3) * kWidth * kHeight)};
  for (int f = 0; f < 3; ++f)
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) image.pixels[size_t(y) * 3 * kWidth + f * kWidth + x] = 0xFF000000u | at(f, x, y);
  const std::string reference = std::string(PZE_SOURCE_DIR) + "/tests/render/reference/sprite_behind_band.png";
  const char* update = std::getenv("PZE_UPDATE_REFERENCES");
  if (update && std::string(update) == "1") pzpack::WritePngFile(reference, image);
  const pzpack::PngImage expected = pzpack::ReadPngFile(reference);
  ASSERT_EQ(expected.width, image.width);
  ASSERT_EQ(expected.height, image.height);
  int differing = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i) differing += (image.pixels[i] & 0xFFFFFF) != (expected.pixels[i] & 0xFFFFFF);
  EXPECT_EQ(differing, 0) << "pixels that differ from " << reference;

  DestroyAllSprites(game);
  Release(view);
}

}  // namespace
