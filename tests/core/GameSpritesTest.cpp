// The game's sprites: their way into the screen's queue between frames, the
// per-frame step when callbacks destroy and make sprites, the list's order
// through destruction, what happens to the sprites that stand on a parent or
// on tile layers that go or that they leave, the cursor, and the script
// functions "SetCursor" and "ClearCursor".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/CScreen.h"
#include "render/CTileLayer.h"
#include "render/CTileLayers.h"
#include "scene_api/JSSprite.h"
#include "support/RunningGame.h"
#include "support/SpriteFixtures.h"

namespace {

using namespace spritetest;

class GameSprites : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.Start());
    screen = game().GetScreen();
    view = LoopsView(1);
    RegisterDestroySprite();
  }
  void TearDown() override {
    DestroyAllSprites(game());
    Release(view);
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  CGame& game() { return run.game(); }
  bool Queued(CSpriteBase* object) const {
    const auto& queue = screen->GetObjects();
    return std::find(queue.begin(), queue.end(), object) != queue.end();
  }
  // A sprite the scripts know as destroySprite(index).
  CSprite* Sprite() {
    CSprite* sprite = game().CreateSprite();
    sprite->SetView(view);
    NamedSprites().push_back(sprite);
    return sprite;
  }

  RunningGame run;
  CScreen* screen = nullptr;
  CView* view = nullptr;
};

TEST_F(GameSprites, SpritesReachTheQueueWithTheNextFrame) {
  CSprite* a = Sprite();
  CSprite* b = Sprite();
  EXPECT_EQ(game().GetSprites(), (std::vector<CSprite*>{a, b}));
  EXPECT_FALSE(Queued(a));
  game().Display();
  EXPECT_TRUE(Queued(a));
  EXPECT_TRUE(Queued(b));
  EXPECT_FALSE(a->changed);

  // Hidden between two frames: missing from the next; shown again: back.
  a->visible = false;
  a->changed = true;
  game().Animate();
  EXPECT_FALSE(Queued(a));
  EXPECT_TRUE(Queued(b));
  a->visible = true;
  a->changed = true;
  game().Display();
  EXPECT_TRUE(Queued(a));

  // Destroyed: out of the list and the queue at once.
  game().DestroySprite(b);
  EXPECT_FALSE(Queued(b));
  EXPECT_EQ(game().GetSprites(), std::vector<CSprite*>{a});
  game().DestroySprite(nullptr);
}

// Four sprites arrive in the same frame; their callbacks destroy sprites.
// Every sprite that is left is stepped exactly once in that frame.
TEST_F(GameSprites, CallbacksThatDestroySpritesSkipAndRepeatNoStep) {
  struct Case {
    const char* name;
    std::vector<std::string> callbacks;  // script run when sprite i arrives
    std::vector<bool> left;
    std::vector<int> calls;  // of each sprite's callback
  };
  const Case cases[] = {
      {"its own sprite", {"", "destroySprite(1)", "", ""}, {true, false, true, true}, {1, 1, 1, 1}},
      {"a later sprite", {"", "destroySprite(2)", "", ""}, {true, true, false, true}, {1, 1, 0, 1}},
      {"an earlier sprite and itself",
       {"", "", "destroySprite(0); destroySprite(2)", ""},
       {false, true, false, true},
       {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    std::vector<CSprite*> sprites;
    for (size_t i = 0; i < c.callbacks.size(); ++i) {
      CSprite* sprite = Sprite();
      sprite->SetPosition(0, int(i) * 10);
      const uint32_t callback = CountingCallback("arrived" + std::to_string(i), c.callbacks[i]);
      ASSERT_TRUE(game().MoveSprite(sprite, 4, int(i) * 10, callback));
      sprites.push_back(sprite);
    }
    game().AnimateSprites();  // on the goal
    game().AnimateSprites();  // the walks end: the callbacks
    game().AnimateSprites();  // and nothing more
    const auto& listed = game().GetSprites();
    for (size_t i = 0; i < sprites.size(); ++i) {
      const bool left = std::find(listed.begin(), listed.end(), sprites[i]) != listed.end();
      EXPECT_EQ(left, bool(c.left[i])) << c.name << ": sprite " << i;
      EXPECT_EQ(ScriptInt("arrived" + std::to_string(i)), c.calls[i]) << c.name << ": sprite " << i;
    }
    DestroyAllSprites(game());
  }
}

TEST_F(GameSprites, DestroyingALaterSpriteStepsNoSpriteTwice) {
  CSprite* a = Sprite();
  CSprite* b = Sprite();
  CSprite* c = Sprite();
  Sprite();  // destroySprite(3)
  ASSERT_TRUE(game().MoveSprite(a, 4, 0, CountingCallback("a", "destroySprite(3)")));
  b->SetPosition(0, 10);
  ASSERT_TRUE(game().MoveSprite(b, 100, 10, 0));
  c->SetPosition(0, 20);
  ASSERT_TRUE(game().MoveSprite(c, 100, 20, 0));
  game().AnimateSprites();
  game().AnimateSprites();  // a arrives and destroys the last sprite, which the step passes over
  EXPECT_EQ(ScriptInt("a"), 1);
  EXPECT_EQ(b->GetX(), 8);
  EXPECT_EQ(c->GetX(), 8);
  EXPECT_EQ(game().GetSprites(), (std::vector<CSprite*>{a, b, c}));
}

// relay(): a walk-end callback that destroys the sprite that arrived and
// makes a walker that arrives at its first step, with this same callback;
// at most 100 times, so that a step that never ends shows as a count.
struct Relay {
  static Relay*& Current() {
    static Relay* relay = nullptr;
    return relay;
  }
  CSprite* walker = nullptr;
  uint32_t callback = 0;
  int arrivals = 0;
  std::vector<int> arrivalPasses;
  int pass = 0;

  void MakeWalker(CGame& game) {
    walker = game.CreateSprite();
    walker->SetPosition(10, 10);
    ASSERT_TRUE(game.MoveSprite(walker, 11, 10, callback));
  }
  static duk_ret_t Arrived(duk_context*) {
    Relay& relay = *Current();
    relay.arrivalPasses.push_back(relay.pass);
    if (++relay.arrivals > 100) return 0;
    g_pGame->DestroySprite(relay.walker);
    relay.MakeWalker(*g_pGame);
    return 0;
  }
};

// A sprite made by a callback during the step is first stepped in the next
// one: a callback that always makes a walker that arrives at once let one
// step run for ever.
TEST_F(GameSprites, ASpriteMadeDuringTheStepWaitsForTheNextOne) {
  Relay relay;
  Relay::Current() = &relay;
  ScriptHost_RegisterFunction("relay", &Relay::Arrived, 0);
  relay.callback = StoreFunction("function () { relay(); }");
  relay.MakeWalker(game());
  CSprite* idle = Sprite();  // each new walker comes after it
  for (relay.pass = 1; relay.pass <= 5; ++relay.pass) {
    game().AnimateSprites();
    EXPECT_EQ(relay.arrivals, relay.pass);
    EXPECT_EQ(game().GetSprites(), (std::vector<CSprite*>{idle, relay.walker}));
  }
  EXPECT_EQ(relay.arrivalPasses, (std::vector<int>{1, 2, 3, 4, 5}));
  Relay::Current() = nullptr;
}

// 120 sprites, two thirds destroyed before the step (the list squeezes its
// holes out) and more during it by the callbacks: the step reaches the
// sprites left in the order they were made, and the list keeps that order.
TEST_F(GameSprites, TheStepAndTheListKeepTheOrderSpritesWereMadeIn) {
  constexpr int kCount = 120;
  ASSERT_EQ(RunningGame::ErrorOf("var arrived = [];"), "");
  std::vector<CSprite*> sprites;
  for (int i = 0; i < kCount; ++i) {
    CSprite* sprite = Sprite();
    sprite->SetPosition(i, 0);
    // Every 9th that arrives destroys the one after it, which then never steps.
    const std::string then = "arrived.push(" + std::to_string(i) + ");" +
                             (i % 9 == 0 ? " destroySprite(" + std::to_string(i + 1) + ");" : "");
    ASSERT_TRUE(game().MoveSprite(sprite, i + 1, 0, StoreFunction("function () { " + then + " }")));
    sprites.push_back(sprite);
  }
  std::vector<int> left;
  for (int i = 0; i < kCount; ++i) {
    if (i % 3 != 0 && i != 1) {
      game().DestroySprite(sprites[size_t(i)]);
      NamedSprites()[size_t(i)] = nullptr;
    } else {
      left.push_back(i);
    }
  }
  auto listed = [&] {
    std::vector<CSprite*> expected;
    for (int i : left) expected.push_back(sprites[size_t(i)]);
    return expected;
  };
  EXPECT_EQ(game().GetSprites(), listed());

  game().AnimateSprites();
  std::vector<int> arrivals;
  for (int i : left) arrivals.push_back(i);
  // Sprite 0 destroyed sprite 1; the other destroyers' next sprites were gone already.
  arrivals.erase(std::find(arrivals.begin(), arrivals.end(), 1));
  left.erase(std::find(left.begin(), left.end(), 1));
  std::string expected;
  for (int i : arrivals) expected += (expected.empty() ? "" : ",") + std::to_string(i);
  EXPECT_EQ(RunningGame::Value("arrived.join()"), expected);
  EXPECT_EQ(game().GetSprites(), listed());

  CSprite* late = game().CreateSprite();
  std::vector<CSprite*> withLate = listed();
  withLate.push_back(late);
  EXPECT_EQ(game().GetSprites(), withLate) << "a new sprite comes last";
  game().DestroySprite(late);
}

TEST_F(GameSprites, DestroyingAParentLeavesItsChildrenOnTheScreen) {
  CSprite* parent = Sprite();
  parent->SetPosition(100, 100);
  parent->SetPriority(9);
  CSprite* child = Sprite();
  ASSERT_TRUE(child->SetParentPlacement(parent));
  child->SetPosition(5, -7);
  CSprite* other = Sprite();
  other->SetPlacement(PLACEMENT_BACKDROP);
  game().AnimateSprites();
  game().DestroySprite(parent);
  EXPECT_EQ(child->GetPlacement(), PLACEMENT_SCREEN);
  EXPECT_EQ(child->GetParentSprite(), nullptr);
  int x, y;
  child->GetScreenXY(x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, -7);
  EXPECT_EQ(child->GetDepthValue(), CScreen::DepthOfBand(9));  // still fixed
  EXPECT_EQ(other->GetPlacement(), PLACEMENT_BACKDROP);
  game().AnimateSprites();  // nothing reads the parent any more
}

// A sprite that is placed elsewhere, or destroyed, leaves its parent's (or
// layer's) sprites: the parent's end no longer touches it. A parent
// destroyed by a callback during the step leaves its children on the screen
// for the rest of that step.
TEST_F(GameSprites, SpritesLeaveTheParentTheyNoLongerStandOn) {
  CSprite* parent = Sprite();
  CSprite* other = Sprite();
  std::vector<CSprite*> children;
  for (int i = 0; i < 4; ++i) {
    children.push_back(Sprite());
    ASSERT_TRUE(children.back()->SetParentPlacement(parent));
  }
  CSprite* grandchild = Sprite();
  ASSERT_TRUE(grandchild->SetParentPlacement(children[0]));
  EXPECT_EQ(parent->GetChildCount(), 4u);
  ASSERT_TRUE(children[1]->SetParentPlacement(other));
  children[2]->SetPlacement(PLACEMENT_BACKDROP);
  game().DestroySprite(children[3]);
  EXPECT_EQ(parent->GetChildCount(), 1u);
  EXPECT_EQ(other->GetChildCount(), 1u);

  // The parent goes in its own walk-end callback, before its children step.
  parent->SetPosition(0, 0);
  ASSERT_TRUE(game().MoveSprite(parent, 1, 0, CountingCallback("parentArrived", "destroySprite(0)")));
  children[0]->SetPosition(3, 4);
  game().AnimateSprites();
  EXPECT_EQ(ScriptInt("parentArrived"), 1);
  EXPECT_EQ(children[0]->GetPlacement(), PLACEMENT_SCREEN);
  EXPECT_EQ(children[1]->GetParentSprite(), other);
  EXPECT_EQ(children[2]->GetPlacement(), PLACEMENT_BACKDROP);
  EXPECT_EQ(grandchild->GetParentSprite(), children[0]) << "a child's children stay with it";
  int x, y;
  grandchild->GetScreenXY(x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);

  // A layer's sprites: one moved to another layer, one destroyed first.
  CTileLayers* layers = game().CreateTileLayers();
  CTileLayer* first = layers->AddLayer("first", 1, 1);
  CTileLayer* second = layers->AddLayer("second", 1, 1);
  CSprite* moved = Sprite();
  moved->SetLayerPlacement(first);
  moved->SetLayerPlacement(second);
  CSprite* gone = Sprite();
  gone->SetLayerPlacement(first);
  game().DestroySprite(gone);
  layers->DeleteLayer(first);
  EXPECT_EQ(moved->GetParentLayer(), second);
  game().DestroyLayers(layers);
  EXPECT_EQ(moved->GetPlacement(), PLACEMENT_SCREEN);
}

TEST_F(GameSprites, DestroyingTileLayersPutsTheirSpritesOnTheScreen) {
  CTileLayers* current = game().CreateTileLayers();
  CTileLayer* floor = current->AddLayer("floor", 2, 2);
  CTileLayer* wall = current->AddLayer("wall", 2, 2);
  CTileLayers* other = game().CreateTileLayers();
  CTileLayer* elsewhere = other->AddLayer("elsewhere", 1, 1);
  game().SetLayers(current);
  EXPECT_EQ(screen->GetTileLayers(), current);

  CSprite* onFloor = Sprite();
  onFloor->SetLayerPlacement(floor);
  onFloor->SetPosition(3, 4);
  CSprite* onWall = Sprite();
  onWall->SetLayerPlacement(wall);
  CSprite* onOther = Sprite();
  onOther->SetLayerPlacement(elsewhere);

  // One layer deleted on its own.
  EXPECT_EQ(current->DeleteLayer(wall), 1);
  EXPECT_EQ(onWall->GetPlacement(), PLACEMENT_SCREEN);
  EXPECT_EQ(onFloor->GetParentLayer(), floor);

  game().DestroyLayers(current);
  EXPECT_EQ(game().GetLayers(), nullptr);
  EXPECT_EQ(screen->GetTileLayers(), nullptr);
  EXPECT_EQ(onFloor->GetPlacement(), PLACEMENT_SCREEN);
  EXPECT_EQ(onFloor->GetX(), 3);
  EXPECT_EQ(onOther->GetParentLayer(), elsewhere);
  game().Display();

  game().DestroyLayers(nullptr);
  game().DestroyLayers(other);
  EXPECT_EQ(onOther->GetPlacement(), PLACEMENT_SCREEN);
}

TEST_F(GameSprites, TheCursorKeepsItsOwnPlaceInTheQueue) {
  CSprite* cursor = Sprite();
  cursor->SetPosition(40, 50);
  cursor->SetCycling(true);
  cursor->visible = false;
  game().SetCursor(cursor);
  EXPECT_EQ(game().GetCursorSprite(), cursor);
  EXPECT_TRUE(Queued(cursor));
  EXPECT_TRUE(cursor->visible);
  EXPECT_FALSE(cursor->IsCycling());
  EXPECT_EQ(cursor->GetX(), 0);
  EXPECT_EQ(cursor->GetY(), 0);

  // The game's synchronisation leaves it queued, even hidden.
  cursor->visible = false;
  cursor->changed = true;
  game().Display();
  EXPECT_TRUE(Queued(cursor));
  EXPECT_FALSE(cursor->changed);
  cursor->visible = true;

  // A new cursor replaces it; the old one leaves the queue.
  CSprite* arrow = Sprite();
  game().SetCursor(arrow);
  EXPECT_FALSE(Queued(cursor));
  EXPECT_EQ(game().GetCursorSprite(), arrow);
  game().SetCursor(nullptr);
  EXPECT_FALSE(Queued(arrow));
  EXPECT_EQ(game().GetCursorSprite(), nullptr);

  // Destroying the cursor sprite leaves no cursor behind.
  game().SetCursor(arrow);
  game().DestroySprite(arrow);
  EXPECT_EQ(game().GetCursorSprite(), nullptr);
  game().Display();
}

// A stand-in for the Sprite script class: objects bound to sprites the
// game made.
duk_ret_t JS_TestSprite_ctor(duk_context* ctx) {
  CSprite* sprite = g_pGame->CreateSprite();
  ScriptHost_SetNativePtr(sprite, kScriptThis, kSpriteClass);
  return 0;
}

TEST_F(GameSprites, SetCursorAndClearCursorFromScripts) {
  // Without the Sprite class, nothing is a Sprite.
  EXPECT_NE(RunningGame::ErrorOf("SetCursor({})").find("TypeError"), std::string::npos);
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_c_function(ctx, JS_TestSprite_ctor, 0);
  duk_push_object(ctx);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, "Sprite");
  ASSERT_EQ(RunningGame::ErrorOf("var pointer = new Sprite();"), "");
  ASSERT_EQ(game().GetSprites().size(), 1u);
  CSprite* pointer = game().GetSprites().front();

  EXPECT_EQ(RunningGame::ErrorOf("SetCursor(pointer)"), "");
  EXPECT_EQ(game().GetCursorSprite(), pointer);
  EXPECT_EQ(RunningGame::ErrorOf("ClearCursor()"), "");
  EXPECT_EQ(game().GetCursorSprite(), nullptr);

  EXPECT_NE(RunningGame::ErrorOf("SetCursor(5)").find("TypeError: Sprite expected"), std::string::npos);
  EXPECT_NE(RunningGame::ErrorOf("SetCursor(Object.create(pointer))").find("TypeError"), std::string::npos);
  EXPECT_NE(RunningGame::ErrorOf("SetCursor()").find("TypeError"), std::string::npos);
  duk_get_global_string(ctx, "pointer");
  ScriptHost_ClearNativePtr(-1);
  duk_pop(ctx);
  EXPECT_NE(RunningGame::ErrorOf("SetCursor(pointer)").find("ReferenceError: Sprite has no associated native object"),
            std::string::npos);
  EXPECT_EQ(game().GetCursorSprite(), nullptr);
}

}  // namespace
