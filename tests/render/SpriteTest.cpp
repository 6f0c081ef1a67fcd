// Sprites in a game started in process: walking along a straight path frame
// by frame, the loop that faces the walking direction, priorities and the
// depth they read back as, the placements and the screen positions and
// depths they give, hit tests, and the walks a sprite cannot make. A frame
// of walking leaves what walking a pixel at a time leaves, for steps small
// and as long as the coordinate range.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/CPicture.h"
#include "render/CScreen.h"
#include "render/CTileLayer.h"
#include "render/CTileLayers.h"
#include "support/RunningGame.h"
#include "support/SpriteFixtures.h"

namespace {

using namespace spritetest;

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.Write("settings.xml", "<settings><game width=\"320\" height=\"240\"/></settings>");
    pzpack::PictureSource picture;
    picture.width = 640;
    picture.height = 480;
    picture.pixels.assign(size_t(640) * 480, 0xFF204060u);
    run.Write("room.PZP", pzpack::WritePicture(picture));
    ASSERT_TRUE(run.Start());
  }
  void TearDown() override {
    DestroyAllSprites(game());
    Release(view);
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  CGame& game() { return run.game(); }
  CSprite* Sprite(int loops = 1) {
    if (!view) view = LoopsView(loops);
    CSprite* sprite = game().CreateSprite();
    sprite->SetView(view);
    return sprite;
  }
  // The depth a sprite at screen height y has in a viewport of height h.
  static float DepthAt(int y, int h) {
    float d = static_cast<float>(y) + 0.3f;
    d = static_cast<float>(h) - d;
    d = d / static_cast<float>(h);
    return d * 0.5f + 0.5f;
  }

  RunningGame run;
  CView* view = nullptr;
};

struct WalkFrame {
  int x;
  size_t pathPoints;
  bool cycling;
  int callbacks;
};

TEST_F(SpriteTest, AWalkOfEightPixelsAtStepFour) {
  CSprite* sprite = Sprite();
  sprite->SetCycling(true);
  const uint32_t arrived = CountingCallback("arrivals");
  ASSERT_TRUE(game().MoveSprite(sprite, 8, 0, arrived));
  // The points 8 and 4 pixels from the start; the goal first.
  EXPECT_EQ(sprite->GetPath(), (WalkPath{{8, 0}, {4, 0}}));

  const WalkFrame frames[] = {
      {4, 2, true, 0},   // walked to the first point, not yet past it
      {8, 1, true, 0},   // on the goal
      {8, 0, false, 1},  // the path ends: cycling off, the callback
      {8, 0, false, 1},  // and nothing more
  };
  for (size_t f = 0; f < std::size(frames); ++f) {
    game().AnimateSprites();
    EXPECT_EQ(sprite->GetX(), frames[f].x) << "frame " << f + 1;
    EXPECT_EQ(sprite->GetY(), 0) << "frame " << f + 1;
    EXPECT_EQ(sprite->GetPath().size(), frames[f].pathPoints) << "frame " << f + 1;
    EXPECT_EQ(sprite->IsCycling(), frames[f].cycling) << "frame " << f + 1;
    EXPECT_EQ(ScriptInt("arrivals"), frames[f].callbacks) << "frame " << f + 1;
  }
  EXPECT_EQ(sprite->GetWalkCallback(), arrived);  // kept until the next walk
}

TEST_F(SpriteTest, OneStepPerTick) {
  CSprite* sprite = Sprite();
  ASSERT_TRUE(sprite->BuildPath(100, 0, game()));
  sprite->Step(0, game());  // a new sprite has already had tick 0
  EXPECT_EQ(sprite->GetX(), 0);
  sprite->Step(7, game());
  sprite->Step(7, game());
  EXPECT_EQ(sprite->GetX(), 4);
  sprite->SetActive(false);
  sprite->Step(8, game());
  EXPECT_EQ(sprite->GetX(), 4);
}

TEST(SpriteLoops, DirectionToLoopTables) {
  const int angles[] = {0,   22,  23,  45,  46,  67,  68,  90,  91,  112, 113, 135, 136, 157, 158,
                        180, 202, 203, 225, 226, 247, 248, 270, 271, 292, 293, 315, 316, 337, 338, 359};
  struct Table {
    int loops;
    std::vector<int> expected;
  };
  const Table tables[] = {
      {1, std::vector<int>(std::size(angles), 0)},
      {2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {4, {0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0}},
      {8, {0, 0, 4, 4, 4, 4, 2, 2, 2, 2, 5, 5, 5, 5, 1, 1, 1, 7, 7, 7, 7, 3, 3, 3, 3, 6, 6, 6, 6, 0, 0}},
      {3, std::vector<int>(std::size(angles), 0)},
  };
  for (const Table& table : tables)
    for (size_t i = 0; i < std::size(angles); ++i)
      EXPECT_EQ(CSprite::LoopForDirection(angles[i], table.loops), table.expected[i])
          << table.loops << " loops at " << angles[i] << " degrees";
}

TEST_F(SpriteTest, WalkingTurnsTheLoopUnlessTheScriptChoseIt) {
  struct Case {
    int tx, ty;
    int direction;
    int loop;
  };
  const Case cases[] = {
      {100, 200, 90, 2},   // down
      {200, 100, 0, 0},    // right
      {100, 0, 270, 3},    // up
      {0, 200, 135, 2},    // down and left: the last degree of loop 2
      {0, 150, 153, 1},    // more left than down
      {200, 200, 45, 0},   // exactly 45 degrees lies outside loop 2's range
  };
  for (const Case& c : cases) {
    CSprite* sprite = Sprite(4);
    sprite->SetPosition(100, 100);
    // A planned path ends with the sprite's own position.
    sprite->GetPath() = {{c.tx, c.ty}, {100, 100}};
    sprite->SaveSegmentStart();
    game().AnimateSprites();
    EXPECT_EQ(sprite->GetDirection(), c.direction) << c.tx << ", " << c.ty;
    EXPECT_EQ(sprite->GetLoop(), c.loop) << c.tx << ", " << c.ty;
  }
  // Loop 1 fixed by the script stays; -1 hands it back.
  CSprite* sprite = Sprite(4);
  sprite->SetLoop(1);
  sprite->GetPath() = {{0, 100}, {0, 0}};
  game().AnimateSprites();
  EXPECT_EQ(sprite->GetDirection(), 90);
  EXPECT_EQ(sprite->GetLoop(), 1);
  sprite->SetLoop(-1);
  game().AnimateSprites();
  EXPECT_EQ(sprite->GetLoop(), 2);
}

TEST_F(SpriteTest, PrioritiesReadBackThroughTheirDepth) {
  // Even priorities come back one lower: 1 - p / 30 is not exact as a float.
  const int readBack[16] = {0, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15};
  CSprite* sprite = Sprite();
  for (int p = 0; p < 16; ++p) {
    sprite->SetPriority(p);
    EXPECT_EQ(sprite->GetDepthValue(), static_cast<float>(1.0 - p / 30.0)) << p;
    EXPECT_EQ(sprite->GetPriority(), readBack[p]) << p;
  }
  sprite->SetPriority(10);
  EXPECT_EQ(sprite->GetDepthValue(), 0.6666667f);
  EXPECT_EQ(sprite->GetPriority(), 9);
  sprite->SetPriority(20);  // not range-checked: nearer than every band
  EXPECT_LT(sprite->GetDepthValue(), 0.5f);
  sprite->SetPriority(PRIORITY_TOPMOST);
  EXPECT_TRUE(sprite->IsTopmost());
  EXPECT_EQ(sprite->GetPriority(), 15);
  // Automatic: from the screen height in a viewport of the screen's 240.
  sprite->SetPriority(PRIORITY_AUTO);
  EXPECT_FALSE(sprite->IsTopmost());
  EXPECT_FALSE(sprite->IsDepthFixed());
  sprite->SetPosition(10, 120);
  EXPECT_EQ(sprite->GetPriority(), 7);
  EXPECT_EQ(sprite->GetDepthValue(), DepthAt(120, 240));
  sprite->SetY(0);
  EXPECT_EQ(sprite->GetPriority(), 0);
  sprite->SetY(239);
  EXPECT_EQ(sprite->GetPriority(), 14);
}

TEST_F(SpriteTest, PlacementsGiveScreenPositionsAndDepths) {
  // The room is 640 x 480 shown at 320 x 240 from (10, 20); sprites take
  // their depth from a priority viewport of 200.
  game().SetBackdrop("room");
  game().SetBackdropDimensions(320, 0);
  game().SetBackdropOffset(10, 20);
  game().SetPriorityViewportHeight(200);
  CTileLayers* layers = game().CreateTileLayers();
  CTileLayer* layer = layers->AddLayer("floor", 4, 4);
  layer->SetModes(CTileLayer::FIXED, CTileLayer::FIXED);
  layer->SetScale(2.0f);
  layer->SetOffsetX(5);
  layer->SetOffsetY(6);
  layer->SetShiftX(&game(), -10);

  CSprite* screen = Sprite();
  screen->SetPosition(100, 120);
  CSprite* backdrop = Sprite();
  backdrop->SetPlacement(PLACEMENT_BACKDROP);
  backdrop->SetPosition(100, 120);
  CSprite* tiled = Sprite();
  tiled->SetLayerPlacement(layer);
  tiled->SetPosition(30, 40);
  CSprite* child = Sprite();
  ASSERT_TRUE(child->SetParentPlacement(backdrop));
  child->SetPosition(-3, 4);
  CSprite* grandchild = Sprite();
  ASSERT_TRUE(grandchild->SetParentPlacement(child));
  grandchild->SetPosition(1, 1);

  struct Case {
    const char* name;
    CSprite* sprite;
    SpritePlacement placement;
    int x, y;
    int depthY;  // the screen height its depth comes from
  };
  const Case cases[] = {
      {"screen", screen, PLACEMENT_SCREEN, 100, 120, 120},
      {"backdrop", backdrop, PLACEMENT_BACKDROP, 60, 80, 80},
      {"tile layer", tiled, PLACEMENT_TILE_LAYER, 55, 86, 86},
      {"child", child, PLACEMENT_PARENT, 57, 84, 80},
      {"grandchild", grandchild, PLACEMENT_PARENT, 58, 85, 80},
  };
  backdrop->UpdateDepth();
  for (const Case& c : cases) {
    c.sprite->UpdateDepth();
    int x, y;
    float depth;
    c.sprite->GetScreenPos(x, y, depth);
    EXPECT_EQ(c.sprite->GetPlacement(), c.placement) << c.name;
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
    EXPECT_EQ(depth, DepthAt(c.depthY, 200)) << c.name;
    EXPECT_EQ(c.sprite->GetPriority(), static_cast<int>((1.0 - double(DepthAt(c.depthY, 200))) * 30.0)) << c.name;
  }
  // A child reports the root's priority and keeps its depth.
  backdrop->SetPriority(3);
  EXPECT_EQ(grandchild->GetPriority(), 3);
  grandchild->SetPriority(12);  // ignored: the parent's depth stays
  game().AnimateSprites();
  EXPECT_EQ(grandchild->GetDepthValue(), CScreen::DepthOfBand(3));

  // Back on the screen it keeps that depth until its priority is automatic.
  grandchild->SetPlacement(PLACEMENT_SCREEN);
  grandchild->UpdateDepth();
  EXPECT_EQ(grandchild->GetDepthValue(), CScreen::DepthOfBand(3));
  grandchild->SetPriority(PRIORITY_AUTO);
  EXPECT_EQ(grandchild->GetDepthValue(), DepthAt(1, 200));

  // The tile layer's placement needs the layer.
  tiled->SetLayerPlacement(nullptr);
  EXPECT_EQ(tiled->GetPlacement(), PLACEMENT_SCREEN);
  game().DestroyLayers(layers);
}

TEST_F(SpriteTest, PlacementsThatWouldLoopAreRefused) {
  CSprite* a = Sprite();
  CSprite* b = Sprite();
  CSprite* c = Sprite();
  EXPECT_FALSE(a->SetParentPlacement(a));
  EXPECT_EQ(a->GetPlacement(), PLACEMENT_SCREEN);
  ASSERT_TRUE(b->SetParentPlacement(a));
  ASSERT_TRUE(c->SetParentPlacement(b));
  a->SetPlacement(PLACEMENT_BACKDROP);
  EXPECT_FALSE(a->SetParentPlacement(c));  // c stands on b, which stands on a
  EXPECT_EQ(a->GetPlacement(), PLACEMENT_BACKDROP);
  EXPECT_EQ(a->GetParentSprite(), nullptr);
  // A chain that does not come back to the sprite is fine; the old one goes.
  EXPECT_TRUE(c->SetParentPlacement(a));
  EXPECT_TRUE(b->SetParentPlacement(c));
  EXPECT_EQ(b->GetParentSprite(), c);
  EXPECT_TRUE(b->SetParentPlacement(nullptr));
  EXPECT_EQ(b->GetPlacement(), PLACEMENT_SCREEN);
}

TEST_F(SpriteTest, AViewportWithoutHeightPutsSpritesAtTheNearEnd) {
  game().SetPriorityViewportHeight(0);
  CSprite* sprite = Sprite();
  sprite->SetPosition(5, 100);
  EXPECT_EQ(sprite->GetPriority(), 15);
  EXPECT_EQ(sprite->GetDepthValue(), 0.5f);
}

TEST_F(SpriteTest, HitTests) {
  // 4 x 2 cels: the right column of loop 0 is clear; loop 1 mirrors loop 0.
  pzpack::ViewFile file;
  file.loops.push_back(pzpack::MakeLoop({SolidCel(4, 2, 0xFFFF0000u, "xxx.xxx.")}));
  file.loops.push_back(pzpack::MakeMirrorLoop(0));
  view = ReadView(file);
  CSprite* sprite = Sprite();
  sprite->SetXAlignment(0);
  sprite->SetYAlignment(0);
  sprite->SetPosition(10, 20);

  struct Case {
    int loop;
    bool pixelPerfect;
    float scale;
    int x, y;
    bool hit;
  };
  const Case cases[] = {
      {0, false, 1.0f, 10, 20, true},   {0, false, 1.0f, 13, 21, true},  // the clear column still counts
      {0, false, 1.0f, 14, 20, false},  {0, false, 1.0f, 9, 20, false},  {0, false, 1.0f, 10, 22, false},
      {0, true, 1.0f, 12, 20, true},    {0, true, 1.0f, 13, 20, false},  // its pixels are clear
      {1, true, 1.0f, 13, 20, true},    // mirrored, the source's first column is there
      {1, true, 1.0f, 10, 20, false},   // and its clear column on the left
      {0, false, 2.0f, 17, 23, true},   {0, false, 2.0f, 18, 20, false},
      {0, true, 2.0f, 15, 20, true},    {0, true, 2.0f, 16, 20, false},
      {0, false, 0.0f, 10, 20, false},  // shrunk to nothing
  };
  for (const Case& c : cases) {
    sprite->SetLoop(c.loop);
    sprite->SetPixelPerfect(c.pixelPerfect);
    sprite->SetScale(c.scale);
    EXPECT_EQ(sprite->HitTest(c.x, c.y), c.hit)
        << "loop " << c.loop << (c.pixelPerfect ? " pixel perfect" : "") << " scale " << c.scale << " at " << c.x
        << ", " << c.y;
  }
  sprite->SetScale(1.0f);
  sprite->visible = false;
  EXPECT_FALSE(sprite->HitTest(10, 20));
  sprite->visible = true;
  sprite->SetView(nullptr);
  EXPECT_FALSE(sprite->HitTest(10, 20));
}

TEST_F(SpriteTest, WalksASpriteCannotMake) {
  CSprite* sprite = Sprite();
  sprite->SetPosition(10, 10);
  EXPECT_FALSE(sprite->BuildPath(10, 10, game()));  // no length
  for (int step : {0, -4}) {
    sprite->SetStep(step);
    EXPECT_FALSE(sprite->BuildPath(50, 10, game())) << step;
    EXPECT_FALSE(sprite->IsWalking());
  }
  // A path far too long for its step is refused rather than allocated.
  sprite->SetStep(1);
  EXPECT_FALSE(sprite->BuildPath(2000000000, 2000000000, game()));
  EXPECT_FALSE(sprite->BuildPath(10 + (1 << 20) + 1, 10, game()));
  ASSERT_TRUE(sprite->BuildPath(10 + (1 << 20), 10, game()));
  EXPECT_EQ(sprite->GetPath().size(), size_t{1} << 20);

  // A walk whose step drops to 0 ends at the next frame, without its callback.
  sprite->SetStep(4);
  const uint32_t arrived = CountingCallback("arrivals");
  ASSERT_TRUE(game().MoveSprite(sprite, 50, 10, arrived));
  game().AnimateSprites();
  EXPECT_EQ(sprite->GetX(), 14);
  sprite->SetStep(0);
  game().AnimateSprites();
  EXPECT_FALSE(sprite->IsWalking());
  EXPECT_EQ(sprite->GetX(), 14);
  EXPECT_EQ(ScriptInt("arrivals"), 0);
}

TEST_F(SpriteTest, ASpriteMovedOffItsSegmentWalksOnFromWhereItStands) {
  // The waypoint is where the segment began while the sprite stands
  // elsewhere: the segment starts again from the sprite.
  CSprite* sprite = Sprite();
  sprite->SetPosition(5, 5);
  sprite->GetPath() = {{5, 5}};
  sprite->SaveSegmentStart();
  sprite->SetPosition(0, 0);
  game().AnimateSprites();
  EXPECT_EQ(sprite->GetX(), 4);
  EXPECT_EQ(sprite->GetY(), 4);
  EXPECT_EQ(sprite->GetDirection(), 45);
  game().AnimateSprites();
  game().AnimateSprites();
  EXPECT_FALSE(sprite->IsWalking());
  EXPECT_EQ(sprite->GetX(), 5);
  EXPECT_EQ(sprite->GetY(), 5);
}

// A frame of walking as the rule gives it, one pixel a loop turn, for a
// sprite placed on the screen: the state the sprite's own step must leave.
struct PixelWalk {
  int64_t x, y;
  WalkPath path;
  SWalkPoint start, waypoint;
  int direction;

  static int DirectionOf(SWalkPoint from, SWalkPoint to) {
    const float radians = std::atan2(float(to.y - from.y), float(to.x - from.x));
    const int degrees = int(std::trunc(double(radians) * 57.295780181884766));
    return degrees < 0 ? degrees + 360 : degrees;
  }
  SWalkPoint Next(CGame& game) const {
    SWalkPoint p = path.back();
    game.BackdropToScreen(p.x, p.y);
    return p;
  }
  void Frame(int step, CGame& game) {
    if (path.empty()) return;
    waypoint = Next(game);
    for (int i = 0; i < step; ++i) {
      if (x == waypoint.x && y == waypoint.y) {
        path.pop_back();
        if (path.empty()) break;
        start = {int(x), int(y)};
        waypoint = Next(game);
        if (x == waypoint.x && y == waypoint.y) {
          path.pop_back();
          break;
        }
        direction = DirectionOf(start, waypoint);
      } else if (start == waypoint) {
        start = {int(x), int(y)};
        direction = DirectionOf(start, waypoint);
      }
      const int64_t dx = int64_t{waypoint.x} - start.x, dy = int64_t{waypoint.y} - start.y;
      if (std::llabs(dx) > std::llabs(dy)) {
        x += waypoint.x > start.x ? 1 : -1;
        y = (x - start.x) * dy / dx + start.y;
      } else {
        y += waypoint.y > start.y ? 1 : -1;
        x = (y - start.y) * dx / dy + start.x;
      }
    }
  }
};

TEST_F(SpriteTest, EachFrameOfAWalkIsWhatWalkingAPixelAtATimeGives) {
  struct Case {
    const char* what;
    SWalkPoint from;       // where the segment starts
    SWalkPoint at;         // where the sprite stands
    SWalkPoint target;     // a straight move there, unless a path is given
    WalkPath path;         // goal first
    bool scaledBackdrop;   // a screen sprite over a backdrop shown at half size
  };
  const Case cases[] = {
      {"along x", {0, 0}, {0, 0}, {8, 0}, {}, false},
      {"shallow back and down", {0, 0}, {0, 0}, {-13, 5}, {}, false},
      {"steep back and up", {3, 4}, {3, 4}, {-20, -31}, {}, false},
      {"diagonal", {0, 0}, {0, 0}, {7, 7}, {}, false},
      {"nearly up", {0, 0}, {0, 0}, {1, -17}, {}, false},
      {"up", {5, 5}, {5, 5}, {5, -9}, {}, false},
      {"corners", {0, 0}, {0, 0}, {}, {{20, 5}, {10, 10}, {10, 0}}, false},
      {"points repeated", {0, 0}, {0, 0}, {}, {{6, 6}, {6, 6}, {3, 3}, {3, 3}}, false},
      {"a first point where it stands", {0, 0}, {0, 0}, {}, {{9, 2}, {0, 0}}, false},
      {"moved off the segment", {0, 0}, {3, 5}, {}, {{12, 0}, {4, 1}}, false},
      {"moved level with the waypoint", {0, 0}, {12, 3}, {}, {{12, 0}}, false},
      {"moved past the waypoint", {0, 0}, {15, -1}, {}, {{12, 0}}, false},
      {"a segment without length left", {5, 5}, {0, 0}, {}, {{5, 5}}, false},
      {"a scaled backdrop", {0, 0}, {0, 0}, {31, -17}, {}, true},
      {"a path on a scaled backdrop", {4, 4}, {4, 4}, {}, {{61, 35}, {20, 7}, {13, 13}}, true},
  };
  const int steps[] = {1, 2, 3, 4, 5, 7, 11, 50, 1000};
  for (const Case& c : cases) {
    game().SetBackdrop(c.scaledBackdrop ? "room" : nullptr);
    if (c.scaledBackdrop) {
      game().SetBackdropDimensions(320, 240);
      game().SetBackdropOffset(3, -2);
    }
    for (int step : steps) {
      const std::string what = std::string(c.what) + " at step " + std::to_string(step);
      CSprite* sprite = Sprite();
      sprite->SetStep(step);
      sprite->SetPosition(c.from.x, c.from.y);
      if (c.path.empty()) {
        ASSERT_TRUE(sprite->BuildPath(c.target.x, c.target.y, game())) << what;
      } else {
        sprite->GetPath() = c.path;
        sprite->SaveSegmentStart();
      }
      sprite->SetPosition(c.at.x, c.at.y);
      PixelWalk expected{c.at.x, c.at.y, sprite->GetPath(), sprite->GetSegmentStart(), sprite->GetWaypoint(),
                         sprite->GetDirection()};
      for (uint32_t frame = 1; frame <= 40 && sprite->IsWalking(); ++frame) {
        sprite->Step(frame, game());
        expected.Frame(step, game());
        ASSERT_EQ(sprite->GetX(), expected.x) << what << ", frame " << frame;
        ASSERT_EQ(sprite->GetY(), expected.y) << what << ", frame " << frame;
        ASSERT_EQ(sprite->GetPath(), expected.path) << what << ", frame " << frame;
        ASSERT_EQ(sprite->GetSegmentStart(), expected.start) << what << ", frame " << frame;
        ASSERT_EQ(sprite->GetWaypoint(), expected.waypoint) << what << ", frame " << frame;
        ASSERT_EQ(sprite->GetDirection(), expected.direction) << what << ", frame " << frame;
      }
      game().DestroySprite(sprite);
    }
  }
}

TEST_F(SpriteTest, AStepAsLongAsTheRangeWalksAsAShortOneWould) {
  // The pixels a frame walks, a whole segment at once: each frame ends where
  // the pixel-at-a-time walk would, and the walk ends as any other does.
  struct Case {
    SWalkPoint from, to;
    std::vector<SWalkPoint> frames;  // where each frame leaves the sprite until it arrives
  };
  const Case cases[] = {
      // The two points 2^31 - 2 pixels apart, as one step: on the goal after
      // the first frame, the walk ending with the second.
      {{0, 0}, {INT_MAX, -INT_MAX}, {{INT_MAX, -INT_MAX}, {INT_MAX, -INT_MAX}}},
      // The points INT_MIN + 1, 0 and the goal: each frame one pixel short
      // of the next point, the last one meeting the goal and ending there.
      {{INT_MIN, 0}, {INT_MAX, 0}, {{-1, 0}, {INT_MAX - 1, 0}, {INT_MAX, 0}}},
      {{0, INT_MIN}, {0, INT_MAX}, {{0, -1}, {0, INT_MAX - 1}, {0, INT_MAX}}},
      {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {{0, 0}, {INT_MIN + 1, INT_MIN + 1}, {INT_MIN, INT_MIN}}},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.from.x) + ", " + std::to_string(c.from.y) + " to " +
                             std::to_string(c.to.x) + ", " + std::to_string(c.to.y);
    CSprite* sprite = Sprite();
    sprite->SetStep(INT_MAX);
    sprite->SetPosition(c.from.x, c.from.y);
    sprite->SetCycling(true);
    ASSERT_TRUE(game().MoveSprite(sprite, c.to.x, c.to.y, CountingCallback("arrivals"))) << what;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      game().AnimateSprites();
      const bool last = f + 1 == c.frames.size();
      EXPECT_EQ(sprite->GetX(), c.frames[f].x) << what << ", frame " << f + 1;
      EXPECT_EQ(sprite->GetY(), c.frames[f].y) << what << ", frame " << f + 1;
      EXPECT_EQ(sprite->IsWalking(), !last) << what << ", frame " << f + 1;
      EXPECT_EQ(sprite->IsCycling(), !last) << what << ", frame " << f + 1;
      EXPECT_EQ(ScriptInt("arrivals"), last ? 1 : 0) << what << ", frame " << f + 1;
    }
    game().DestroySprite(sprite);
  }
}

}  // namespace
