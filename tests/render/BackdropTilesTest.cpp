// The backdrop picture as textures: picture tiles cut to the device's
// limits, one set of mask tiles per priority band of the depth mask, and the
// background pass that draws them with the backdrop's transform.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FrameTestSupport.h"

namespace {

// Position and size of one tile in screen pixels, compared whole so a mismatch prints all four
// fields through operator<<.
struct TileShape {
  int x, y, width, height;
  bool operator==(const TileShape& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

std::ostream& operator<<(std::ostream& out, const TileShape& t) {
  return out << "{" << t.x << ", " << t.y << ", " << t.width << " x " << t.height << "}";
}

// Starts a recorded 320 x 200 screen. The helpers read back what the recording renderer made and
// drew.
class BackdropTiles : public RecordedScreen {
 protected:
  BackdropTiles() { Start(320, 200); }

  // Keeps creation order and skips released textures, so after a rebuild only the live set is
  // listed, in the order the expected tiles use.
  std::vector<const RecordingRenderer::Texture*> Textures(bool masks) const {
    std::vector<const RecordingRenderer::Texture*> list;
    for (const auto& t : renderer->textures)
      if (t->mask == masks && !t->released) list.push_back(t.get());
    return list;
  }

  // Where the background pass put each picture tile (texel offset 0.5 added back).
  std::vector<TileShape> DrawnTiles(bool masks) const {
    std::vector<TileShape> shapes;
    // Vertex 0 is the top-left corner and vertex 2 the bottom-right. A tile drawn from -0.5, -0.5
    // to 511.5, 255.5 reads back as {0, 0, 512 x 256}.
    for (const auto& draw : renderer->draws) {
      if (!draw.texture || RecordingRenderer::Of(draw.texture)->mask != masks) continue;
      const SVertex* v = draw.vertices.data();
      shapes.push_back({int(v[0].x + 0.5f), int(v[0].y + 0.5f), int(v[2].x - v[0].x), int(v[2].y - v[0].y)});
    }
    return shapes;
  }

  // Held by the fixture so the picture stays alive for the whole test after the screen is given
  // it.
  std::unique_ptr<CPicture> picture;
};

struct TilingCase {
  const char* name;
  int width, height;
  bool nonPow2;
  std::vector<TileShape> tiles;
};

class BackdropTiling : public BackdropTiles, public testing::WithParamInterface<TilingCase> {};

// With a 2048 limit, power-of-two devices round each tile up. 320 x 200 fits one 512 x 256 tile,
// and 3000 rows split into 2048 plus 952, rounded to 1024 (kept at 952 on any-size devices). 2100
// columns leave 52, rounded to 64.
TEST_P(BackdropTiling, TilesHoldThePictureWithinTheDeviceLimits) {
  const TilingCase& c = GetParam();
  renderer->nonPow2 = c.nonPow2;
  renderer->maxTextureWidth = renderer->maxTextureHeight = 2048;
  picture = MakePicture(c.width, c.height);
  screen.SetBackdropPicture(picture.get());
  EXPECT_EQ(screen.GetBackgroundKind(), BACKGROUND_PICTURE);
  // Drawn once into the back buffer, without a present.
  EXPECT_EQ(renderer->scenesBegun, 1);
  EXPECT_EQ(renderer->scenesEnded, 1);
  EXPECT_EQ(renderer->presents, 0);
  EXPECT_EQ(DrawnTiles(false), c.tiles);

  const auto textures = Textures(false);
  ASSERT_EQ(textures.size(), c.tiles.size());
  for (size_t i = 0; i < textures.size(); ++i) {
    const TileShape& tile = c.tiles[i];
    EXPECT_EQ(textures[i]->width, tile.width);
    EXPECT_EQ(textures[i]->height, tile.height);
    EXPECT_FALSE(textures[i]->alpha);
    // The picture's pixels in the top-left corner, black beyond its edges.
    const int rows = std::min(tile.height, c.height - tile.y), columns = std::min(tile.width, c.width - tile.x);
    for (int y : {0, rows - 1})
      for (int x : {0, columns - 1}) {
        // The picture's pixel at x, y carries x's low byte in red, y's low byte in green and 0x40
        // in blue.
        const uint32_t expected = uint32_t((tile.x + x) & 0xFF) << 16 | uint32_t((tile.y + y) & 0xFF) << 8 | 0x40;
        EXPECT_EQ(textures[i]->Pixel(x, y) & 0xFFFFFF, expected) << tile << " at " << x << ", " << y;
      }
    if (columns < tile.width) {
      EXPECT_EQ(textures[i]->Pixel(columns, 0), 0u) << tile;
    }
    if (rows < tile.height) {
      EXPECT_EQ(textures[i]->Pixel(0, rows), 0u) << tile;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BackdropTiling,
    testing::Values(TilingCase{"Small_Pow2", 320, 200, false, {{0, 0, 512, 256}}},
                    TilingCase{"Small_AnySize", 320, 200, true, {{0, 0, 320, 200}}},
                    TilingCase{"Tall_Pow2", 16, 3000, false, {{0, 0, 16, 2048}, {0, 2048, 16, 1024}}},
                    TilingCase{"Tall_AnySize", 16, 3000, true, {{0, 0, 16, 2048}, {0, 2048, 16, 952}}},
                    TilingCase{"Wide_Pow2", 2100, 8, false, {{0, 0, 2048, 8}, {2048, 0, 64, 8}}}),
    [](const testing::TestParamInfo<TilingCase>& info) { return std::string(info.param.name); });

// A mask of 8 x 4 holding bands 1 and 3 (and 0, which has no tiles).
pzpack::MaskValues TwoBands() {
  return {1, 1, 0, 0, 3, 3, 3, 0,  //
          1, 1, 0, 0, 3, 3, 3, 0,  //
          0, 0, 0, 0, 0, 0, 0, 0,  //
          0, 0, 0, 0, 0, 0, 0, 3};
}

// Each band with pixels gets a full-size mask texture. At 2 bytes per texel, both bytes are 0xFF
// where the mask holds that band and 0 elsewhere.
TEST_F(BackdropTiles, OneMaskTileSetPerBandThatHasPixels) {
  renderer->nonPow2 = true;
  renderer->maskBytesPerTexel = 2;
  picture = MakePicture(8, 4, TwoBands());
  screen.SetBackdropPicture(picture.get());
  const auto masks = Textures(true);
  ASSERT_EQ(masks.size(), 2u);
  const int bands[2] = {1, 3};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(masks[i]->width, 8);
    ASSERT_EQ(masks[i]->height, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) {
        const uint8_t expected = TwoBands()[size_t(y) * 8 + x] == bands[i] ? 0xFF : 0x00;
        const uint8_t* texel = masks[i]->bits.data() + (size_t(y) * 8 + x) * 2;
        EXPECT_EQ(texel[0], expected) << "band " << bands[i] << " at " << x << ", " << y;
        EXPECT_EQ(texel[1], expected);
      }
  }
}

TEST_F(BackdropTiles, MaskTilesWithoutPixelsOfTheirBandAreNotMade) {
  renderer->nonPow2 = true;
  // A width limit of 4 cuts the 8-column mask into two tiles, columns 0..3 and 4..7.
  renderer->maxTextureWidth = 4;
  picture = MakePicture(8, 4, TwoBands());
  screen.SetBackdropPicture(picture.get());
  // Band 1 lies in the left tile only, band 3 in the right one only.
  std::vector<std::pair<int, float>> tiles;
  for (const auto& draw : renderer->draws)
    if (draw.texture && RecordingRenderer::Of(draw.texture)->mask)
      tiles.emplace_back(int(draw.vertices[0].x + 0.5f), draw.vertices[0].z);
  // A band's depth is 1 - band / 30, so band 3 at 0.9 lies nearer than band 1 at about 0.967.
  const float band1 = 1.0f - 1.0f / 30.0f, band3 = 1.0f - 3.0f / 30.0f;
  // Drawn from the last built back to the first: nearest band first.
  EXPECT_EQ(tiles, (std::vector<std::pair<int, float>>{{4, band3}, {0, band1}}));
}

// The pass clears colour and depth to 0 and 1, then draws the picture tile opaque without touching
// depth. Two mask tiles follow that write depth only, and colour writes are left on for later
// draws. The picture tile's texture coordinates run to 1 across the whole tile.
TEST_F(BackdropTiles, TheBackgroundPass) {
  renderer->nonPow2 = true;
  picture = MakePicture(8, 4, TwoBands(), /*linear=*/true);
  screen.SetBackdropPicture(picture.get());
  ASSERT_FALSE(renderer->clears.empty());
  EXPECT_EQ(renderer->clears[0].flags, CLEAR_TARGET | CLEAR_DEPTH);
  EXPECT_EQ(renderer->clears[0].colour, 0u);
  EXPECT_EQ(renderer->clears[0].z, 1.0f);
  ASSERT_EQ(renderer->draws.size(), 3u);
  const auto& tile = renderer->draws[0];
  EXPECT_EQ(tile.state.blendMode, BLEND_OPAQUE);
  EXPECT_FALSE(tile.state.depthTest);
  EXPECT_FALSE(tile.state.depthWrite);
  EXPECT_TRUE(tile.state.filtering);  // the picture asks for linear filtering
  EXPECT_TRUE(tile.state.colourWrite);
  for (const SVertex& v : tile.vertices) {
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.rhw, 0.5f);
    EXPECT_EQ(v.colour, 0xFFFFFFFFu);
  }
  EXPECT_EQ(tile.vertices[1].u, 1.0f);
  EXPECT_EQ(tile.vertices[2].v, 1.0f);
  for (int i = 1; i < 3; ++i) {
    const auto& mask = renderer->draws[size_t(i)];
    EXPECT_FALSE(mask.state.colourWrite);
    EXPECT_TRUE(mask.state.depthTest);
    EXPECT_TRUE(mask.state.depthWrite);
    EXPECT_FALSE(mask.state.filtering);
  }
  EXPECT_TRUE(renderer->state.colourWrite);
}

TEST_F(BackdropTiles, TheTransformMovesAndScalesTiles) {
  screen.SetDisplayModeValues(640, 400, 32);  // logical 640 x 400 as well
  screen.SetLogicalSize(320, 200);            // scales 2 x 2
  picture = MakePicture(320, 200);
  screen.SetBackdropPicture(picture.get());
  struct Case {
    float sx, sy, ox, oy;
    float left, top, right, bottom;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 0.0f, 0.0f, -0.5f, -0.5f, 1023.5f, 511.5f},
      {1.5f, 1.5f, 10.0f, -4.0f, 19.5f, -8.5f, 1555.5f, 759.5f},
      // floor((x * 2.5) + 0.6): 0 and 1280.
      {1.25f, 1.0f, 0.3f, 0.0f, -0.5f, -0.5f, 1279.5f, 511.5f},
  };
  for (const Case& c : cases) {
    screen.SetBackgroundTransform(c.sx, c.sy, c.ox, c.oy);
    Frame();
    ASSERT_FALSE(renderer->draws.empty());
    const SVertex* v = renderer->draws[0].vertices.data();
    EXPECT_EQ(v[0].x, c.left);
    EXPECT_EQ(v[0].y, c.top);
    EXPECT_EQ(v[2].x, c.right);
    EXPECT_EQ(v[2].y, c.bottom);
    // Vertex 1 shares the right edge and vertex 3 the bottom one.
    EXPECT_EQ(v[1].x, c.right);
    EXPECT_EQ(v[3].y, c.bottom);
  }
}

TEST_F(BackdropTiles, TilesAreRebuiltAfterAResetAndReleasedWithTheBackdrop) {
  // The grid holds bands 1 and 3, so one picture tile and two mask tiles are live.
  picture = MakePicture(320, 200, pzpack::MaskFromGrid("1.\n.3\n", 320, 200));
  screen.SetBackdropPicture(picture.get());
  const size_t live = Textures(false).size() + Textures(true).size();
  EXPECT_EQ(live, 1u + 2u);
  // A reset rebuilds the same tiles and leaves none of the old ones alive in the renderer.
  screen.RestoreAfterReset();
  EXPECT_EQ(Textures(false).size() + Textures(true).size(), live);
  EXPECT_EQ(renderer->LiveTextureCount(), int(live));

  // Switching to a colour releases every tile, and the next frame is a single clear in that colour
  // with no draws.
  screen.SetBackgroundColour(0xFF123456);
  EXPECT_EQ(renderer->LiveTextureCount(), 0);
  Frame();
  EXPECT_TRUE(renderer->draws.empty());
  ASSERT_EQ(renderer->clears.size(), 1u);
  EXPECT_EQ(renderer->clears[0].colour, 0xFF123456u);

  // A null picture is the colour background too.
  screen.SetBackdropPicture(picture.get());
  screen.SetBackdropPicture(nullptr);
  EXPECT_EQ(screen.GetBackgroundKind(), BACKGROUND_COLOUR);
  EXPECT_EQ(renderer->LiveTextureCount(), 0);
}

}  // namespace
