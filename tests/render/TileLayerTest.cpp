// Tile layers: cells by edge mode, the LIMIT scroll clamp, conversions, tile
// and view rules, animation, resizing and copying, and the layer set's list.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "TileTestSupport.h"
#include "core/CGame.h"
#include "render/CTileLayers.h"

namespace {

// The fixture gives each test a 16 x 16 tile view with one loop of 3 cels and one of 2, and a game
// whose 320 x 240 screen is what LIMIT clamping and centring measure against. ScreenFixture
// supplies the screen and the recording renderer that Render draws to.
class TileLayerTest : public ScreenFixture {
 protected:
  // The view (a loop of 3 cels and one of 2, 16 x 16) on the layer, every
  // cell (c, r) a still tile of loop 0, cel (c + r) % 3.
  void Fill(CTileLayer& layer) {
    // The view must be set before the tiles, because SetTile on a layer without a view leaves the
    // cell empty, as SetTileTakesOnlyWhatTheViewHas checks.
    layer.SetView(view.get());
    for (int r = 0; r < layer.GetRows(); ++r)
      for (int c = 0; c < layer.GetColumns(); ++c) layer.SetTile(c, r, 0, (c + r) % 3, 0, false);
  }

  // The fixture owns the view, and layers only add to its refCount. It starts at 1, so the view
  // must outlive every layer that holds it.
  std::unique_ptr<CView> view = TileView({3, 2});
  CGame game;  // its logical screen is 320 x 240
};

// A 4 x 3 grid probed outside its cells. FIXED and LIMIT give nullptr, CLAMP pins to the nearest
// edge cell, and REPEAT wraps. For example, REPEAT at (-5, -1) wraps -5 mod 4 to 3 and -1 mod 3 to
// 2, giving cell (3, 2). INT_MIN wraps to column 0 because it is a multiple of 4. The unknown mode
// 7 behaves like FIXED: nullptr outside the grid, the cell itself inside.
TEST_F(TileLayerTest, CellsOutsideTheGridByEdgeMode) {
  CTileLayer layer("map", 4, 3);
  Fill(layer);
  // The expected values are cell addresses taken once, so the checks compare pointers, and the
  // cells must stay put while the modes change.
  const STileCell* corner = layer.GetCell(0, 0);
  const STileCell* lastColumn = layer.GetCell(3, 0);
  const STileCell* lastRow = layer.GetCell(0, 2);
  struct Case {
    uint32_t mode;
    int column, row;
    const STileCell* expected;
  } cases[] = {
      {CTileLayer::FIXED, -1, 0, nullptr},           {CTileLayer::FIXED, 4, 0, nullptr},
      {CTileLayer::LIMIT, -1, 0, nullptr},           {CTileLayer::LIMIT, 4, 0, nullptr},
      {CTileLayer::LIMIT, 0, -1, nullptr},           {CTileLayer::CLAMP, -1, 0, corner},
      {CTileLayer::CLAMP, 4, 0, lastColumn},         {CTileLayer::CLAMP, -100, -100, corner},
      {CTileLayer::CLAMP, 0, 99, lastRow},           {CTileLayer::REPEAT, -1, 0, lastColumn},
      {CTileLayer::REPEAT, 4, 0, corner},            {CTileLayer::REPEAT, -5, -1, layer.GetCell(3, 2)},
      {CTileLayer::REPEAT, INT_MIN, 0, corner},      {CTileLayer::REPEAT, 0, 3, corner},
      {7, -1, 0, nullptr},                            {7, 2, 1, layer.GetCell(2, 1)},
  };
  for (const Case& c : cases) {
    // Both axes get the case's mode, so a case such as LIMIT at row -1 tests the vertical axis
    // with the same table.
    layer.SetModes(c.mode, c.mode);
    EXPECT_EQ(layer.GetCell(c.column, c.row), c.expected) << "mode " << c.mode << " at " << c.column << ", " << c.row;
  }
  // An axis of -1 keeps its mode.
  layer.SetModes(CTileLayer::REPEAT, 0xFFFFFFFFu);
  // Y still holds 7 from the last table case, because 0xFFFFFFFF for an axis leaves its mode
  // unchanged.
  EXPECT_EQ(layer.GetModeX(), CTileLayer::REPEAT);
  EXPECT_EQ(layer.GetModeY(), 7u);
}

// With zero rows or zero columns no mode yields a cell, so neither CLAMP nor REPEAT reaches into
// an empty grid. The flat layer keeps its 5 columns although it has no rows.
TEST_F(TileLayerTest, ALayerWithoutCellsHasNoneInAnyMode) {
  for (uint32_t mode : {CTileLayer::FIXED, CTileLayer::LIMIT, CTileLayer::CLAMP, CTileLayer::REPEAT}) {
    CTileLayer empty(nullptr, 0, 0), flat(nullptr, 5, 0);
    empty.SetModes(mode, mode);
    flat.SetModes(mode, mode);
    EXPECT_EQ(empty.GetCell(0, 0), nullptr);
    EXPECT_EQ(empty.GetCell(-1, 7), nullptr);
    EXPECT_EQ(flat.GetCell(3, 0), nullptr);
    EXPECT_EQ(flat.GetRows(), 0);
    EXPECT_EQ(flat.GetColumns(), 5);
  }
}

// Under LIMIT the shift stays between screen size minus layer size and 0. For the 1000-pixel layer
// on 320 that range is -680 to 0, so -900 and INT_MIN both become -680 and 50 becomes 0. The
// 200-pixel layer is narrower than the screen, so its range collapses to 0. FIXED and REPEAT take
// the shift as given.
TEST_F(TileLayerTest, LimitKeepsTheLayerOverTheScreen) {
  // Cels of 8 x 100: a layer 1000 pixels wide and one 200 wide, on the
  // 320 x 240 screen.
  auto tall = TileView({1}, 8, 100);
  // 125 columns of 8 pixels make 1000; 25 make 200.
  CTileLayer wide(nullptr, 125, 1), narrow(nullptr, 25, 1);
  wide.SetView(tall.get());
  narrow.SetView(tall.get());
  ASSERT_EQ(wide.GetWidth(), 1000);
  struct Case {
    CTileLayer* layer;
    uint32_t mode;
    float scale;
    int shift, expected;
  } cases[] = {
      {&wide, CTileLayer::LIMIT, 1.0f, 0, 0},        {&wide, CTileLayer::LIMIT, 1.0f, -680, -680},
      {&wide, CTileLayer::LIMIT, 1.0f, -300, -300},  {&wide, CTileLayer::LIMIT, 1.0f, 50, 0},
      {&wide, CTileLayer::LIMIT, 1.0f, -900, -680},  {&wide, CTileLayer::LIMIT, 1.0f, INT_MIN, -680},
      {&narrow, CTileLayer::LIMIT, 1.0f, -10, 0},    {&narrow, CTileLayer::LIMIT, 1.0f, 60, 0},
      {&wide, CTileLayer::FIXED, 1.0f, 50, 50},      {&wide, CTileLayer::REPEAT, 1.0f, -900, -900},
      // At scale 2 the layer is 2000 screen pixels, and the clamp takes the
      // screen as 320 / 2 = 160.
      {&wide, CTileLayer::LIMIT, 2.0f, -5000, 160 - 2000},
      // A scale of 0 makes the seen width infinite: the layer stays at 0.
      {&wide, CTileLayer::LIMIT, 0.0f, -100, 0},
  };
  // All cases share the two layers, so each one sets mode and scale before the shift. The last
  // case leaves the scale at 0, which is why it is reset to 1 afterwards.
  for (const Case& c : cases) {
    c.layer->SetModes(c.mode, c.mode);
    c.layer->SetScale(c.scale);
    c.layer->SetShiftX(&game, c.shift);
    EXPECT_EQ(c.layer->GetShiftX(), c.expected) << "mode " << c.mode << ", scale " << c.scale << ", shift " << c.shift;
  }
  // The vertical axis takes the screen height: 500 pixels on 240.
  wide.SetScale(1.0f);
  wide.SetModes(CTileLayer::LIMIT, CTileLayer::LIMIT);
  // Five rows of 100-pixel cels give 500 pixels against a 240 screen. The vertical range is
  // therefore -260 to 0, and -400 clamps to -260.
  wide.Resize(125, 5);  // 500 pixels tall
  wide.SetShiftY(&game, -400);
  EXPECT_EQ(wide.GetShiftY(), 240 - 500);
}

// FIXED keeps the shifts as set. Screen to world subtracts the offset and the shift and then
// divides by the scale; world to screen reverses each step in the opposite order.
TEST_F(TileLayerTest, ConversionsWithShiftOffsetAndScale) {
  CTileLayer layer(nullptr, 10, 10);
  layer.SetView(view.get());
  layer.SetModes(CTileLayer::FIXED, CTileLayer::FIXED);
  layer.SetShiftX(&game, -20);
  layer.SetShiftY(&game, 5);
  layer.SetOffsetX(3);
  layer.SetOffsetY(-1);
  layer.SetScale(2.0f);
  int x = 43, y = 24;
  layer.ScreenToWorld(x, y);
  EXPECT_EQ(x, 30);  // (43 - 3 + 20) / 2
  EXPECT_EQ(y, 10);  // (24 + 1 - 5) / 2
  layer.WorldToScreen(x, y);
  EXPECT_EQ(x, 43);
  EXPECT_EQ(y, 24);
  x = 43, y = 24;
  // ScreenToTile passes through the same world point (30, 10) and divides by the 16-pixel cel: 30
  // / 16 gives 1 and 10 / 16 gives 0.
  layer.ScreenToTile(x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);
  // Negative world points lie in negative tiles; ftol truncates toward 0.
  x = -1, y = -17;
  // WorldToTile floors rather than truncates: -1 / 16 gives -1, and -17 / 16 gives -2.
  layer.WorldToTile(x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -2);
  x = 2, y = 3;
  // Tile (2, 3) is world (32, 48). Times scale 2 that is (64, 96); with shift and offset added it
  // becomes (47, 100).
  layer.TileToScreen(x, y);
  EXPECT_EQ(x, 2 * 16 * 2 - 20 + 3);
  EXPECT_EQ(y, 3 * 16 * 2 + 5 - 1);
  x = 0, y = 0;
  layer.SetScale(3.0f);
  layer.SetShiftX(&game, 0);
  layer.SetOffsetX(1);
  layer.ScreenToWorld(x, y);  // (0 - 1) / 3 truncates to 0, (0 + 1 - 5) / 3 to -1
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, -1);
}

// Sums and products that leave the int range are pinned to INT_MAX or INT_MIN instead of wrapping.
// For example, the INT_MAX shift plus the INT_MAX offset plus INT_MAX stays INT_MAX, and tile
// INT_MIN times 16 stays INT_MIN.
TEST_F(TileLayerTest, ConversionsAtTheEdgesOfTheIntRangeSaturate) {
  CTileLayer layer(nullptr, 4, 4);
  layer.SetView(view.get());
  layer.SetModes(CTileLayer::FIXED, CTileLayer::FIXED);
  layer.SetShiftX(&game, INT_MAX);
  layer.SetOffsetX(INT_MAX);
  int x = INT_MAX, y = 0;
  layer.WorldToScreen(x, y);
  EXPECT_EQ(x, INT_MAX);
  x = INT_MIN;
  layer.ScreenToWorld(x, y);
  EXPECT_EQ(x, INT_MIN);
  x = INT_MAX, y = INT_MIN;
  layer.TileToWorld(x, y);
  EXPECT_EQ(x, INT_MAX);
  EXPECT_EQ(y, INT_MIN);
  // A scale of 0 or NaN gives edge values or 0, never a trap.
  layer.SetScale(0.0f);
  x = 5, y = -5;
  layer.ScreenToWorld(x, y);
  // With no Y shift or offset, -5 / 0 is negative infinity, which saturates to INT_MIN.
  EXPECT_EQ(y, INT_MIN);
  layer.SetScale(std::numeric_limits<float>::quiet_NaN());
  x = 5, y = 5;
  // A NaN scale makes both world coordinates NaN, and they come out as tile 0 rather than an
  // undefined conversion.
  layer.ScreenToTile(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// Without a view the cel width is 0. Tile lookups then land on tile 0 instead of dividing by zero,
// pixel reads give 0, and centring leaves a layer of width 0.
TEST_F(TileLayerTest, WithoutAViewEveryPointLiesInTileZero) {
  CTileLayer layer(nullptr, 3, 3);
  layer.SetModes(CTileLayer::REPEAT, CTileLayer::REPEAT);
  EXPECT_EQ(layer.GetCelWidth(), 0);
  int x = -500, y = 1234;
  layer.ScreenToTile(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(layer.GetScreenCell(99, 99), layer.GetCell(0, 0));
  EXPECT_EQ(layer.ReadWorldPixel(3, 3), 0u);
  layer.CenterOnTile(&game, 2, 2);
  EXPECT_EQ(layer.GetWidth(), 0);
}

// Centring sets the shift that would put the point at the screen centre (160, 120) and then
// applies the LIMIT clamp. World x 10 would need a shift of +150, which clamps to 0. World y 1590
// would need -1470, which clamps to 240 - 1600 = -1360.
TEST_F(TileLayerTest, CenteringGoesThroughTheLimitClamp) {
  CTileLayer layer(nullptr, 100, 100);  // 1600 x 1600
  layer.SetView(view.get());
  layer.CenterOnWorld(&game, 800, 800);
  EXPECT_EQ(layer.GetShiftX(), -(800 - 160));
  EXPECT_EQ(layer.GetShiftY(), -(800 - 120));
  layer.CenterOnWorld(&game, 10, 1590);
  EXPECT_EQ(layer.GetShiftX(), 0);
  EXPECT_EQ(layer.GetShiftY(), 240 - 1600);
  // A tile's centre is its corner plus half a cel: 20 * 16 + 8 = 328, and 30 * 16 + 8 = 488.
  layer.CenterOnTile(&game, 20, 30);  // the tile's centre: 328, 488
  EXPECT_EQ(layer.GetShiftX(), -(328 - 160));
  EXPECT_EQ(layer.GetShiftY(), -(488 - 120));
  // Screen (160, 120) already maps to the world point at the centre, so centring on it leaves the
  // shift where it was.
  layer.CenterOnScreen(&game, 160, 120);  // the centre stays
  EXPECT_EQ(layer.GetShiftX(), -(328 - 160));
}

// SetTile silently ignores a call with a loop the view lacks, a base cel past the loop's end, an
// animated current cel out of range, or coordinates off the grid. Each rejected call in the loop
// leaves cell (1, 1) empty.
TEST_F(TileLayerTest, SetTileTakesOnlyWhatTheViewHas) {
  CTileLayer layer(nullptr, 3, 2);
  layer.SetTile(0, 0, 0, 0, 0, false);
  EXPECT_EQ(CellsText(layer), ". . ./. . .") << "no view";
  layer.SetView(view.get());
  layer.SetTile(0, 0, 1, 1, 0, false);
  layer.SetTile(1, 0, 0, 1, 2, true);
  layer.SetTile(2, 1, 0, 2, 7, false);  // the current cel of a still tile is its base
  for (auto [c, r, loop, base, current, animated] :
       {std::tuple{1, 1, 2, 0, 0, false}, {1, 1, -1, 0, 0, false}, {1, 1, 1, 2, 0, false}, {1, 1, 0, -1, 0, false},
        {1, 1, 0, 0, 3, true}, {1, 1, 0, 0, -1, true}, {3, 0, 0, 0, 0, false}, {0, -1, 0, 0, 0, false}})
    layer.SetTile(c, r, loop, base, current, animated);
  // A cell prints its loop and its current cel, with a star when animated. Cell (1, 0) therefore
  // shows 0:2* while its base stays 1, and the still cell (2, 1) shows its base 2, not the 7 it
  // was given.
  EXPECT_EQ(CellsText(layer), "1:1 0:2* ./. . 0:2");
  EXPECT_EQ(layer.GetCell(1, 0)->baseCel, 1);
  // Clearing coordinates off the grid, such as (-1, 0) and (3, 1), changes nothing.
  layer.ClearTile(1, 0);
  layer.ClearTile(-1, 0);
  layer.ClearTile(3, 1);
  EXPECT_EQ(CellsText(layer), "1:1 . ./. . 0:2");
  layer.Clear();
  EXPECT_EQ(CellsText(layer), ". . ./. . .");
}

// With delay 2 the cel advances on the first call and then holds for two frames. The loop of 3
// cels wraps from cel 2 back to 0.
TEST_F(TileLayerTest, TheAnimatedCellSequence) {
  CTileLayer layer(nullptr, 1, 1);
  layer.SetView(view.get());
  layer.SetTile(0, 0, 0, 0, 0, true);
  layer.SetDelay(2);
  layer.SetDelayCounter(0);
  std::vector<int> shown;
  for (int frame = 0; frame < 9; ++frame) {
    layer.Animate();
    shown.push_back(layer.GetCell(0, 0)->currentCel);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 2, 2, 2, 0, 0, 0}));
  // Still tiles stay; delay 0 steps every frame.
  layer.Resize(2, 1);
  layer.SetTile(1, 0, 1, 1, 1, false);
  layer.SetDelay(0);
  layer.SetDelayCounter(0);
  layer.Animate();
  EXPECT_EQ(CellsText(layer), "0:1* 1:1");
}

// Accepting a view adds a reference to it and releases the old one. A refused view, here one with
// mixed cel sizes or one with no loops, leaves the layer on its old view and the new view's count
// untouched. SetView(nullptr) releases the fixture's view, bringing its count back to 1.
TEST_F(TileLayerTest, AViewIsRefusedUnlessItsCelsShareOneSize) {
  CTileLayer layer(nullptr, 2, 1);
  layer.SetView(view.get());
  EXPECT_EQ(view->refCount, 2);
  pzpack::ViewFile mixed = ViewOfLoops({pzpack::MakeLoop({PatternCel(16, 16)}), pzpack::MakeLoop({PatternCel(8, 16)})});
  auto odd = ReadViewBytes(pzpack::WriteView(mixed));
  odd->refCount = 1;
  layer.SetView(odd.get());
  EXPECT_EQ(layer.GetView(), view.get());
  EXPECT_EQ(odd->refCount, 1);
  auto none = ReadViewBytes(pzpack::WriteView(ViewOfLoops({})));
  none->refCount = 1;
  layer.SetView(none.get());
  EXPECT_EQ(layer.GetView(), view.get()) << "a view without loops";
  layer.SetView(nullptr);
  EXPECT_EQ(layer.GetView(), nullptr);
  EXPECT_EQ(layer.GetCelWidth(), 0);
  EXPECT_EQ(view->refCount, 1);
}

// A new view repairs each cell. A loop the view lacks becomes loop 0; a base cel that still fits
// is kept; a current cel past the loop's end falls back to the base. For example, cel 2 is beyond
// the 2-cel loop, so it falls back to base 1.
TEST_F(TileLayerTest, CellsAreRepairedForANewView) {
  auto smaller = TileView({2});
  CTileLayer layer(nullptr, 3, 1);
  layer.SetView(view.get());         // loops of 3 and 2 cels
  layer.SetTile(0, 0, 1, 1, 1, false);  // loop 1, cel 1
  layer.SetTile(1, 0, 0, 1, 2, true);   // loop 0 from cel 1, at cel 2
  layer.SetTile(2, 0, 0, 0, 1, true);
  layer.SetView(smaller.get());
  // Loop 1 is gone: loop 0, whose 2 cels keep cel 1; cel 2 falls back to the base.
  EXPECT_EQ(CellsText(layer), "0:1 0:1* 0:1*");
  // Without a view the cells wait for the next one.
  layer.SetView(nullptr);
  // Clearing the view leaves the cells as they are, so the next view repairs them.
  EXPECT_EQ(CellsText(layer), "0:1 0:1* 0:1*");
}

// In the hollow view loop 0 has 1 cel and loop 1 has none. The cell on loop 1 keeps cel 0 but
// never advances, and Render issues one draw of 2 triangles, a single quad for cell (1, 0).
TEST_F(TileLayerTest, ACellWhoseLoopHasNoCelsIsNeitherAnimatedNorDrawn) {
  // Views outlive the layers that hold them.
  auto hollow = TileView({1, 0});
  auto empty = TileView({0, 0});
  CTileLayer layer(nullptr, 2, 1);
  layer.SetView(view.get());
  layer.SetTile(0, 0, 1, 1, 1, true);
  layer.SetTile(1, 0, 0, 0, 0, false);
  layer.SetView(hollow.get());
  EXPECT_EQ(CellsText(layer), "1:0* 0:0");
  for (int i = 0; i < 5; ++i) layer.Animate();
  EXPECT_EQ(CellsText(layer), "1:0* 0:0");
  layer.Render(&screen);
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_EQ(renderer->draws[0].triangles, 2) << "only the cell of loop 0";
  // A view of loops without any cel has cels of 0 x 0: nothing is drawn.
  layer.SetView(empty.get());
  EXPECT_EQ(layer.GetCelWidth(), 0);
  renderer->draws.clear();
  layer.Render(&screen);
  EXPECT_TRUE(renderer->draws.empty());
  EXPECT_EQ(layer.ReadWorldPixel(0, 0), 0u);
}

// The expected colour is opaque, with the in-cel x (5) in the third byte, y (9) in the second, and
// the cel's blue 17 in the low byte.
TEST_F(TileLayerTest, ReadWorldPixelReadsTheCellsCel) {
  CTileLayer layer(nullptr, 2, 2);
  layer.SetView(view.get());
  layer.SetTile(1, 0, 1, 1, 1, false);  // blue 17
  EXPECT_EQ(layer.ReadWorldPixel(16 + 5, 9), 0xFF000000u | 5u << 16 | 9u << 8 | 17u);
  EXPECT_EQ(layer.ReadWorldPixel(5, 9), 0u) << "an empty cell";
  // World x 40 is column 2, past the 2-column layer, so LIMIT gives no cell.
  EXPECT_EQ(layer.ReadWorldPixel(40, 9), 0u) << "outside a LIMIT layer";
  layer.SetModes(CTileLayer::REPEAT, CTileLayer::REPEAT);
  // World x -11 is column -1 (column 1 repeated); its remainder -11 is
  // negative, which the cel has no pixel for.
  EXPECT_EQ(layer.ReadWorldPixel(-11, 9), 0u);
  // Under REPEAT, x 50 is column 3, which wraps to column 1 with remainder 2, and y 35 is row 2,
  // which wraps to row 0 with remainder 3. That lands in cell (1, 0), the only tile set.
  EXPECT_EQ(layer.ReadWorldPixel(48 + 2, 32 + 3), 0xFF000000u | 2u << 16 | 3u << 8 | 17u);
}

// Resize keeps the cells in the smaller of the old and new column and row counts. Going from 4 x 3
// to 2 x 5 keeps the first two columns of the three rows, and the two new rows start empty.
TEST_F(TileLayerTest, ResizeKeepsTheSharedRegion) {
  CTileLayer layer(nullptr, 4, 3);
  Fill(layer);
  ASSERT_EQ(CellsText(layer), "0:0 0:1 0:2 0:0/0:1 0:2 0:0 0:1/0:2 0:0 0:1 0:2");
  layer.Resize(2, 5);
  EXPECT_EQ(CellsText(layer), "0:0 0:1/0:1 0:2/0:2 0:0/. ./. .");
  // Each size is rejected, whether for a zero or negative side or for too many cells, and a
  // rejected Resize keeps the 2 x 5 grid.
  for (auto [columns, rows] : {std::pair{0, 3}, {3, 0}, {-1, 2}, {1 << 13, 1 << 12}, {INT_MAX, INT_MAX}})
    layer.Resize(columns, rows);
  EXPECT_EQ(layer.GetColumns(), 2);
  EXPECT_EQ(layer.GetRows(), 5);
  EXPECT_TRUE(CTileLayer::IsValidSize(1 << 12, 1 << 12)) << "the largest grid";
  EXPECT_FALSE(CTileLayer::IsValidSize((1 << 12) + 1, 1 << 12));
}

// A constructor given an invalid size makes a 0 x 0 layer that keeps its name. AddLayer instead
// returns nullptr and adds nothing.
TEST_F(TileLayerTest, SizesBeyondTheBoundGiveNoCells) {
  for (auto [columns, rows] : {std::pair{-1, 5}, {5, -1}, {INT_MAX, 2}, {1 << 16, 1 << 16}, {INT_MIN, INT_MIN}}) {
    CTileLayer layer("big", columns, rows);
    EXPECT_EQ(layer.GetColumns(), 0) << columns << " x " << rows;
    EXPECT_EQ(layer.GetRows(), 0);
    EXPECT_EQ(layer.GetCell(0, 0), nullptr);
    EXPECT_STREQ(layer.GetName(), "big");
  }
  CTileLayers set(&game);
  EXPECT_EQ(set.AddLayer("big", 1 << 16, 1 << 16), nullptr);
  EXPECT_EQ(set.AddLayer("neg", -2, 2), nullptr);
  EXPECT_EQ(set.GetCount(), 0);
  // Widths in pixels saturate.
  auto big = TileView({1}, 2048, 1);  // the largest texture of the fixture's renderer
  // 2^20 columns of 2048 pixels make 2^31, one past INT_MAX, so the width saturates.
  CTileLayer wide(nullptr, 1 << 20, 1);
  wide.SetView(big.get());
  EXPECT_EQ(wide.GetWidth(), INT_MAX);
}

// CopyFrom replaces every field of the copy with the source's, including cells, view and scroll,
// except the binding key. Taking the view adds a reference, giving 3 for the fixture, the source
// and the copy.
TEST_F(TileLayerTest, CopyFromTakesEverythingButTheBindingKey) {
  CTileLayer source("source", 4, 3);
  Fill(source);
  source.SetTile(3, 2, 1, 0, 1, true);
  source.SetExtra("{\"a\":1}");
  source.SetModes(CTileLayer::CLAMP, CTileLayer::REPEAT);
  source.SetShiftX(&game, -7);
  source.SetShiftY(&game, 9);
  source.SetOffsetX(11);
  source.SetOffsetY(-12);
  source.SetDelay(4);
  source.SetDelayCounter(3);
  source.SetVisible(false);
  source.SetPriority(99);
  source.SetScale(1.5f);
  source.SetBindingKey(&source);
  CTileLayer copy(nullptr, 1, 1);
  int key = 0;
  copy.SetBindingKey(&key);
  copy.CopyFrom(source);
  EXPECT_STREQ(copy.GetName(), "source");
  EXPECT_EQ(CellsText(copy), CellsText(source));
  EXPECT_EQ(copy.GetView(), view.get());
  EXPECT_EQ(view->refCount, 3);
  EXPECT_STREQ(copy.GetExtra(), "{\"a\":1}");
  EXPECT_EQ(copy.GetModeX(), CTileLayer::CLAMP);
  EXPECT_EQ(copy.GetModeY(), CTileLayer::REPEAT);
  EXPECT_EQ(copy.GetShiftX(), -7);
  EXPECT_EQ(copy.GetShiftY(), 9);
  EXPECT_EQ(copy.GetOffsetX(), 11);
  EXPECT_EQ(copy.GetOffsetY(), -12);
  EXPECT_EQ(copy.GetDelay(), 4);
  EXPECT_EQ(copy.GetDelayCounter(), 3);
  EXPECT_FALSE(copy.IsVisible());
  EXPECT_EQ(copy.GetPriority(), 99);
  EXPECT_EQ(copy.GetScale(), 1.5f);
  EXPECT_EQ(copy.GetBindingKey(), &key);
  // A source without cells leaves none.
  CTileLayer bare(nullptr, 0, 0);
  // Copying from an empty, unnamed, viewless layer clears name, view, extra and cells, so CopyFrom
  // replaces rather than merges.
  copy.CopyFrom(bare);
  EXPECT_EQ(copy.GetCell(0, 0), nullptr);
  EXPECT_EQ(copy.GetName(), nullptr);
  EXPECT_EQ(copy.GetView(), nullptr);
  EXPECT_EQ(copy.GetExtra(), nullptr);
}

// An empty name is stored as no name, while an empty extra text is kept. The view name is read
// from the layer's current view.
TEST_F(TileLayerTest, NamesAndExtraTexts) {
  CTileLayer layer("", 1, 1);
  EXPECT_EQ(layer.GetName(), nullptr);
  layer.SetName("ground");
  EXPECT_STREQ(layer.GetName(), "ground");
  layer.SetName(nullptr);
  EXPECT_EQ(layer.GetName(), nullptr);
  EXPECT_EQ(layer.GetExtra(), nullptr);
  layer.SetExtra("");
  EXPECT_STREQ(layer.GetExtra(), "") << "an empty text is still a text";
  layer.SetExtra(nullptr);
  EXPECT_EQ(layer.GetExtra(), nullptr);
  EXPECT_EQ(layer.GetViewName(), nullptr);
  layer.SetView(view.get());
  EXPECT_STREQ(layer.GetViewName(), "fixture");
}

// AddLayer appends, and the Insert calls place a layer next to an anchor already in the set. The
// result order is first, a, b, c, unnamed. A null name is allowed, and AddEmptyLayer gives a layer
// of 0 columns.
TEST_F(TileLayerTest, TheSetsListOfLayers) {
  CTileLayers set(&game);
  EXPECT_EQ(set.GetGame(), &game);
  CTileLayer* a = set.AddLayer("a", 2, 2);
  CTileLayer* c = set.AddLayer("c", 1, 1);
  CTileLayer* b = set.InsertLayerAfter("b", 1, 1, a);
  CTileLayer* first = set.InsertLayerBefore(nullptr, 1, 1, a);
  CTileLayer* unnamed = set.AddEmptyLayer(nullptr);
  ASSERT_EQ(set.GetCount(), 5);
  EXPECT_EQ(set.GetLayers(), (std::vector<CTileLayer*>{first, a, b, c, unnamed}));
  EXPECT_EQ(set.GetLayer(0), first);
  EXPECT_EQ(set.GetLayer(5), nullptr);
  EXPECT_EQ(set.GetLayer(-1), nullptr);
  EXPECT_EQ(set.FindLayer("b"), b);
  EXPECT_EQ(set.FindLayer("B"), nullptr) << "names match exactly";
  EXPECT_EQ(set.FindLayer(""), nullptr) << "a layer without a name is never found";
  EXPECT_EQ(set.FindLayer(nullptr), nullptr);
  EXPECT_EQ(unnamed->GetColumns(), 0);

  CTileLayer stranger(nullptr, 1, 1);
  // An anchor that is null or not in the set makes both Insert calls return nullptr without adding
  // anything.
  EXPECT_EQ(set.InsertLayerAfter("x", 1, 1, &stranger), nullptr);
  EXPECT_EQ(set.InsertLayerBefore("x", 1, 1, nullptr), nullptr);
  EXPECT_FALSE(set.Contains(&stranger));
  EXPECT_TRUE(set.Contains(b));
  // DeleteLayer returns the count after the call, so a layer outside the set, or null, leaves it
  // at 5.
  EXPECT_EQ(set.DeleteLayer(&stranger), 5) << "a layer not in the set is not deleted";
  EXPECT_EQ(set.DeleteLayer(nullptr), 5);
  EXPECT_EQ(set.DeleteLayer(b), 4);
  EXPECT_FALSE(set.Contains(b));
  EXPECT_EQ(set.FindLayer("b"), nullptr);

  set.SetExtra("{}");
  // DestroyLayers clears the set's extra text along with its layers.
  set.DestroyLayers();
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_EQ(set.GetExtra(), nullptr);
}

// The set's Animate steps each layer with that layer's own delay. The layer with delay 1 advances
// twice in three calls, going 0 to 1 and back to 0 in its loop of 2.
TEST_F(TileLayerTest, TheSetAnimatesAndDropsItsViewReferences) {
  {
    CTileLayers set(&game);
    CTileLayer* one = set.AddLayer(nullptr, 1, 1);
    CTileLayer* two = set.AddLayer(nullptr, 1, 1);
    one->SetView(view.get());
    two->SetView(view.get());
    one->SetTile(0, 0, 0, 0, 0, true);
    two->SetTile(0, 0, 1, 0, 0, true);
    two->SetDelay(1);
    set.Animate();
    set.Animate();
    set.Animate();
    EXPECT_EQ(CellsText(*one), "0:0*") << "three steps of a loop of three";
    EXPECT_EQ(CellsText(*two), "1:0*") << "two steps (every second frame) of a loop of two";
    EXPECT_EQ(view->refCount, 3);
  }
  // Leaving the block destroys the set and its layers, which release both of their references to
  // the view.
  EXPECT_EQ(view->refCount, 1);
}

}  // namespace
