// The game's walk planner and scene queries with sprites: where a sprite may
// stand, the rings of targets around one it cannot reach (checked against
// the plain search through the path finder for every target), the start it
// walks from, straight moves, targets at the ends of the coordinate range,
// and the hotspot under a point with sprites in front of or behind the
// backdrop's hotspots.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "render/CWalkMap.h"
#include "support/RunningGame.h"
#include "support/SpriteFixtures.h"

namespace {

using namespace spritetest;

constexpr int kWidth = 100, kHeight = 80;

std::vector<uint8_t> Room(const pzpack::MaskValues& walk, const pzpack::MaskValues* hotspots = nullptr,
                          const pzpack::MaskValues* depth = nullptr) {
  pzpack::PictureSource picture;
  picture.width = kWidth;
  picture.height = kHeight;
  picture.pixels.assign(size_t(kWidth) * kHeight, 0xFF305070u);
  picture.walk = walk;
  if (hotspots) {
    picture.hotspots = *hotspots;
    picture.hotspotNames = {{1, "door"}};
  }
  if (depth) picture.depth = *depth;
  return pzpack::WritePicture(picture);
}

// Walkable (1) except where blocked says.
template <class Blocked>
pzpack::MaskValues WalkMask(Blocked blocked) {
  return Mask(kWidth, kHeight, [&](int x, int y) { return blocked(x, y) ? 0 : 1; });
}

class GameWalking : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ring test's bar: x 50, y 50 to 52.
    run.Write("bar.PZP", Room(WalkMask([](int x, int y) { return x == 50 && y >= 50 && y <= 52; })));
    // A diagonal wall of single cells: no edge crosses it, a line may.
    run.Write("diagonal.PZP", Room(WalkMask([](int x, int y) { return x == y; })));
    // A river from top to bottom.
    run.Write("river.PZP", Room(WalkMask([](int x, int) { return x >= 45 && x < 55; })));
    // A closed box at x 70 to 76, y 5 to 12, off every ray of the rings
    // around (50, 40).
    run.Write("box.PZP", Room(WalkMask([](int x, int y) {
      return (x == 69 || x == 77) && y >= 4 && y <= 13 ? true : (y == 4 || y == 13) && x >= 69 && x <= 77;
    })));
    // Blocked squares (10, 10) and (10, 11), open (11, 10).
    run.Write("corner.PZP", Room(WalkMask([](int x, int y) { return x == 10 && (y == 10 || y == 11); })));
    // Random walls across, down and diagonal, for the comparison with the
    // plain search.
    std::mt19937 random(12345);
    for (int i = 0; i < 4; ++i) {
      std::vector<bool> blocked(size_t(kWidth) * kHeight, false);
      for (int w = 0; w < 14; ++w) {
        const int x = int(random() % kWidth), y = int(random() % kHeight), length = 5 + int(random() % 40);
        for (int t = 0; t < length; ++t) {
          const int bx = w % 3 == 1 ? x : x + t, by = w % 3 == 0 ? y : y + t;
          if (bx < kWidth && by < kHeight) blocked[size_t(by) * kWidth + bx] = true;
        }
      }
      run.Write("random" + std::to_string(i) + ".PZP",
                Room(WalkMask([&](int x, int y) { return bool(blocked[size_t(y) * kWidth + x]); })));
    }
    ASSERT_TRUE(run.Start());
    view = LoopsView(1);
  }
  void TearDown() override {
    DestroyAllSprites(game());
    Release(view);
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  CGame& game() { return run.game(); }
  CSprite* Sprite(int x, int y) {
    CSprite* sprite = game().CreateSprite();
    sprite->SetView(view);
    sprite->SetPosition(x, y);
    return sprite;
  }

  // What the walk planner must give: the target, then the rings around it,
  // each tried with the path finder from the start until one is reached.
  bool PlainWalk(const CSprite& sprite, SWalkPoint start, SWalkPoint target, WalkPath& path) {
    CWalkMap* map = game().GetWalkMap();
    map->SetConstraint(sprite.GetWalkOperator(), uint16_t(sprite.GetWalkValue()));
    auto tryTarget = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < kWidth && y < kHeight && map->FindPath(start, {x, y}, path);
    };
    if (tryTarget(target.x, target.y)) return true;
    for (int r = 0; r < 100; ++r) {
      const int X = target.x, Y = target.y;
      const int ring[9][2] = {{X, Y + 2 * r}, {X, Y + 2 * r + 1}, {X, Y - r},     {X - r, Y},     {X + r, Y},
                              {X - r, Y - r}, {X + r, Y - r},     {X + r, Y + r}, {X - r, Y + r}};
      for (const auto& p : ring)
        if (tryTarget(p[0], p[1])) return true;
    }
    return false;
  }

  RunningGame run;
  CView* view = nullptr;
};

TEST_F(GameWalking, AnUnreachableTargetGivesTheFirstReachablePointOfTheRings) {
  game().SetBackdrop("bar");
  CSprite* sprite = Sprite(10, 10);
  const uint32_t callback = CountingCallback("arrived");
  ASSERT_TRUE(game().WalkTo(sprite, 50, 50, callback));
  // (50, 50) and (50, 51) are blocked, then ring 1 tries (50, 52), blocked,
  // and (50, 53) before (50, 49), which is nearer.
  EXPECT_EQ(sprite->GetPath(), (WalkPath{{50, 53}, {10, 10}}));
  EXPECT_TRUE(sprite->IsCycling());
  EXPECT_EQ(sprite->GetWalkCallback(), callback);
  for (int frame = 0; frame < 100 && sprite->IsWalking(); ++frame) game().AnimateSprites();
  EXPECT_EQ(sprite->GetX(), 50);
  EXPECT_EQ(sprite->GetY(), 53);
  EXPECT_EQ(ScriptInt("arrived"), 1);
}

TEST_F(GameWalking, TheRingsGiveWhatThePlainSearchGives) {
  struct Case {
    const char* room;
    SWalkPoint start, target;
  };
  std::vector<Case> cases = {
      {"diagonal", {20, 5}, {12, 12}},   // (12, 13) lies across the wall but in sight
      {"diagonal", {60, 2}, {30, 30}},   // only points in sight across the wall
      {"river", {10, 40}, {80, 40}},     // the rings reach across the river
      {"box", {73, 8}, {50, 40}},        // no ring reaches into the box
      {"box", {10, 10}, {73, 8}},        // none reaches out of it
      {"river", {10, 40}, {50, 40}},     // the near bank
      {"bar", {10, 10}, {50, 51}},
  };
  std::mt19937 random(99);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 6; ++k)
      cases.push_back({i == 0 ? "random0" : i == 1 ? "random1" : i == 2 ? "random2" : "random3",
                       {int(random() % kWidth), int(random() % kHeight)},
                       {int(random() % (kWidth + 20)) - 10, int(random() % (kHeight + 20)) - 10}});
  int reached = 0, walkable = 0;
  for (const Case& c : cases) {
    game().SetBackdrop(c.room);
    CSprite* sprite = Sprite(c.start.x, c.start.y);
    if (!game().AllowedAt(sprite, c.start.x, c.start.y)) {
      game().DestroySprite(sprite);
      continue;
    }
    ++walkable;
    WalkPath expected;
    const bool plain = PlainWalk(*sprite, c.start, c.target, expected);
    const bool planned = game().WalkTo(sprite, c.target.x, c.target.y, 0);
    EXPECT_EQ(planned, plain) << c.room << " from " << c.start.x << ", " << c.start.y << " to " << c.target.x << ", "
                              << c.target.y;
    EXPECT_EQ(sprite->GetPath(), expected) << c.room << " from " << c.start.x << ", " << c.start.y << " to "
                                           << c.target.x << ", " << c.target.y;
    reached += planned;
    game().DestroySprite(sprite);
  }
  EXPECT_GT(walkable, 20);
  EXPECT_GT(reached, 10);
  EXPECT_LT(reached, walkable);  // some walks fail
}

TEST_F(GameWalking, TheStartIsAPointThatMapsOntoTheSprite) {
  game().SetBackdrop("corner");
  CSprite* sprite = Sprite(10, 10);
  const uint32_t old = CountingCallback("old");
  sprite->SetWalkCallback(old);
  // At its natural size only (10, 10) maps onto the sprite, and it is blocked.
  EXPECT_FALSE(game().WalkTo(sprite, 40, 40, CountingCallback("fresh")));
  EXPECT_EQ(sprite->GetWalkCallback(), old);
  EXPECT_FALSE(sprite->IsWalking());

  // Shown at half size, screen (5, 5) is backdrop (10, 10) and (10, 11),
  // (11, 10) and (11, 11): the first open one in column order starts it.
  game().SetBackdropDimensions(kWidth / 2, kHeight / 2);
  sprite->SetPosition(5, 5);
  ASSERT_TRUE(game().WalkTo(sprite, 20, 20, 0));
  ASSERT_FALSE(sprite->GetPath().empty());
  EXPECT_EQ(sprite->GetPath().back(), (SWalkPoint{11, 10}));
  EXPECT_EQ(sprite->GetPath().front(), (SWalkPoint{40, 40}));
}

TEST_F(GameWalking, WhereASpriteMayStand) {
  CSprite* sprite = Sprite(0, 0);
  // Without a backdrop: the screen's size, and no mask (value 0).
  EXPECT_FALSE(game().AllowedAt(sprite, 10, 10));
  sprite->SetWalkConstraint(WALKOP_EQUAL, 0);
  EXPECT_TRUE(game().AllowedAt(sprite, 10, 10));
  EXPECT_TRUE(game().AllowedAt(sprite, game().GetWidth() - 1, game().GetHeight() - 1));
  EXPECT_FALSE(game().AllowedAt(sprite, game().GetWidth(), 0));
  EXPECT_FALSE(game().AllowedAt(sprite, -1, 0));
  // A walk without a mask goes straight.
  ASSERT_TRUE(game().WalkTo(sprite, 30, 40, 0));
  EXPECT_EQ(sprite->GetPath(), (WalkPath{{30, 40}, {0, 0}}));

  game().SetBackdrop("river");
  sprite->SetWalkConstraint(WALKOP_NOT, 0);
  EXPECT_TRUE(game().AllowedAt(sprite, 44, 0));
  EXPECT_FALSE(game().AllowedAt(sprite, 45, 0));
  EXPECT_FALSE(game().AllowedAt(sprite, kWidth, 0));
  EXPECT_FALSE(game().AllowedAt(sprite, 0, kHeight));
  // The constraint's value is taken as 16 bits.
  sprite->SetWalkConstraint(WALKOP_EQUAL, 0x10001);
  EXPECT_TRUE(game().AllowedAt(sprite, 44, 0));
}

TEST_F(GameWalking, AMoveThatCannotBeMadeCallsItsCallbackAtOnce) {
  CSprite* sprite = Sprite(12, 34);
  EXPECT_FALSE(game().MoveSprite(sprite, 12, 34, CountingCallback("here")));
  EXPECT_EQ(ScriptInt("here"), 1);
  sprite->SetStep(0);
  EXPECT_FALSE(game().MoveSprite(sprite, 50, 34, CountingCallback("stuck")));
  EXPECT_EQ(ScriptInt("stuck"), 1);
  // The callback may destroy the sprite: the move touches it no more.
  RegisterDestroySprite();
  NamedSprites() = {sprite};
  EXPECT_FALSE(game().MoveSprite(sprite, 12, 34, CountingCallback("gone", "destroySprite(0)")));
  EXPECT_EQ(ScriptInt("gone"), 1);
  EXPECT_TRUE(game().GetSprites().empty());

  // A sprite that cannot walk is not sent anywhere.
  CSprite* still = Sprite(0, 0);
  still->SetWalkConstraint(WALKOP_EQUAL, 0);
  still->SetStep(-1);
  const uint32_t old = CountingCallback("old");
  still->SetWalkCallback(old);
  EXPECT_FALSE(game().WalkTo(still, 30, 40, CountingCallback("never")));
  EXPECT_EQ(still->GetWalkCallback(), old);
  EXPECT_FALSE(still->IsWalking());
}

TEST_F(GameWalking, ABackdropShownWithoutHeightWalksAlongItsTopEdge) {
  // 100 x 80 shown 1 x 0 at (5, 7): every screen point maps to backdrop row
  // 0, and every backdrop point back onto the backdrop's place.
  game().SetBackdrop("bar");
  game().SetBackdropDimensions(1, 0);
  ASSERT_EQ(game().GetBackdropDisplayHeight(), 0);
  game().SetBackdropOffset(5, 7);
  CSprite* sprite = Sprite(5, 7);
  ASSERT_TRUE(game().WalkTo(sprite, 5, 30, 0));
  EXPECT_EQ(sprite->GetPath(), (WalkPath{{0, 0}}));
  game().AnimateSprites();
  EXPECT_FALSE(sprite->IsWalking());
  // A straight move keeps to the row the backdrop shows.
  EXPECT_TRUE(game().MoveSprite(sprite, 12, 40, 0));
  for (int frame = 0; frame < 20 && sprite->IsWalking(); ++frame) game().AnimateSprites();
  EXPECT_FALSE(sprite->IsWalking());
  EXPECT_EQ(sprite->GetX(), 12);
  EXPECT_EQ(sprite->GetY(), 7);
  EXPECT_EQ(game().GetPriorityViewportHeight(), kHeight);  // the picture's own height
  EXPECT_STREQ(game().GetHotspot(9, 30), "*");
}

TEST_F(GameWalking, TargetsAtTheEndsOfTheRangeAreFarPointsThatCannotBeReached) {
  // Their rings reach past the ends of the range, where no walk area lies:
  // the walk fails as one to any far point does, and the walk it replaces
  // keeps its callback.
  game().SetBackdrop("river");
  CSprite* sprite = Sprite(10, 40);
  const uint32_t old = CountingCallback("old");
  sprite->SetWalkCallback(old);
  ASSERT_FALSE(game().WalkTo(sprite, 10, 1000000, CountingCallback("far")));
  ASSERT_EQ(sprite->GetWalkCallback(), old);
  const SWalkPoint targets[] = {{10, INT_MAX},      {INT_MAX, 10},      {INT_MIN, 10},
                                {10, INT_MIN},      {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN},
                                {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, {INT_MAX - 50, INT_MIN + 50}};
  for (const SWalkPoint& t : targets) {
    EXPECT_FALSE(game().WalkTo(sprite, t.x, t.y, CountingCallback("never"))) << t.x << ", " << t.y;
    EXPECT_FALSE(sprite->IsWalking()) << t.x << ", " << t.y;
    EXPECT_EQ(sprite->GetWalkCallback(), old) << t.x << ", " << t.y;
  }
  // A backdrop shown at 1 x 1 scales moderate screen points up to the ends.
  game().SetBackdropDimensions(1, 1);
  sprite->SetPosition(0, 0);
  const SWalkPoint screenPoints[] = {{21474836, 0}, {-21474836, 0}, {0, 26843545}, {0, -26843545}};
  for (const SWalkPoint& t : screenPoints) {
    int bx = t.x, by = t.y;
    game().ScreenToBackdrop(bx, by);
    ASSERT_GT(std::max(std::abs(int64_t{bx}), std::abs(int64_t{by})), INT_MAX - 100) << t.x << ", " << t.y;
    EXPECT_FALSE(game().WalkTo(sprite, t.x, t.y, 0)) << t.x << ", " << t.y;
    EXPECT_FALSE(sprite->IsWalking()) << t.x << ", " << t.y;
  }
  EXPECT_TRUE(game().WalkTo(sprite, 0, 0, 0)) << "the sprite can walk";
}

TEST_F(GameWalking, HotspotsWithSpritesInFrontAndBehind) {
  // Hotspot 1 "door" over x < 50; its left half lies at depth 9.
  const pzpack::MaskValues hotspots = Mask(kWidth, kHeight, [](int x, int) { return x < 50 ? 1 : 0; });
  const pzpack::MaskValues depth = Mask(kWidth, kHeight, [](int x, int) { return x < 25 ? 9 : 0; });
  run.Write("hall.PZP", Room(WalkMask([](int, int) { return false; }), &hotspots, &depth));
  game().SetBackdrop("hall");

  CSprite* box = Sprite(20, 20);  // covers x 18 to 21, y 17 to 20
  box->SetName("box");
  struct Case {
    const char* what;
    int priority;
    int x;
    bool ignore, noncorporeal;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"behind the door's depth", 5, 20, false, false, "box", "door"},
      {"in front of it", 12, 20, false, false, "box", "box"},
      {"as deep", 9, 20, false, false, "box", "box"},
      {"where the door has no depth", 5, 40, false, false, "box", "box"},
      {"off the door", 5, 70, false, false, "box", "box"},
      {"ignored", 12, 20, true, false, "box", "door"},
      {"noncorporeal", 12, 20, false, true, "box", "door"},
      {"without a name", 12, 20, false, false, "", "door"},
      {"without a name, off the door", 12, 70, false, false, "", "*"},
  };
  for (const Case& c : cases) {
    box->SetPriority(c.priority);
    box->SetX(c.x);
    box->SetIgnore(c.ignore);
    box->SetNoncorporeal(c.noncorporeal);
    box->SetName(c.name);
    EXPECT_STREQ(game().GetHotspot(c.x, 20), c.expected) << c.what;
  }
  // The nearer of two named sprites, the earlier on equal depth.
  box->SetName("box");
  box->SetIgnore(false);
  box->SetNoncorporeal(false);
  box->SetX(70);
  box->SetPriority(3);
  CSprite* crate = Sprite(70, 20);
  crate->SetName("crate");
  crate->SetPriority(7);
  EXPECT_STREQ(game().GetHotspot(70, 20), "crate");
  crate->SetPriority(3);
  EXPECT_STREQ(game().GetHotspot(70, 20), "box");
  crate->visible = false;
  box->SetPriority(1);
  EXPECT_STREQ(game().GetHotspot(70, 20), "box");

  // Without a backdrop a named sprite answers, and nothing is "*".
  game().SetBackdrop(nullptr);
  EXPECT_STREQ(game().GetHotspot(70, 20), "box");
  EXPECT_STREQ(game().GetHotspot(200, 200), "*");
}

}  // namespace
