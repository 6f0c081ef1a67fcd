// Lines and rectangles: premultiplied colours, translucency, the blend mode
// of each part and the rectangles a rectangle's fill and border cover.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "FrameTestSupport.h"

namespace {

// One recorded draw reduced to the rounded corners of vertices 0 and 2, its blend mode and its
// first vertex colour.
struct Part {
  int x1, y1, x2, y2;
  int blendMode;
  uint32_t colour;
  bool operator==(const Part& o) const {
    return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && blendMode == o.blendMode && colour == o.colour;
  }
};

// Lets gtest print mismatched parts, with the colour in hex.
std::ostream& operator<<(std::ostream& out, const Part& p) {
  return out << "{" << p.x1 << ", " << p.y1 << ", " << p.x2 << ", " << p.y2 << " blend " << p.blendMode << " colour "
             << std::hex << p.colour << std::dec << "}";
}

// The screen is at scale 1: a filled rectangle's corners are its bounds less 0.5.
std::vector<Part> Parts(const RecordingRenderer& renderer) {
  std::vector<Part> parts;
  for (const auto& draw : renderer.draws) {
    const SVertex* v = draw.vertices.data();
    // Adding 0.5 undoes the half-pixel offset before truncating; vertices 0 and 2 are opposite
    // corners.
    parts.push_back({int(v[0].x + 0.5f), int(v[0].y + 0.5f), int(v[2].x + 0.5f), int(v[2].y + 0.5f),
                     draw.state.blendMode, v[0].colour});
  }
  return parts;
}

using DrawingElements = ScreenFixture;

// Each colour byte is multiplied by alpha and shifted right by 8: 0xFF * 0x80 >> 8 = 0x7F, 0x80
// gives 0x40 and 0x40 gives 0x20. The alpha byte is kept.
TEST_F(DrawingElements, ColoursArePremultipliedWithAShift) {
  C2DRectangle rectangle;
  rectangle.SetFill(0x80FF8040);
  EXPECT_EQ(rectangle.fill, 0x80FF8040u);
  EXPECT_EQ(rectangle.premultipliedFill, 0x807F4020u);
  rectangle.SetStroke(0xFFFFFFFF);
  EXPECT_EQ(rectangle.premultipliedStroke, 0xFFFEFEFEu);  // 255 x 255 >> 8
}

// A fully transparent part does not count. The rectangle is translucent when a part it draws has
// alpha below 255, even an alpha as low as 0x01 or as high as 0xFE.
TEST_F(DrawingElements, Translucency) {
  const struct {
    uint32_t fill, stroke;
    bool translucent;
  } cases[] = {{0, 0, false},          {0xFF000000, 0, false},         {0x80000000, 0, true},
               {0, 0x01FFFFFF, true},  {0xFFFFFFFF, 0xFE000000, true}, {0xFFFFFFFF, 0xFF000000, false}};
  for (const auto& c : cases) {
    C2DRectangle rectangle;
    rectangle.SetFill(c.fill);
    rectangle.SetStroke(c.stroke);
    EXPECT_EQ(rectangle.IsTranslucent(), c.translucent) << std::hex << c.fill << " " << c.stroke;
  }
}

// A new rectangle has both colours 0 and draws nothing. Defaults: noncorporeal, not topmost, depth
// 1, width 1.
TEST_F(DrawingElements, NewElementsShowNothing) {
  C2DRectangle rectangle;
  rectangle.x2 = rectangle.y2 = 10;
  rectangle.Draw(&screen);
  EXPECT_TRUE(renderer->draws.empty());
  C2DLine line;
  line.x2 = 10;
  line.Draw(&screen);
  // The line is drawn, transparent: premultiplied 0 adds nothing.
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_EQ(renderer->draws[0].vertices[0].colour, 0u);
  EXPECT_EQ(renderer->draws[0].state.blendMode, BLEND_PREMULTIPLIED);
  EXPECT_TRUE(rectangle.IsNoncorporeal());
  EXPECT_FALSE(rectangle.IsTopmost());
  EXPECT_EQ(rectangle.GetDepth(), 1.0f);
  EXPECT_EQ(rectangle.width, 1);
  EXPECT_EQ(line.width, 1);
}

struct RectangleCase {
  const char* name;
  uint32_t fill, stroke;
  int width;
  std::vector<Part> parts;
};

class RectangleParts : public ScreenFixture, public testing::WithParamInterface<RectangleCase> {};

// The same box whichever corner comes first.
TEST_P(RectangleParts, FillInsetByTheBorderAndFourStrips) {
  const RectangleCase& c = GetParam();
  // All four corner orders must produce the same parts, so the corners are normalised before
  // drawing.
  const struct { int x1, y1, x2, y2; } corners[] = {{10, 20, 30, 50}, {30, 50, 10, 20}, {30, 20, 10, 50}, {10, 50, 30, 20}};
  for (const auto& k : corners) {
    SCOPED_TRACE(testing::Message() << k.x1 << "," << k.y1 << " - " << k.x2 << "," << k.y2);
    // The renderer keeps every draw, so it is emptied before each corner order.
    renderer->draws.clear();
    C2DRectangle rectangle;
    rectangle.x1 = k.x1;
    rectangle.y1 = k.y1;
    rectangle.x2 = k.x2;
    rectangle.y2 = k.y2;
    rectangle.width = c.width;
    // Every part must carry this depth as its z.
    rectangle.depth = 0.8f;
    rectangle.SetFill(c.fill);
    rectangle.SetStroke(c.stroke);
    rectangle.Draw(&screen);
    EXPECT_EQ(Parts(*renderer), c.parts);
    for (const auto& draw : renderer->draws) EXPECT_EQ(draw.vertices[0].z, 0.8f);
  }
}

// Half blue premultiplies to 0xFF * 0x80 >> 8 = 0x7F.
const uint32_t kRed = 0xFFFF0000, kHalfBlue = 0x800000FF, kHalfBluePremultiplied = 0x8000007F;

// The fill is always inset by the border width, even when no border is drawn; it comes first, then
// the left, right, top and bottom strips. On a 10..30 by 20..50 box, width 2 gives strips at
// 10..12 and 28..30 spanning the full height, and horizontal strips 12..28 at 20..22 and 48..50.
// Alpha 0 or width 0 draws no strips. Width 12 leaves 22 > 18, so the fill is dropped too.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, RectangleParts,
    testing::Values(
        RectangleCase{"OpaqueFillNoStroke", kRed, 0, 3, {{13, 23, 27, 47, BLEND_OPAQUE, 0xFFFE0000}}},
        RectangleCase{"TranslucentFill", kHalfBlue, 0, 1, {{11, 21, 29, 49, BLEND_PREMULTIPLIED, kHalfBluePremultiplied}}},
        RectangleCase{"StrokeWithoutAlphaDrawsNoBorder", kRed, 0x00FFFFFF, 5, {{15, 25, 25, 45, BLEND_OPAQUE, 0xFFFE0000}}},
        RectangleCase{"WidthZeroDrawsNoBorder", kRed, kRed, 0, {{10, 20, 30, 50, BLEND_OPAQUE, 0xFFFE0000}}},
        RectangleCase{"BorderOnly",
                      0,
                      kHalfBlue,
                      2,
                      {{10, 20, 12, 50, BLEND_PREMULTIPLIED, kHalfBluePremultiplied},
                       {28, 20, 30, 50, BLEND_PREMULTIPLIED, kHalfBluePremultiplied},
                       {12, 20, 28, 22, BLEND_PREMULTIPLIED, kHalfBluePremultiplied},
                       {12, 48, 28, 50, BLEND_PREMULTIPLIED, kHalfBluePremultiplied}}},
        RectangleCase{"FillAndBorder",
                      kHalfBlue,
                      kRed,
                      1,
                      {{11, 21, 29, 49, BLEND_PREMULTIPLIED, kHalfBluePremultiplied},
                       {10, 20, 11, 50, BLEND_OPAQUE, 0xFFFE0000},
                       {29, 20, 30, 50, BLEND_OPAQUE, 0xFFFE0000},
                       {11, 20, 29, 21, BLEND_OPAQUE, 0xFFFE0000},
                       {11, 49, 29, 50, BLEND_OPAQUE, 0xFFFE0000}}},
        // A border wider than half the rectangle leaves no room for the fill.
        RectangleCase{"FillSqueezedOut", kRed, 0, 12, {}}),
    [](const testing::TestParamInfo<RectangleCase>& info) { return std::string(info.param.name); });

// Corners and borders are script values: a rectangle at the end of the int
// range stays there rather than wrapping its inset edges across the screen.
TEST_F(DrawingElements, BorderAtTheEndOfTheIntRangeDoesNotWrap) {
  C2DRectangle rectangle;
  rectangle.x1 = INT_MAX - 4;
  rectangle.x2 = INT_MAX;
  rectangle.y1 = 20;
  rectangle.y2 = 50;
  rectangle.width = 10;
  rectangle.SetFill(kRed);
  rectangle.SetStroke(kRed);
  // The inset edges would be INT_MAX - 4 + 10 and INT_MAX - 10, sums that overflow an int. Only
  // the two vertical strips are drawn, and every vertex stays far to the right.
  rectangle.Draw(&screen);
  EXPECT_EQ(renderer->draws.size(), 2u);  // the left and right strips; no room for the rest
  for (const auto& draw : renderer->draws)
    for (const SVertex& v : draw.vertices) EXPECT_GT(v.x, 1e9f);
}

// A line blends as opaque only when its stroke alpha is 255. Its vertex colour is the
// premultiplied stroke, and its depth becomes z.
TEST_F(DrawingElements, LinesBlendByStrokeAlphaAndIgnoreTheirWidth) {
  for (uint32_t stroke : {0x80FFFFFFu, 0xFFFFFFFFu}) {
    for (int width : {1, 7}) {
      renderer->draws.clear();
      C2DLine line;
      line.x1 = 0;
      line.y1 = 10;
      line.x2 = 10;
      line.y2 = 10;
      line.width = width;
      line.depth = 0.6f;
      line.SetStroke(stroke);
      line.Draw(&screen);
      ASSERT_EQ(renderer->draws.size(), 1u);
      const auto& draw = renderer->draws[0];
      EXPECT_EQ(draw.state.blendMode, stroke >> 24 == 255 ? BLEND_OPAQUE : BLEND_PREMULTIPLIED);
      EXPECT_EQ(draw.vertices[0].colour, line.premultipliedStroke);
      // One unit wide whatever the width field says.
      EXPECT_EQ(draw.vertices[0].y, 9.5f);
      EXPECT_EQ(draw.vertices[1].y, 10.5f);
      // The far end lies at exactly 10, with no half-pixel shift along the line.
      EXPECT_EQ(draw.vertices[2].x, 10.0f);
      EXPECT_EQ(draw.vertices[0].z, 0.6f);
    }
  }
}

}  // namespace
