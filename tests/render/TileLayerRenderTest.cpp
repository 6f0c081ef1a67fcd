// Drawing tile layers over a recording renderer: the quads of the visible
// cells, batching by texture page, the edge modes on screen, layers that
// draw nothing, and the layers' place among the frame's bands.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "TileTestSupport.h"
#include "core/CGame.h"
#include "render/CTileLayers.h"

namespace {

class TileLayerRender : public RecordedScreen {
 protected:
  TileLayerRender() {
    Start(320, 240);
    tiles = TileView({3, 2});
  }

  // Draws the layer alone and keeps its draw calls.
  const std::vector<RecordingRenderer::DrawCall>& Draw(CTileLayer& layer) {
    renderer->draws.clear();
    layer.Render(&screen);
    return renderer->draws;
  }
  static int Quads(const std::vector<RecordingRenderer::DrawCall>& draws) {
    int triangles = 0;
    for (const auto& d : draws) triangles += d.triangles;
    return triangles / 2;
  }

  std::unique_ptr<CView> tiles;
  CGame game;  // the layers' screen for their clamp: 320 x 240
};

TEST_F(TileLayerRender, EachVisibleCellIsTwoTrianglesOfItsCel) {
  CTileLayer layer(nullptr, 2, 2);
  layer.SetView(tiles.get());
  layer.SetTile(1, 0, 1, 1, 1, false);
  layer.SetModes(CTileLayer::FIXED, CTileLayer::FIXED);
  layer.SetOffsetX(100);
  layer.SetOffsetY(50);
  layer.SetPriority(7);
  const auto& draws = Draw(layer);
  ASSERT_EQ(draws.size(), 1u);
  const auto& d = draws[0];
  EXPECT_FALSE(d.fan) << "a triangle list";
  EXPECT_EQ(d.triangles, 2);
  const SCel* cel = tiles->GetLoop(1)->GetCel(1);
  EXPECT_EQ(d.texture, cel->texture);
  // Left 116, top 50, 16 wide and high, moved by -0.5 to pixel centres.
  struct Corner {
    float x, y, u, v;
  } expected[6] = {{115.5f, 49.5f, cel->leftU, cel->topV},     {131.5f, 49.5f, cel->rightU, cel->topV},
                   {115.5f, 65.5f, cel->leftU, cel->bottomV},  {131.5f, 49.5f, cel->rightU, cel->topV},
                   {131.5f, 65.5f, cel->rightU, cel->bottomV}, {115.5f, 65.5f, cel->leftU, cel->bottomV}};
  for (int i = 0; i < 6; ++i) {
    const SVertex& v = d.vertices[static_cast<size_t>(i)];
    EXPECT_EQ(v.x, expected[i].x) << i;
    EXPECT_EQ(v.y, expected[i].y) << i;
    EXPECT_EQ(v.u, expected[i].u) << i;
    EXPECT_EQ(v.v, expected[i].v) << i;
    EXPECT_EQ(v.z, CScreen::DepthOfBand(7));
    EXPECT_EQ(v.colour, 0xFFFFFFFFu);
  }
  EXPECT_EQ(d.state.blendMode, 1) << "the view's blend mode";
  EXPECT_FALSE(d.state.filtering);
}

TEST_F(TileLayerRender, TheViewsFilterFlagTurnsFilteringOn) {
  auto filtered = TileView({1}, 16, 16, 1);
  CTileLayer layer(nullptr, 1, 1);
  layer.SetView(filtered.get());
  layer.SetTile(0, 0, 0, 0, 0, false);
  ASSERT_EQ(Draw(layer).size(), 1u);
  EXPECT_TRUE(renderer->draws[0].state.filtering);
}

TEST_F(TileLayerRender, CellsSharingAPageAreOneDrawCall) {
  // Cels of 100 x 100: four share a 256 x 256 page, the fifth opens a second.
  auto big = TileView({5}, 100, 100);
  RenderTexture pageA = big->GetLoop(0)->GetCel(0)->texture, pageB = big->GetLoop(0)->GetCel(4)->texture;
  ASSERT_EQ(big->GetLoop(0)->GetCel(3)->texture, pageA);
  ASSERT_NE(pageB, pageA);
  CTileLayer layer(nullptr, 4, 3);
  layer.SetView(big.get());
  // Rows (cels): 0 1 4 4 / 4 2 3 . / . . . .
  const int cels[3][4] = {{0, 1, 4, 4}, {4, 2, 3, -1}, {-1, -1, -1, -1}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      if (cels[r][c] >= 0) layer.SetTile(c, r, 0, cels[r][c], 0, false);
  const auto& draws = Draw(layer);
  // A run goes on across the end of a row while the page stays.
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].texture, pageA);
  EXPECT_EQ(draws[0].triangles, 4);
  EXPECT_EQ(draws[1].texture, pageB);
  EXPECT_EQ(draws[1].triangles, 6);
  EXPECT_EQ(draws[2].texture, pageA);
  EXPECT_EQ(draws[2].triangles, 4);
}

TEST_F(TileLayerRender, EdgeModesOnTheScreen) {
  struct Case {
    const char* what;
    uint32_t mode;
    int columns, rows, shiftX, expectedQuads;
    float firstLeft;
  } cases[] = {
      // 20 x 15 tiles of 16 cover the screen; a shift of -8 shows 21 columns.
      {"repeat", CTileLayer::REPEAT, 2, 2, -8, 21 * 15, -8.5f},
      {"clamp", CTileLayer::CLAMP, 1, 1, 0, 20 * 15, -0.5f},
      // Shifted right by 40, tiles -3 (from x -8) to 17 cover the screen.
      {"clamp moved right", CTileLayer::CLAMP, 1, 1, 40, 21 * 15, -8.5f},
      {"fixed", CTileLayer::FIXED, 2, 2, 0, 4, -0.5f},
      {"fixed off the left", CTileLayer::FIXED, 4, 1, -40, 2, -8.5f},  // columns 2 and 3
      {"limit", CTileLayer::LIMIT, 30, 2, 0, 20 * 2, -0.5f},
  };
  for (const Case& c : cases) {
    CTileLayer layer(nullptr, c.columns, c.rows);
    layer.SetView(tiles.get());
    for (int r = 0; r < c.rows; ++r)
      for (int col = 0; col < c.columns; ++col) layer.SetTile(col, r, 0, 0, 0, false);
    layer.SetModes(c.mode, c.mode);
    layer.SetShiftX(&game, c.shiftX);
    const auto& draws = Draw(layer);
    EXPECT_EQ(Quads(draws), c.expectedQuads) << c.what;
    ASSERT_FALSE(draws.empty()) << c.what;
    EXPECT_EQ(draws[0].vertices[0].x, c.firstLeft) << c.what;
  }
}

TEST_F(TileLayerRender, ClampStretchesNothingButRepeatsTheEdgeCell) {
  // CLAMP maps every tile beyond the grid to the edge cell: the left half
  // of the screen shows cel 0, the right half cel 1.
  CTileLayer layer(nullptr, 2, 1);
  layer.SetView(tiles.get());
  layer.SetTile(0, 0, 0, 0, 0, false);
  layer.SetTile(1, 0, 0, 1, 0, false);
  layer.SetModes(CTileLayer::CLAMP, CTileLayer::CLAMP);
  layer.SetShiftX(&game, 160 - 16);
  const auto& draws = Draw(layer);
  ASSERT_EQ(draws.size(), 1u) << "both cels on one page";
  const SCel* right = tiles->GetLoop(0)->GetCel(1);
  int rightCel = 0;
  for (size_t i = 0; i < draws[0].vertices.size(); i += 6)
    rightCel += draws[0].vertices[i].u == right->leftU && draws[0].vertices[i].x >= 159.5f;
  EXPECT_EQ(rightCel, 10 * 15);
}

TEST_F(TileLayerRender, AScreenOfTinyTilesIsDrawnInSeveralCalls) {
  CTileLayer layer(nullptr, 1, 1);
  layer.SetView(tiles.get());
  layer.SetTile(0, 0, 0, 0, 0, false);
  layer.SetModes(CTileLayer::REPEAT, CTileLayer::REPEAT);
  layer.SetScale(1.0f / 16);  // a tile per screen pixel
  const auto& draws = Draw(layer);
  EXPECT_EQ(Quads(draws), 320 * 240);
  ASSERT_EQ(draws.size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(draws[i].triangles, 2 * 16384);
  // Far smaller still, a screen of them is too many: the layer is not drawn.
  layer.SetScale(1.0f / 256);
  EXPECT_TRUE(Draw(layer).empty());
}

TEST_F(TileLayerRender, LayersThatDrawNothing) {
  auto sizeless = TileView({1}, 0, 0);
  struct Case {
    const char* what;
    std::function<void(CTileLayer&)> change;
  } cases[] = {
      {"hidden", [](CTileLayer& l) { l.SetVisible(false); }},
      {"no view", [](CTileLayer& l) { l.SetView(nullptr); }},
      {"cels of 0 x 0", [&](CTileLayer& l) { l.SetView(sizeless.get()); }},
      {"scale 0", [](CTileLayer& l) { l.SetScale(0.0f); }},
      {"negative scale", [](CTileLayer& l) { l.SetScale(-1.0f); }},
      {"NaN scale", [](CTileLayer& l) { l.SetScale(std::numeric_limits<float>::quiet_NaN()); }},
      {"infinite scale", [](CTileLayer& l) { l.SetScale(std::numeric_limits<float>::infinity()); }},
      {"off the screen", [](CTileLayer& l) {
         l.SetModes(CTileLayer::FIXED, CTileLayer::FIXED);
         l.SetOffsetX(320 - 16);
       }},
      {"empty cells", [](CTileLayer& l) { l.Clear(); }},
  };
  for (const Case& c : cases) {
    CTileLayer layer(nullptr, 3, 3);
    layer.SetView(tiles.get());
    layer.SetModes(CTileLayer::REPEAT, CTileLayer::REPEAT);
    layer.SetTile(1, 1, 0, 0, 0, false);
    c.change(layer);
    EXPECT_TRUE(Draw(layer).empty()) << c.what;
  }
  CTileLayer none(nullptr, 0, 0);
  none.SetView(tiles.get());
  none.SetModes(CTileLayer::REPEAT, CTileLayer::REPEAT);
  EXPECT_TRUE(Draw(none).empty()) << "REPEAT without cells";
}

class TileLayerBands : public TileLayerRender {
 protected:
  // A layer of one cell showing a cel of its own, so its draw tells which
  // layer it is.
  CTileLayer* Layer(int priority) {
    CTileLayer* layer = set.AddLayer(nullptr, 1, 1);
    layer->SetView(strip.get());
    layer->SetModes(CTileLayer::FIXED, CTileLayer::FIXED);
    layer->SetPriority(priority);
    const int n = static_cast<int>(layerCels.size());
    layer->SetTile(0, 0, 0, n, 0, false);
    layerCels.emplace_back(strip->GetLoop(0)->GetCel(n), "T" + std::to_string(priority));
    return layer;
  }
  void Object(const std::string& name, int priority) {
    const uint32_t marker = 0xFF000000u | static_cast<uint32_t>(objects.size() + 1) << 4;
    objects.push_back(std::make_unique<MarkerCel>(marker, PriorityDepth(priority)));
    objectNames[marker] = name;
    screen.AddObject(objects.back().get());
  }
  // One label per draw: an object's name, or "T<p>" for the layer of priority p.
  std::vector<std::string> Sequence() {
    std::vector<std::string> out;
    for (const auto& d : renderer->draws) {
      std::string label = "?";
      if (!d.texture && objectNames.count(d.vertices[0].colour)) label = objectNames[d.vertices[0].colour];
      for (const auto& [cel, name] : layerCels)
        if (d.texture && d.texture == cel->texture && d.vertices[0].u == cel->leftU && d.vertices[0].v == cel->topV)
          label = name;
      out.push_back(label);
    }
    return out;
  }

  std::unique_ptr<CView> strip = TileView({8});
  CTileLayers set{&game};
  std::vector<std::pair<const SCel*, std::string>> layerCels;
  std::vector<std::unique_ptr<MarkerCel>> objects;
  std::map<uint32_t, std::string> objectNames;
};

TEST_F(TileLayerBands, LayersAreDrawnInTheBandsOfTheirPriorities) {
  Layer(5);
  Layer(0);
  Layer(16);
  Layer(-1);
  Layer(2);
  Layer(17);
  Object("A", 3);  // band 3: bands 1 to 4 before it
  Object("B", 9);  // band 9: bands 5 to 10
  screen.SetTileLayers(&set);
  Frame();
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"T0", "T2", "A", "T5", "B", "T16"}));
  for (const auto& d : renderer->draws) EXPECT_TRUE(d.state.depthTest);
  screen.SetTileLayers(nullptr);
  Frame();
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(TileLayerBands, TheGamesCurrentSetIsAnimatedByEachStep) {
  std::unique_ptr<CTileLayers> made(game.CreateTileLayers());
  EXPECT_EQ(made->GetGame(), &game);
  CTileLayer* layer = made->AddLayer(nullptr, 1, 1);
  layer->SetView(tiles.get());
  layer->SetTile(0, 0, 0, 0, 0, true);
  game.Animate();
  EXPECT_EQ(layer->GetCell(0, 0)->currentCel, 0) << "not the current set";
  game.SetLayers(made.get());
  EXPECT_EQ(game.GetLayers(), made.get());
  game.Animate();
  game.Animate();
  EXPECT_EQ(layer->GetCell(0, 0)->currentCel, 2);
  game.SetLayers(nullptr);
  EXPECT_EQ(game.GetLayers(), nullptr);
}

}  // namespace
