// Lines and rectangles that a script made, in a frame the game renders into
// an image over a backdrop whose pillar stands in priority band 8. Drawing
// elements are noncorporeal: the bands never hide them, whatever their
// priority; their priorities order them among themselves, nearest last.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/CGame.h"
#include "image/CBitmap.h"
#include "pzpack/PictureWriter.h"
#include "support/RunningGame.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;
constexpr uint32_t kMeadow = 0xFF204060, kPillar = 0xFFC0C0C0;
constexpr int kPillarLeft = 40, kPillarRight = 48;

// A 64 x 48 picture: the pillar's columns are band 8 of its depth mask.
std::vector<uint8_t> Room() {
  pzpack::PictureSource picture;
  picture.width = kWidth;
  picture.height = kHeight;
  picture.pixels.assign(kWidth * kHeight, kMeadow);
  picture.depth = pzpack::MaskValues(kWidth * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = kPillarLeft; x < kPillarRight; ++x) {
      picture.pixels[y * kWidth + x] = kPillar;
      (*picture.depth)[y * kWidth + x] = 8;
    }
  }
  return pzpack::WritePicture(picture);
}

// An opaque colour as the screen draws it: premultiplied with a shift.
uint32_t Opaque(uint32_t rgb) {
  auto c = [&](int shift) { return ((rgb >> shift & 0xFF) * 255 >> 8) << shift; };
  return 0xFF000000u | c(16) | c(8) | c(0);
}

class DrawingElementFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    run.Write("settings.xml", "<settings><game width=\"64\" height=\"48\"/></settings>");
    run.Write("room.PZP", Room());
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(run.game().GetWidth(), kWidth);
  }
  void TearDown() override {
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  void Render() {
    image.reset(run.game().RenderToImage(kWidth, kHeight));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, kWidth);
    ASSERT_EQ(image->height, kHeight);
  }
  uint32_t Pixel(int x, int y) const {
    const uint8_t* p = image->Row(y) + 4 * x;
    return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }

  RunningGame run;
  std::unique_ptr<CBitmap> image;
};

TEST_F(DrawingElementFrame, ElementsDrawOverTheBandsInPriorityOrder) {
  // The near rectangle is made first: its priority, not its age, puts it in
  // front of the far one.
  ASSERT_EQ(RunningGame::ErrorOf(R"(
    SetBackdrop("room");
    var near = new Rectangle();
    near.x1 = 20; near.y1 = 14; near.x2 = 36; near.y2 = 30;
    near.fill = 0x0000FF; near.stroke = 0x00FF00; near.border = 2; near.priority = 12;
    var far = CreateRectangle();
    far.x1 = 30; far.y1 = 10; far.x2 = 50; far.y2 = 20;
    far.fill = 0xFF0000; far.border = 0; far.priority = 5;
    var line = new Line();
    line.x1 = 2; line.y1 = 44; line.x2 = 60; line.y2 = 44; line.stroke = 0xFFFF00; line.priority = 9;
    var hidden = new Rectangle();
    hidden.x1 = 50; hidden.y1 = 2; hidden.x2 = 60; hidden.y2 = 8; hidden.fill = 0xFF00FF; hidden.visible = false;
    var gone = new Rectangle();
    gone.x1 = 50; gone.y1 = 30; gone.x2 = 60; gone.y2 = 40; gone.fill = 0xFF00FF;
    DestroyRectangle(gone);
  )"),
            "");
  Render();
  const struct {
    int x, y;
    uint32_t colour;
    const char* what;
  } cases[] = {
      {5, 5, kMeadow, "the meadow"},
      {44, 30, kPillar, "the pillar"},
      {44, 12, Opaque(0xFF0000), "priority 5 over the band-8 pillar"},
      {49, 19, Opaque(0xFF0000), "the far rectangle's last pixel"},
      {50, 12, kMeadow, "right of it"},
      {31, 11, Opaque(0xFF0000), "the far rectangle alone"},
      {33, 16, Opaque(0x0000FF), "the near fill over the far rectangle"},
      {34, 16, Opaque(0x00FF00), "the near border's inner column"},
      {21, 20, Opaque(0x00FF00), "the near border"},
      {22, 20, Opaque(0x0000FF), "the near fill, inset by the border"},
      {36, 20, kMeadow, "right of the near rectangle"},
      {2, 44, Opaque(0xFFFF00), "the line's first point"},
      {44, 44, Opaque(0xFFFF00), "the line over the pillar"},
      {59, 44, Opaque(0xFFFF00), "the line's last pixel"},
      {60, 44, kMeadow, "the line's end point is not drawn"},
      {30, 45, kMeadow, "below the line"},
      {55, 5, kMeadow, "the hidden rectangle"},
      {55, 35, kMeadow, "the destroyed rectangle"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.what << " at " << c.x << "," << c.y << std::hex << " got "
                                         << Pixel(c.x, c.y);
  }

  // Moved, recoloured and shown again by the script: the next frame follows.
  ASSERT_EQ(RunningGame::ErrorOf("far.x1 += 20; far.x2 += 4; far.priority = 14; hidden.visible = true;"), "");
  Render();
  EXPECT_EQ(Pixel(44, 12), kPillar) << "moved away";
  EXPECT_EQ(Pixel(52, 12), Opaque(0xFF0000));
  EXPECT_EQ(Pixel(55, 5), Opaque(0xFF00FF));
  EXPECT_EQ(Pixel(33, 16), Opaque(0x0000FF));
}

TEST_F(DrawingElementFrame, TranslucentFillsBlendWithWhatLiesBelow) {
  ASSERT_EQ(RunningGame::ErrorOf(R"(
    SetBackdrop("room");
    var glass = new Rectangle();
    glass.x1 = 36; glass.y1 = 30; glass.x2 = 52; glass.y2 = 40;
    glass.fill = RGBA8(255, 255, 255, 128); glass.border = 0; glass.priority = 3;
  )"),
            "");
  Render();
  // Premultiplied white at alpha 128 is 127; what lies below keeps 127/255.
  auto blended = [](uint32_t below, int shift) {
    return 127.0 + (below >> shift & 0xFF) * (255 - 128) / 255.0;
  };
  for (const auto& [x, below] : {std::pair{38, kMeadow}, std::pair{44, kPillar}}) {
    const uint32_t p = Pixel(x, 35);
    for (int shift : {16, 8, 0}) {
      EXPECT_NEAR(double(p >> shift & 0xFF), blended(below, shift), 1.0) << x << " channel " << shift;
    }
  }
  EXPECT_EQ(Pixel(38, 41), kMeadow);
}

}  // namespace
