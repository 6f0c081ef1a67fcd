// Nine-patches: the texture made from the image (padded to powers of two
// when the renderer wants them), the margins and modes, the meshes (9 cells
// stretched, tiled columns with the last tile cut, rectangles smaller than
// the margins, a source middle of 0, tile counts held to a bound), the draw,
// and the weak links: a destroyed image is never read (a texture made
// before stays; without one a line on stderr says why nothing is drawn), a
// destroyed nine-patch is never drawn by the window that had it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GUITestSupport.h"
#include "gui/CGUIWindow.h"
#include "gui/GUIStyle.h"
#include "gui/NinePatchDrawState.h"
#include "gui/NinePatchRect.h"
#include "image/CBitmapBuffer.h"
#include "image/CBitmapProxy.h"

namespace {

// An image whose pixel (x, y) is 0xFF000000 | x << 16 | y << 8 | 0x55.
std::unique_ptr<CBitmapProxy> MakeImage(int width, int height) {
  // A buffer is made with no pixel source and every pixel is then written, so each texel records
  // its own x and y for the texture checks.
  auto* bitmap = new CBitmapBuffer(width, height, PF_A8R8G8B8, nullptr);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      reinterpret_cast<uint32_t*>(bitmap->Row(y))[x] = 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x55;
  // It is returned behind a unique_ptr so tests can destroy the image while a nine-patch still
  // points at it.
  return std::make_unique<CBitmapProxy>(bitmap);
}

class NinePatch : public GUIScreen {
 protected:
  // A nine-patch of the image with margins, its texture made.
  std::unique_ptr<NinePatchRect> Make(CBitmapProxy* of, int top, int right, int bottom, int left, int modeX,
                                      int modeY) {
    // The texture is made here, so meshes built later divide by its 32 x 32 size rather than by
    // the image's size.
    auto ninePatch = std::make_unique<NinePatchRect>();
    ninePatch->SetImage(of);
    ninePatch->SetMargins(top, right, bottom, left);
    ninePatch->SetModes(modeX, modeY);
    EXPECT_NE(ninePatch->GetTexture(&screen), nullptr);
    return ninePatch;
  }

  // A 30 x 20 image, so neither side is a power of two.
  std::unique_ptr<CBitmapProxy> image = MakeImage(30, 20);
};

TEST_F(NinePatch, ATextureIsPaddedToPowersOfTwoWithTheImageInItsTopLeftCorner) {
  NinePatchRect ninePatch;
  ninePatch.SetImage(image.get());
  RenderTexture texture = ninePatch.GetTexture(&screen);
  ASSERT_NE(texture, nullptr);
  // A second call returns the same handle, because the texture is made once and then kept.
  EXPECT_EQ(ninePatch.GetTexture(&screen), texture) << "made once";
  int w = 0, h = 0;
  ninePatch.GetTextureSize(w, h);
  // Each side is rounded up to the next power of two: 30 becomes 32, and 20 also becomes 32.
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  ninePatch.GetImageSize(w, h);
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 20);
  const RecordingRenderer::Texture* t = RecordingRenderer::Of(texture);
  ASSERT_EQ(t->width, 32);
  ASSERT_EQ(t->height, 32);
  EXPECT_EQ(t->Pixel(0, 0), 0xFF000055u);
  // From the pixel formula: 0xFF000000 | 29 << 16 | 19 << 8 | 0x55 gives 0xFF1D1355.
  EXPECT_EQ(t->Pixel(29, 19), 0xFF1D1355u);
  EXPECT_EQ(t->Pixel(30, 0), 0u) << "transparent black beside the image";
  EXPECT_EQ(t->Pixel(0, 20), 0u) << "and below it";
  EXPECT_EQ(t->Pixel(31, 31), 0u);
}

TEST_F(NinePatch, TexturesTakeTheImagesSizeWhenTheRendererAllowsAnySize) {
  renderer->nonPow2 = true;
  NinePatchRect ninePatch;
  ninePatch.SetImage(image.get());
  ASSERT_NE(ninePatch.GetTexture(&screen), nullptr);
  int w = 0, h = 0;
  ninePatch.GetTextureSize(w, h);
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 20);
}

// A side of 1 is already a power of two, so it is not padded.
TEST_F(NinePatch, AOnePixelImageGetsAOnePixelTexture) {
  auto tiny = MakeImage(1, 1);
  NinePatchRect ninePatch;
  ninePatch.SetImage(tiny.get());
  ASSERT_NE(ninePatch.GetTexture(&screen), nullptr);
  int w = 0, h = 0;
  ninePatch.GetTextureSize(w, h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
}

TEST_F(NinePatch, WithoutAnImageThereIsNoTexture) {
  NinePatchRect ninePatch;
  EXPECT_EQ(ninePatch.GetTexture(&screen), nullptr);
  // With no image there is also nothing to mark as changed.
  EXPECT_FALSE(ninePatch.IsChanged());
}

TEST_F(NinePatch, ANewImageGivesTheOldTextureBack) {
  NinePatchRect ninePatch;
  ninePatch.SetImage(image.get());
  RenderTexture first = ninePatch.GetTexture(&screen);
  auto other = MakeImage(4, 4);
  // Setting a new image releases the old texture at once. The texture size reads 0 x 0 until the
  // next GetTexture.
  ninePatch.SetImage(other.get());
  EXPECT_TRUE(RecordingRenderer::Of(first)->released);
  int w = -1, h = -1;
  ninePatch.GetTextureSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  RenderTexture second = ninePatch.GetTexture(&screen);
  // ClearImage releases the second texture too and drops the image.
  ninePatch.ClearImage();
  EXPECT_TRUE(RecordingRenderer::Of(second)->released);
  EXPECT_EQ(ninePatch.GetImage(), nullptr);
}

TEST_F(NinePatch, MarginsAndModesMarkTheNinePatchChangedOnlyWhenTheyChange) {
  NinePatchRect ninePatch;
  // Setting zero margins and SM_TILE modes leaves the patch unchanged, so these are the starting
  // values.
  ninePatch.SetMargins(0, 0, 0, 0);
  ninePatch.SetModes(-1, -1);
  ninePatch.SetModes(SM_TILE, SM_TILE);
  EXPECT_FALSE(ninePatch.IsChanged());
  ninePatch.SetMargins(1, 2, 3, 4);
  EXPECT_TRUE(ninePatch.IsChanged());
  int top, left, bottom, right;
  // GetMargins returns top, left, bottom, right, while SetMargins took top, right, bottom, left.
  // The expectations below follow the getter's order.
  ninePatch.GetMargins(top, left, bottom, right);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(left, 4);
  EXPECT_EQ(bottom, 3);
  EXPECT_EQ(right, 2);
  // -1 for one axis leaves that axis's mode as it was, while 5 is stored as given.
  ninePatch.SetModes(5, -1);
  int x, y;
  ninePatch.GetModes(x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, SM_TILE) << "-1 keeps a mode";
}

// The spans of a built mesh, read from its first row (columns) and first
// column (rows).
struct Span {
  // from and to are screen coordinates, and uFrom and uTo are texture coordinates along the same
  // axis.
  float from, to, uFrom, uTo;
  bool operator==(const Span& o) const { return from == o.from && to == o.to && uFrom == o.uFrom && uTo == o.uTo; }
};
std::ostream& operator<<(std::ostream& out, const Span& s) {
  // Texture coordinates are printed as multiples of 1/32, so a failure reads in texels of the
  // 32-wide texture.
  return out << "{" << s.from << ", " << s.to << ", " << s.uFrom * 32 << "/32, " << s.uTo * 32 << "/32}";
}

std::vector<Span> Columns(const NinePatchDrawState& state) {
  std::vector<Span> spans;
  const std::vector<SVertex>& v = state.GetVertices();
  for (int c = 0; c < state.GetColumns(); ++c) {
    // Each cell is 6 vertices, and the first GetColumns() cells form the first row. Vertices 0 and
    // 1 are a cell's top-left and top-right corners.
    const SVertex* cell = &v[size_t(c) * 6];
    spans.push_back({cell[0].x, cell[1].x, cell[0].u, cell[1].u});
  }
  return spans;
}

std::vector<Span> Rows(const NinePatchDrawState& state) {
  std::vector<Span> spans;
  const std::vector<SVertex>& v = state.GetVertices();
  for (int r = 0; r < state.GetRows(); ++r) {
    // Row r's first cell comes after r full rows of GetColumns() * 6 vertices. Vertices 0 and 2
    // are its top-left and bottom-left corners.
    const SVertex* cell = &v[size_t(r) * state.GetColumns() * 6];
    spans.push_back({cell[0].y, cell[2].y, cell[0].v, cell[2].v});
  }
  return spans;
}

constexpr float k32 = 32.0f;

TEST_F(NinePatch, StretchingBuildsNineCellsWhateverTheRectangle) {
  auto ninePatch = Make(image.get(), 4, 4, 4, 4, SM_STRETCH, SM_STRETCH);
  NinePatchDrawState state(ninePatch.get());
  // A 1 x 1 rectangle and an inverted one, with right below left, still give 9 cells: 54 vertices
  // and 18 triangles.
  for (const auto& r : std::vector<std::array<int, 4>>{{0, 0, 100, 50}, {5, 5, 6, 6}, {50, 50, 10, 10}}) {
    state.Build(r[0], r[1], r[2], r[3]);
    EXPECT_EQ(state.GetVertexCount(), 54);
    EXPECT_EQ(state.GetTriangleCount(), 18);
  }
  // The columns are 10 .. 14, 14 .. 106 and 106 .. 110. The right margin's u runs from (30 - 4) /
  // 32 to 30 / 32.
  state.Build(10, 20, 110, 70);
  // The margins' texture coordinates divide by the texture's 32, not by 30 or 20.
  const std::vector<Span> columns = {
      {10, 14, 0, 4 / k32}, {14, 106, 4 / k32, 26 / k32}, {106, 110, 26 / k32, 30 / k32}};
  const std::vector<Span> rows = {{20, 24, 0, 4 / k32}, {24, 66, 4 / k32, 16 / k32}, {66, 70, 16 / k32, 20 / k32}};
  EXPECT_EQ(Columns(state), columns);
  EXPECT_EQ(Rows(state), rows);
}

TEST_F(NinePatch, EachCellIsTwoTrianglesFromItsTopLeftCorner) {
  auto ninePatch = Make(image.get(), 4, 4, 4, 4, SM_STRETCH, SM_STRETCH);
  NinePatchDrawState state(ninePatch.get());
  state.Build(10, 20, 110, 70);
  const SVertex* v = state.GetVertices().data();
  // Top-left, top-right, bottom-left, then bottom-left, top-right, bottom-right.
  const float corners[6][2] = {{10, 20}, {14, 20}, {10, 24}, {10, 24}, {14, 20}, {14, 24}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(v[i].x, corners[i][0]) << i;
    EXPECT_EQ(v[i].y, corners[i][1]) << i;
  }
}

TEST_F(NinePatch, TilingRepeatsTheMiddleAndCutsTheLastTile) {
  // A source middle of 10 (30 - 10 - 10) over a destination middle of 25.
  auto ninePatch = Make(image.get(), 5, 10, 5, 10, SM_TILE, SM_STRETCH);
  NinePatchDrawState state(ninePatch.get());
  // The destination middle is 45 - 10 - 10 = 25: two whole tiles of 10, then a final tile cut to
  // 5, with u 10 .. 15.
  state.Build(0, 0, 45, 30);
  const std::vector<Span> columns = {{0, 10, 0, 10 / k32},
                                     {10, 20, 10 / k32, 20 / k32},
                                     {20, 30, 10 / k32, 20 / k32},
                                     {30, 35, 10 / k32, 15 / k32},  // the left half of the middle strip
                                     {35, 45, 20 / k32, 30 / k32}};
  EXPECT_EQ(Columns(state), columns);
  // 5 columns by 3 rows, two triangles each.
  EXPECT_EQ(state.GetTriangleCount(), 5 * 3 * 2);
}

TEST_F(NinePatch, TiledRowsEndWithTheirOwnBottomMargin) {
  // Rows: top margin 2, bottom margin 6, a source middle of 12 over 20.
  auto ninePatch = Make(image.get(), 2, 4, 6, 4, SM_STRETCH, SM_TILE);
  NinePatchDrawState state(ninePatch.get());
  // The destination middle is 28 - 2 - 6 = 20: one whole tile of 12, then 8 cut from v 2 to 10,
  // then the bottom margin, taken from v 14 .. 20.
  state.Build(0, 0, 40, 28);
  const std::vector<Span> rows = {
      {0, 2, 0, 2 / k32}, {2, 14, 2 / k32, 14 / k32}, {14, 22, 2 / k32, 10 / k32}, {22, 28, 14 / k32, 20 / k32}};
  EXPECT_EQ(Rows(state), rows);
}

TEST_F(NinePatch, ARectangleSmallerThanTheMarginsTilesOnlyItsEdges) {
  auto ninePatch = Make(image.get(), 5, 10, 5, 10, SM_TILE, SM_TILE);
  NinePatchDrawState state(ninePatch.get());
  // The width 15 is below the margins' 20, so the left edge 0 .. 10 and right edge 5 .. 15 overlap
  // with no middle. The height 8 is below 10, so there are 2 rows, and 2 * 2 cells * 6 = 24
  // vertices.
  state.Build(0, 0, 15, 8);
  const std::vector<Span> columns = {{0, 10, 0, 10 / k32}, {5, 15, 20 / k32, 30 / k32}};
  EXPECT_EQ(Columns(state), columns) << "the two edges overlap";
  EXPECT_EQ(state.GetRows(), 2);
  EXPECT_EQ(state.GetVertexCount(), 24);
}

TEST_F(NinePatch, ASourceMiddleOfZeroOrLessIsStretchedNotDivided) {
  // Margins of 15 leave a source middle of 30 - 30 = 0, and margins of 20 leave -10. Neither is
  // divided into tiles, so there stay 3 columns.
  for (int margin : {15, 20}) {
    auto ninePatch = Make(image.get(), 10, margin, 10, margin, SM_TILE, SM_TILE);
    NinePatchDrawState state(ninePatch.get());
    state.Build(0, 0, 100, 100);
    EXPECT_EQ(state.GetColumns(), 3) << "margins of " << margin;
    EXPECT_EQ(state.GetRows(), 3) << "margins of " << margin;
  }
}

TEST_F(NinePatch, TileCountsAreHeldToTheCellBound) {
  // A source middle of 1 pixel each way over a huge rectangle.
  auto small = MakeImage(3, 3);
  auto ninePatch = Make(small.get(), 1, 1, 1, 1, SM_TILE, SM_TILE);
  NinePatchDrawState state(ninePatch.get());
  // The rectangle is about two billion pixels each way, which would need far more tiles than the
  // bound allows either way.
  state.Build(-1000000000, -1000000000, 1000000000, 1000000000);
  EXPECT_EQ(state.GetColumns(), 3) << "both directions stretch";
  EXPECT_EQ(state.GetRows(), 3);
  state.Build(0, 0, 2000, 60);
  // There are 1998 column tiles against 58 row tiles. The columns, having more, are stretched,
  // while the rows still tile: 1 + 58 + 1 = 60.
  EXPECT_EQ(state.GetColumns(), 3) << "the direction with more tiles stretches first";
  EXPECT_EQ(state.GetRows(), 60);
  state.Build(0, 0, 120, 120);
  // 118 tiles plus two margins gives 120 each way, and 120 * 120 cells fits within kMaxCells.
  EXPECT_EQ(state.GetColumns(), 120) << "within the bound both directions tile";
  EXPECT_EQ(state.GetRows(), 120);
  EXPECT_LE(int64_t(state.GetColumns()) * state.GetRows(), NinePatchDrawState::kMaxCells);
}

TEST_F(NinePatch, TheMeshIsDrawnAsOneTextureListTinted) {
  auto ninePatch = Make(image.get(), 4, 4, 4, 4, SM_STRETCH, SM_STRETCH);
  NinePatchDrawState state(ninePatch.get());
  // Forget is called before the draw, so the draws checked below start from this one.
  Forget();
  state.Draw(&screen, 10, 20, 110, 70, 0x80FFFFFF);
  ASSERT_EQ(renderer->draws.size(), 1u);
  const auto& draw = renderer->draws[0];
  EXPECT_FALSE(draw.fan);
  EXPECT_EQ(draw.triangles, 18);
  EXPECT_EQ(draw.texture, ninePatch->GetTexture(&screen));
  EXPECT_EQ(draw.state.blendMode, 1);
  // Each colour channel is scaled by the alpha of 0x80, giving 0x7F.
  EXPECT_EQ(draw.vertices[0].colour, 0x807F7F7Fu) << "the tint premultiplied";
  // The left edge 10 is moved by -0.5.
  EXPECT_EQ(draw.vertices[0].x, 9.5f) << "moved by half a pixel";
  state.Draw(&screen, 10, 20, 110, 70, 0xFFFFFFFF);
  // The second draw again starts at 9.5, not 9.0, so the mesh is rebuilt rather than moved a
  // second time.
  EXPECT_EQ(renderer->draws[1].vertices[0].x, 9.5f) << "built again: the screen moved the last draw's vertices";
}

TEST_F(NinePatch, ATextureMadeBeforeTheImageIsDestroyedStaysAndIsDrawn) {
  auto ninePatch = Make(image.get(), 4, 4, 4, 4, SM_STRETCH, SM_STRETCH);
  RenderTexture texture = ninePatch->GetTexture(&screen);
  // Destroying the image clears the nine-patch's link to it, but leaves the texture already made.
  image.reset();
  EXPECT_EQ(ninePatch->GetImage(), nullptr);
  NinePatchDrawState state(ninePatch.get());
  Forget();
  testing::internal::CaptureStderr();
  state.Draw(&screen, 0, 0, 50, 50, 0xFFFFFFFF);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(RecordingRenderer::Of(texture)->released) << "the texture holds its own copy of the pixels";
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_EQ(renderer->draws[0].texture, texture);
  EXPECT_EQ(renderer->draws[0].triangles, 18);
  // The mesh still divides by the texture's size: the right column ends at u 1.
  EXPECT_FLOAT_EQ(renderer->draws[0].vertices.back().u, 30.0f / 32.0f);
}

TEST_F(NinePatch, AnImageDestroyedBeforeItsTextureIsMadeIsNeverReadAndSaysSoOnce) {
  NinePatchRect ninePatch;
  ninePatch.SetImage(image.get());
  ninePatch.SetMargins(4, 4, 4, 4);
  // The image is destroyed before any GetTexture, so no texture exists yet.
  image.reset();
  NinePatchDrawState state(&ninePatch);
  Forget();
  testing::internal::CaptureStderr();
  state.Draw(&screen, 0, 0, 50, 50, 0xFFFFFFFF);
  // There are two draws but only one message: the line is written once.
  state.Draw(&screen, 0, 0, 50, 50, 0xFFFFFFFF);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "NinePatchRect draws nothing: its Image was destroyed (DestroyImage) before the nine-patch was first "
            "drawn\n");
  EXPECT_TRUE(renderer->draws.empty());
  // No texture was made, so the destroyed image's pixels were never read.
  EXPECT_TRUE(renderer->textures.empty()) << "nothing was made from the destroyed image";

  // A nine-patch that was never given an image is not a fault: nothing is said.
  NinePatchRect bare;
  // Without ever having had an image, GetTexture returns null without writing anything to stderr.
  testing::internal::CaptureStderr();
  EXPECT_EQ(bare.GetTexture(&screen), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(NinePatch, AnEmptyImageSaysOnceThatThereIsNothingToDraw) {
  // Width 0 gives an image with no pixels.
  CBitmapProxy empty(new CBitmapBuffer(0, 5, PF_A8R8G8B8, nullptr));
  NinePatchRect ninePatch;
  ninePatch.SetImage(&empty);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ninePatch.GetTexture(&screen), nullptr);
  // The second call writes nothing more: the message appears once.
  EXPECT_EQ(ninePatch.GetTexture(&screen), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "NinePatchRect draws nothing: its Image is empty (no pixels)\n");
}

TEST_F(NinePatch, AWindowForgetsADestroyedNinePatchAndDrawsItsFrameAgain) {
  auto ninePatch = Make(image.get(), 4, 4, 4, 4, SM_STRETCH, SM_STRETCH);
  CGUIWindow window(nullptr);
  window.right = 49, window.bottom = 29;
  window.SetStyle(STYLE_FLAT);
  window.backgroundColour = 0xFF00FF00;
  window.SetBackground(ninePatch.get());
  // Setting a background replaces the green colour with a white tint.
  EXPECT_EQ(window.backgroundColour, 0xFFFFFFFFu) << "the tint";
  EXPECT_EQ(window.GetBackground(), ninePatch.get());
  Forget();
  window.Draw(&screen);
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_FALSE(renderer->draws[0].fan);
  // The mesh runs from the window's left and top to its right and bottom
  // as vertex coordinates: its far corner is the last pixel's centre less
  // half a pixel, so the last column and row are left out.
  EXPECT_EQ(renderer->draws[0].vertices[0].x, -0.5f);
  // The right edge 49 less half a pixel gives 48.5.
  EXPECT_EQ(renderer->draws[0].vertices.back().x, 48.5f);
  EXPECT_EQ(renderer->draws[0].vertices.back().y, 28.5f);

  // Destroying the nine-patch clears the window's pointer, so the next draw falls back to the flat
  // frame, filled in white.
  ninePatch.reset();
  EXPECT_EQ(window.GetBackground(), nullptr);
  Forget();
  window.Draw(&screen);
  EXPECT_EQ(Areas(), (std::vector<SFilledArea>{{0, 0, 49, 29, 0xFFFFFFFF}}));
}

TEST_F(NinePatch, SettingNoBackgroundDrawsTheFrameAgain) {
  auto ninePatch = Make(image.get(), 4, 4, 4, 4, SM_STRETCH, SM_STRETCH);
  CGUIWindow window(nullptr);
  window.SetStyle(STYLE_FLAT);
  window.SetBackground(ninePatch.get());
  // Passing null removes the background, so the next draw fills the frame again.
  window.SetBackground(nullptr);
  Forget();
  window.Draw(&screen);
  EXPECT_EQ(Areas().size(), 1u);
}

TEST(NinePatchScreens, ANinePatchOutlivingItsScreenDoesNotReachForIt) {
  auto image = MakeImage(8, 8);
  NinePatchRect ninePatch;
  ninePatch.SetImage(image.get());
  {
    auto* renderer = new RecordingRenderer;
    CScreen screen;
    screen.SetDisplayModeValues(64, 64, 32);
    screen.AdoptRenderer(renderer);
    ASSERT_NE(ninePatch.GetTexture(&screen), nullptr);
    // The texture goes with the renderer when it shuts down.
    screen.ShutdownRenderer();
  }
  ninePatch.ClearImage();  // the texture went with the renderer: nothing to give back
  int w = -1, h = -1;
  ninePatch.GetTextureSize(w, h);
  // After ClearImage, the texture size reads 0.
  EXPECT_EQ(w, 0);
}

}  // namespace
