// Cel objects: scale and tint rules, loop and cel wrapping, the animation
// modes and the end of a played-once animation (with its script callback),
// the view reference, drawing and hit testing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "FrameTestSupport.h"
#include "data/Random.h"
#include "script/ScriptHost.h"

namespace {

using pzpack::ViewLoop;

// A view of loops with the given cel counts, every cel 10 x 10.
std::unique_ptr<CView> ViewWithLoops(const std::vector<int>& cels, uint32_t blendMode = 1, uint8_t filter = 0) {
  // Each loop gets the requested number of 10 x 10 cels. The file is written to bytes and read
  // back, so the view goes through the real reader.
  std::vector<ViewLoop> loops;
  for (int count : cels) {
    ViewLoop loop;
    // The pattern byte is the cel's index, so the cels of a loop differ from one another.
    for (int i = 0; i < count; ++i) loop.cels.push_back(PatternCel(10, 10, uint8_t(i)));
    loops.push_back(loop);
  }
  pzpack::ViewFile file = ViewOfLoops(loops);
  file.blendMode = blendMode;
  file.filter = filter;
  auto view = ReadViewBytes(pzpack::WriteView(file));
  // SetView adds its own reference on top of this one, so an object holding the view brings the
  // count to 2.
  view->refCount = 1;  // the resource cache's reference
  return view;
}

// A scale within about 0.0001 of 1, and NaN, are stored as exactly 1. Every other value is kept as
// given, including 0.
TEST(CelObject, ScaleThreshold) {
  const struct {
    float in;
    bool scaled;
  } cases[] = {{1.00005f, false}, {0.99995f, false}, {1.0f, false}, {std::numeric_limits<float>::quiet_NaN(), false},
               {0.5f, true},      {1.001f, true},    {2.0f, true}, {0.0f, true}};
  for (const auto& c : cases) {
    C2DObject object;
    object.SetScale(c.in);
    EXPECT_EQ(object.GetScale(), c.scaled ? c.in : 1.0f) << c.in;
  }
}

// SetTint keeps only the colour bytes and leaves the opacity as the alpha. Opacity is clamped to
// 0..255. Each colour byte is multiplied by the opacity and shifted right by 8.
TEST(CelObject, OpacityPremultipliesTheTint) {
  C2DObject object;
  EXPECT_EQ(object.GetPremultipliedTint(), 0xFFFFFFFFu);
  object.SetTint(0x128040C0);  // the alpha byte given is not the opacity
  EXPECT_EQ(object.GetOpacity(), 255);
  EXPECT_EQ(object.GetPremultipliedTint(), 0xFF7F3FBFu);  // each component x 255 >> 8
  object.SetOpacity(128);
  // With opacity 128: 0x80 * 128 >> 8 = 0x40, 0x40 gives 0x20 and 0xC0 gives 0x60; the alpha byte
  // is the opacity itself.
  EXPECT_EQ(object.GetPremultipliedTint(), 0x80402060u);
  EXPECT_EQ(object.GetTint(), 0xFF8040C0u);
  EXPECT_EQ(object.GetOpacity(), 128);
  object.SetTint(0xFFFFFFFF);  // the opacity stays
  // 0xFF * 128 >> 8 = 0x7F for each colour byte, under the kept opacity of 128.
  EXPECT_EQ(object.GetPremultipliedTint(), 0x807F7F7Fu);
  object.SetOpacity(300);
  EXPECT_EQ(object.GetOpacity(), 255);
  object.SetOpacity(-5);
  EXPECT_EQ(object.GetOpacity(), 0);
  // Opacity 0 clears every byte, the colour bytes included.
  EXPECT_EQ(object.GetPremultipliedTint(), 0u);
}

// Each test gets a view with loops of 4, 3 and 1 cels.
class CelObjectWithView : public ScreenFixture {
 protected:
  void SetUp() override {
    view = ViewWithLoops({4, 3, 1});
    object.SetView(view.get());
  }
  // Drops the object's reference before the fixture's unique_ptr deletes the view.
  void TearDown() override { object.SetView(nullptr); }

  // The cels shown by `ticks` animation ticks.
  std::vector<int> Run(int ticks) {
    std::vector<int> cels;
    for (int i = 0; i < ticks; ++i) {
      object.Animate();
      cels.push_back(object.GetCel());
    }
    return cels;
  }

  std::unique_ptr<CView> view;
  C2DObject object;
};

TEST_F(CelObjectWithView, TheViewIsCounted) {
  // One reference from the cache's simulated count plus one from SetView.
  EXPECT_EQ(view->refCount, 2);
  auto other = ViewWithLoops({2});
  object.SetView(other.get());
  EXPECT_EQ(view->refCount, 1);
  EXPECT_EQ(other->refCount, 2);
  object.SetView(view.get());
  EXPECT_EQ(other->refCount, 1);
  EXPECT_STREQ(object.GetViewName(), "fixture");
  {
    // The last reference deletes the view.
    auto* owned = ViewWithLoops({1}).release();
    // Starting at 0 makes the holder's reference the only one, so the view is not deleted by the
    // test itself.
    owned->refCount = 0;
    C2DObject holder;
    holder.SetView(owned);
    EXPECT_EQ(owned->refCount, 1);
  }
}

TEST_F(CelObjectWithView, LoopsAndCelsWrap) {
  EXPECT_EQ(object.GetLoopCount(), 3);
  EXPECT_EQ(object.GetCelCount(), 4);
  // Cels wrap modulo the loop's 4 cels, negatives included: -1 gives 3, 9 gives 1 and -6 gives 2.
  const std::pair<int, int> cels[] = {{-1, 3}, {9, 1}, {4, 0}, {-6, 2}, {2, 2}};
  for (const auto& [in, out] : cels) {
    object.SetCel(in);
    EXPECT_EQ(object.GetCel(), out) << in;
  }
  // Loops wrap modulo 3 in the same way: -1 gives 2 and 4 gives 1. Changing the loop resets the
  // cel to 0.
  object.SetLoop(-1);
  EXPECT_EQ(object.GetLoop(), 2);
  EXPECT_EQ(object.GetCel(), 0);
  object.SetLoop(4);
  EXPECT_EQ(object.GetLoop(), 1);
  EXPECT_EQ(object.GetCelCount(), 3);
  EXPECT_EQ(object.GetCelWidth(), 10);
}

TEST_F(CelObjectWithView, SelectingTheCurrentLoopChangesNothing) {
  object.SetLoop(1);
  object.SetCel(2);
  ASSERT_TRUE(object.SetAnimationMode(ANIM_BACKWARD_ONCE));
  object.SetCycling(false);
  // Reselecting loop 1 keeps the cel, the backward-once mode and the stopped state.
  object.SetLoop(1);
  EXPECT_EQ(object.GetCel(), 2);
  EXPECT_EQ(object.GetAnimationMode(), ANIM_BACKWARD_ONCE);
  EXPECT_FALSE(object.IsCycling());
  object.SetLoop(0);  // another loop: first cel, forward repeating, running
  EXPECT_EQ(object.GetCel(), 0);
  EXPECT_EQ(object.GetAnimationMode(), ANIM_FORWARD_REPEAT);
  EXPECT_TRUE(object.IsCycling());
}

// Of the modes tried, only 5, 6, 7, 9, 10, 13 and 15 are accepted. An accepted mode also restarts
// cycling. A rejected one returns false and leaves both mode and cycling unchanged.
TEST(CelObject, AnimationModes) {
  const struct {
    int mode;
    bool accepted;
  } cases[] = {{0, false}, {1, false}, {3, false}, {4, false}, {12, false}, {16, false},
               {5, true},  {6, true},  {9, true},  {10, true}, {13, true},  {7, true},  {15, true}};
  for (const auto& c : cases) {
    C2DObject object;
    // Starting from a stopped backward-once object makes a rejected mode visible as no change at
    // all.
    ASSERT_TRUE(object.SetAnimationMode(ANIM_BACKWARD_ONCE));
    object.SetCycling(false);
    EXPECT_EQ(object.SetAnimationMode(c.mode), c.accepted) << c.mode;
    EXPECT_EQ(object.GetAnimationMode(), c.accepted ? c.mode : ANIM_BACKWARD_ONCE) << c.mode;
    EXPECT_EQ(object.IsCycling(), c.accepted) << c.mode;
  }
}

TEST_F(CelObjectWithView, RepeatingAnimationsWrap) {
  // The default forward repeat steps 1, 2, 3, then wraps to 0 on the 4-cel loop.
  EXPECT_EQ(Run(6), (std::vector<int>{1, 2, 3, 0, 1, 2}));
  object.SetAnimationMode(ANIM_BACKWARD_REPEAT);
  // Backward continues from cel 2, where the forward run stopped, and wraps from 0 to 3.
  EXPECT_EQ(Run(4), (std::vector<int>{1, 0, 3, 2}));
  // Both directions: backward wins.
  object.SetAnimationMode(ANIM_FORWARD | ANIM_BACKWARD | ANIM_REPEAT);
  // Continues from cel 2 again and steps down, as backward-only would.
  EXPECT_EQ(Run(2), (std::vector<int>{1, 0}));
  EXPECT_FALSE(object.IsFinished());
}

// On the 3-cel loop, two ticks reach the last cel. The third tick, taken at the last cel, marks
// the animation finished and stops cycling. Later ticks leave the cel at 2.
TEST_F(CelObjectWithView, PlayedOnceAnimationsEnd) {
  object.SetLoop(1);  // 3 cels
  object.SetAnimationMode(ANIM_FORWARD_ONCE);
  EXPECT_EQ(Run(2), (std::vector<int>{1, 2}));
  EXPECT_FALSE(object.IsFinished());
  object.Animate();
  EXPECT_TRUE(object.IsFinished());
  EXPECT_FALSE(object.IsCycling());
  EXPECT_EQ(Run(2), (std::vector<int>{2, 2}));

  // Both repeat bits: once wins (13 runs forward once).
  object.SetCel(0);
  ASSERT_TRUE(object.SetAnimationMode(13));
  // The finishing tick leaves the cel at 2 rather than moving it.
  EXPECT_EQ(Run(3), (std::vector<int>{1, 2, 2}));
  EXPECT_TRUE(object.IsFinished());

  // Backward from the last cel, after a reset.
  object.SetAnimationMode(ANIM_BACKWARD_ONCE);
  // For a backward animation the reset puts the cel on the last one, 2. It then steps down to 0
  // and finishes on the third tick.
  object.ResetAnimation();
  EXPECT_EQ(object.GetCel(), 2);
  EXPECT_EQ(Run(3), (std::vector<int>{1, 0, 0}));
  EXPECT_TRUE(object.IsFinished());
}

// With delay 2 each step takes 3 ticks. The cel becomes 1 on tick 3 and 2 on tick 6. The finish is
// detected on tick 9, three ticks after reaching the last cel.
TEST_F(CelObjectWithView, TheDelayAddsTicksBetweenSteps) {
  object.SetLoop(1);
  object.SetAnimationMode(ANIM_FORWARD_ONCE);
  object.SetDelay(2);
  EXPECT_EQ(Run(9), (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 2}));
  EXPECT_TRUE(object.IsFinished());
}

// Each tick draws PzeRand() % 4 (the cel count) from the shared generator. Reseeding with 42
// before the run reproduces the expected sequence. A random animation never finishes.
TEST_F(CelObjectWithView, RandomCelsComeFromTheSharedGenerator) {
  object.SetAnimationMode(ANIM_RANDOM);
  PzeSrand(42);
  std::vector<int> expected;
  for (int i = 0; i < 8; ++i) expected.push_back(PzeRand() % 4);
  PzeSrand(42);
  EXPECT_EQ(Run(8), expected);
  EXPECT_FALSE(object.IsFinished());
}

// A single tick on a loop with no cels stops the object and marks it finished. The fixture's view
// is put back so TearDown releases the right reference.
TEST_F(CelObjectWithView, ALoopWithoutCelsStops) {
  auto empty = ViewWithLoops({0});
  object.SetView(empty.get());
  object.Animate();
  EXPECT_FALSE(object.IsCycling());
  EXPECT_TRUE(object.IsFinished());
  object.SetView(view.get());
}

TEST_F(CelObjectWithView, TheFinishCallbackRunsOnce) {
  ASSERT_TRUE(ScriptHost_Init(nullptr));
  ASSERT_TRUE(ScriptHost_Eval("var ended = 0; function onEnd () { ended++; }", "test"));
  duk_context* ctx = ScriptHost_GetContext();
  duk_get_global_string(ctx, "onEnd");
  // The function is stored from its stack index; the pop afterwards keeps the duktape stack
  // balanced.
  const uint32_t handle = ScriptHost_StoreCallback(duk_get_top_index(ctx));
  duk_pop(ctx);
  // Reads the script's counter and pops it, leaving the stack as it was.
  auto ended = [&] {
    duk_get_global_string(ctx, "ended");
    const int n = duk_get_int(ctx, -1);
    duk_pop(ctx);
    return n;
  };

  object.SetLoop(1);
  object.SetAnimationMode(ANIM_FORWARD_ONCE);
  object.SetFinishCallback(handle);
  Run(2);
  EXPECT_EQ(ended(), 0);
  object.Animate();
  EXPECT_EQ(ended(), 1);
  // The handle is cleared once the callback has run, so it can fire only once.
  EXPECT_EQ(object.GetFinishCallback(), 0u);
  // Played again without a new callback: nothing more is called.
  object.SetCel(0);
  object.SetAnimationMode(ANIM_FORWARD_ONCE);
  Run(5);
  EXPECT_TRUE(object.IsFinished());
  EXPECT_EQ(ended(), 1);
  ScriptHost_Shutdown();
}

// One draw is recorded, using the cel's texture, the view's blend mode and filtering, the
// premultiplied tint as the vertex colour and the depth as z.
TEST_F(CelObjectWithView, DrawsItsCelWithTheViewsStates) {
  auto filtered = ViewWithLoops({1}, BLEND_ADDITIVE, 1);
  object.SetView(filtered.get());
  object.SetPosition(50, 40);
  object.SetDepth(0.75f);
  object.SetTint(0xFF8040C0);
  object.SetOpacity(128);
  object.Draw(&screen);
  ASSERT_EQ(renderer->draws.size(), 1u);
  const auto& draw = renderer->draws.back();
  const SCel* cel = filtered->GetLoop(0)->GetCel(0);
  EXPECT_EQ(draw.texture, cel->texture);
  EXPECT_EQ(draw.state.blendMode, BLEND_ADDITIVE);
  EXPECT_TRUE(draw.state.filtering);
  EXPECT_EQ(draw.vertices[0].colour, 0x80402060u);
  EXPECT_EQ(draw.vertices[0].z, 0.75f);
  // Centre and bottom of the anchor at scale 1: x from 45, y from 31.
  const float tu = cel->texelU, tv = cel->texelV;
  // Vertex x and y are shifted by the cel's texel offset and by half a pixel.
  EXPECT_FLOAT_EQ(draw.vertices[0].x, 45.0f - tu - 0.5f);
  EXPECT_FLOAT_EQ(draw.vertices[0].y, 31.0f - tv - 0.5f);
  EXPECT_FLOAT_EQ(draw.vertices[2].x, 55.0f - tu - 0.5f);

  object.SetScale(2.0f);
  object.Draw(&screen);
  // At scale 2 the left half-width of 5 doubles about the anchor; with a texel offset of 0 the
  // left edge is 50 - 10 - 0.5 = 39.5.
  EXPECT_FLOAT_EQ(renderer->draws.back().vertices[0].x, 50.0f + 2 * (-5.0f - tu) - 0.5f);
  object.ForceDisplaySize(4, 6);  // the forced size wins over the scale
  object.Draw(&screen);
  EXPECT_FLOAT_EQ(renderer->draws.back().vertices[2].x - renderer->draws.back().vertices[0].x, 4.0f);
  EXPECT_FLOAT_EQ(renderer->draws.back().vertices[2].y - renderer->draws.back().vertices[0].y, 6.0f);

  // A fully transparent object adds no draw at all.
  object.SetOpacity(0);
  const size_t drawn = renderer->draws.size();
  object.Draw(&screen);
  EXPECT_EQ(renderer->draws.size(), drawn);
  // Restores the fixture's view so TearDown releases it.
  object.SetView(view.get());
}

TEST_F(CelObjectWithView, HitTests) {
  object.SetPosition(50, 50);  // centre, bottom: columns 45..54, rows 41..50
  object.SetOpacity(0);        // invisible objects still answer
  const struct {
    int x, y;
    bool hit;
  } cases[] = {{50, 50, true}, {50, 51, false}, {45, 41, true}, {44, 45, false},
               {54, 45, true}, {55, 45, false}, {50, 40, false}};
  for (const auto& c : cases) EXPECT_EQ(object.HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;
  object.SetScale(2.0f);
  // At scale 2 the cel covers columns 40..59 and rows 31..50, so 41 and 33 hit while row 52
  // misses.
  EXPECT_TRUE(object.HitTest(41, 50));
  EXPECT_TRUE(object.HitTest(50, 33));
  EXPECT_FALSE(object.HitTest(50, 52));
  object.ForceDisplaySize(100, 100);  // not taken into account
  // Column 20 would fall inside a 100-wide forced box around 50, yet it misses.
  EXPECT_FALSE(object.HitTest(20, 50));
  C2DObject bare;
  // An object without a view never reports a hit.
  EXPECT_FALSE(bare.HitTest(0, 0));
}

TEST(CelObject, TopmostObjectsAreFrontmost) {
  C2DObject object;
  object.SetDepth(0.8f);
  EXPECT_EQ(object.GetDepth(), 0.8f);
  EXPECT_TRUE(object.IsNoncorporeal());
  object.SetTopmost(true);
  // Topmost reports a depth of -1, while the stored depth value stays 0.8 for when topmost is
  // cleared.
  EXPECT_EQ(object.GetDepth(), -1.0f);
  EXPECT_TRUE(object.IsTopmost());
  EXPECT_EQ(object.GetDepthValue(), 0.8f);
}

}  // namespace
