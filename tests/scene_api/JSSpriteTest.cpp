// The Sprite script class on a running game: its properties and their
// forms ("walkconstr", "tint", "view" by name and by View), "PlayAnimation"
// modes and its end callback, placement (screen, backdrop, parent, tile
// layer, refused loops), moving and walking with their callbacks (also one
// that destroys the sprite), the sprite forms of the scene queries, and
// every member of a destroyed sprite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CGame.h"
#include "pzpack/PictureWriter.h"
#include "pzpack/ViewWriter.h"
#include "render/CSprite.h"
#include "script/ScriptHost.h"
#include "support/RunningGame.h"
#include "support/SpriteFixtures.h"
#include "ScriptErrorTexts.h"

namespace {

using spritetest::SolidCel;

// Four loops of 4 x 4 cels: loop i has i + 1 cels.
std::vector<uint8_t> WalkerView() {
  // Builds the view loop by loop. Each loop has a different cel count, so a test can tell which
  // loop is active from "cels" alone; for example, loop 3 reads 4 cels.
  pzpack::ViewFile file;
  for (int i = 0; i < 4; ++i) {
    std::vector<pzpack::ViewCel> cels;
    // The colour is multiplied by c + 1 in 32-bit unsigned arithmetic and wraps, so cel 1 gets
    // 0xFE404040. Each cel of a loop therefore gets its own solid fill.
    for (int c = 0; c <= i; ++c) cels.push_back(SolidCel(4, 4, 0xFF202020u * uint32_t(c + 1)));
    file.loops.push_back(pzpack::MakeLoop(cels));
  }
  // SetUp writes these bytes to disk twice, under a name and under a number.
  return pzpack::WriteView(file);
}

// A 64 x 48 backdrop: walkable (1) except a wall at x 30..33 from y 0 to 39;
// hotspot 5 "door" at x >= 60; control value 7 in the top-left quarter.
std::vector<uint8_t> Room() {
  pzpack::PictureSource picture;
  picture.width = 64;
  picture.height = 48;
  // All pixels share one fill. The walk, hotspot and control masks below carry everything the
  // scene queries and the walker read.
  picture.pixels.assign(64 * 48, 0xFF336699u);
  // The value is 0 (blocked) only inside the wall. Below y 40 the wall's columns are walkable
  // again, which is the only way past it for WalkTo.
  picture.walk = spritetest::Mask(64, 48, [](int x, int y) { return x >= 30 && x <= 33 && y < 40 ? 0 : 1; });
  // Every x from 60 to 63 on every row carries hotspot 5, named "door" below.
  picture.hotspots = spritetest::Mask(64, 48, [](int x, int) { return x >= 60 ? 5 : 0; });
  // Only x below 32 and y below 24 read 7. A backdrop point such as 18,10 gives 7, while 60,10
  // gives 0.
  picture.control = spritetest::Mask(64, 48, [](int x, int y) { return x < 32 && y < 24 ? 7 : 0; });
  picture.hotspotNames = {{5, "door"}};
  return pzpack::WritePicture(picture);
}

// Each test starts a fresh game with these files written and a sprite already in the global "s".
// TearDown turns any message box the game showed into a failure.
class SpriteScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game's screen size matches the 64 x 48 backdrop that Room builds.
    run.Write("settings.xml", "<settings><game width=\"64\" height=\"48\"/></settings>");
    run.Write("walker.PZV", WalkerView());
    // The same view is stored a second time under a numeric name, so "s.view = 7" can find it by
    // its text.
    run.Write("7.PZV", WalkerView());
    run.Write("room.PZP", Room());
    // If the game fails to start, the test stops here. The "var" runs at global scope, so "s"
    // becomes a global property that Native can look up.
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(Error("var s = new Sprite();"), "");
  }
  void TearDown() override {
    // A box shown during the test fails it with its caption and text. Script errors reported
    // through a box therefore cannot pass unnoticed.
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  // Gives "" when the code runs cleanly, otherwise the error text, which tests compare with
  // kRange, kShape, kDestroyed or kWrongClass or search for a substring.
  static std::string Error(const std::string& code) { return RunningGame::ErrorOf(code); }
  static std::string Value(const std::string& expression) { return RunningGame::Value(expression); }
  // [name, message, file, line] of what the code throws.
  static std::string Thrown(const std::string& code) {
    // The caught error comes back as an array, which Value joins with commas, for example
    // "ReferenceError,Couldn't load sprite [missing],.\\JSSprite,630". The result is "nothing"
    // when the code does not throw.
    return Value("(function () { try { " + code + "; } catch (e) { return [e.name, e.message, e.fileName, e.lineNumber]; } return 'nothing'; })()");
  }
  // Reads the hidden "_ptr" property of a global sprite. Both pushed values are popped, so the
  // context's stack ends as it began. After DestroySprite this gives nullptr.
  static CSprite* Native(const char* global) {
    duk_context* ctx = ScriptHost_GetContext();
    duk_get_global_string(ctx, global);
    duk_get_prop_string(ctx, -1, "_ptr");
    auto* sprite = static_cast<CSprite*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return sprite;
  }
  void AnimateFrames(int frames) {
    // Each Animate call advances the game by one frame. Moves, walks, animations and the callbacks
    // they end with all run from inside these calls.
    for (int i = 0; i < frames; ++i) run.game().Animate();
  }

  RunningGame run;
};

TEST_F(SpriteScript, ANewSpriteReadsItsDefaults) {
  struct Case {
    const char* expression;
    const char* value;
  } cases[] = {
      {"s.name", "null"},        {"s.view", "null"},          {"s.loops", "0"},
      {"s.cels", "0"},           {"s.x + ',' + s.y", "0,0"},  {"s.walkconstr", "!=0"},
      {"s.walkconstr_fn", "!="}, {"s.walkconstr_ref", "0"},   {"s.step", "4"},
      {"s.animation", "5"},      {"s.tint.rgba", "4294967295"},
      {"s.opacity", "255"},      {"s.scale", "1"},            {"s.xalign + ',' + s.yalign", "1,2"},
      {"s.visible", "true"},     {"s.active", "true"},        {"s.cycling", "false"},
      {"s.flag", "false"},       {"s.ignore", "false"},       {"s.noncorporeal", "false"},
      {"s.pixel_perfect", "false"}, {"s.Moving()", "false"}, {"s.Walking()", "false"},
      {"s instanceof Sprite", "true"}, {"CreateSprite() instanceof Sprite", "true"},
      {"[FORWARD, REVERSE, FORWARD_ONCE, REVERSE_ONCE, RANDOMIZE, SCREEN, BACKDROP].join()", "5,6,9,10,15,0,1"},
  };
  // Every value is compared as the string the script produces. The expression is streamed into the
  // message, so a mismatch names its case.
  for (const Case& c : cases) EXPECT_EQ(Value(c.expression), c.value) << c.expression;
}

// The tables show that "walkconstr" reads operator and value together, "walkconstr_fn" the
// operator alone and "walkconstr_ref" the value alone. A mask is given as a list of bit numbers.
TEST_F(SpriteScript, WalkConstraintForms) {
  struct Case {
    const char* code;
    const char* error;   // "" when accepted
    const char* result;  // "walkconstr" afterwards
  } cases[] = {
      {"s.walkconstr = '<=128'", "", "<=128"},
      {"s.walkconstr = 'mask6'", "", "mask6"},
      {"s.walkconstr = '=5'", "", "==5"},
      {"s.walkconstr = '>=12 '", "", ">=12"},
      {"s.walkconstr = '!= 0'", "rc -5", "!=0"},
      {"s.walkconstr = '12'", "rc -5", "!=0"},
      {"s.walkconstr = '<='", "rc -5", "!=0"},
      {"s.walkconstr = ''", "rc -5", "!=0"},
      {"s.walkconstr = '~3'", "rc -5", "!=0"},
      {"s.walkconstr = 3", "TypeError", "!=0"},
      {"s.walkconstr_ref = [1, 3]", "", "mask10"},
      {"s.walkconstr_ref = [33]", "", "mask2"},
      {"s.walkconstr_ref = 9", "", "!=9"},
      {"s.walkconstr_ref = ['1']", "TypeError", "!=0"},
      {"s.walkconstr_fn = 'whatever'", "", "!=0"},
      {"s.walkconstr_fn = '<'", "", "<0"},
  };
  for (const Case& c : cases) {
    // Each case starts again from "!=0". A refused assignment must therefore read back "!=0",
    // which shows it changed nothing.
    ASSERT_EQ(Error("s.walkconstr = '!=0'"), "");
    const std::string error = Error(c.code);
    // A non-empty error only needs to appear inside the message, as "rc -5" does inside the longer
    // error text. An empty one demands a clean run.
    if (*c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
    } else {
      EXPECT_EQ(error, "") << c.code;
    }
    EXPECT_EQ(Value("s.walkconstr"), c.result) << c.code;
  }
  ASSERT_EQ(Error("s.walkconstr_ref = [1, 3]"), "");
  // Bits 1 and 3 give 2 + 8 = 10, which is why the script reads "mask10". The native sprite holds
  // the same constraint as operator 6 with value 10.
  EXPECT_EQ(Native("s")->GetWalkOperator(), 6);
  EXPECT_EQ(Native("s")->GetWalkValue(), 10);
}

TEST_F(SpriteScript, NumbersAndTheirChecks) {
  struct Case {
    const char* code;
    const char* error;
    const char* expression;
    const char* value;
  } cases[] = {
      {"s.step = 3", "", "s.step", "3"},
      {"s.step = 0", "RangeError", "s.step", "4"},
      {"s.step = -2", "RangeError", "s.step", "4"},
      {"s.tint = 0xFF102030", "", "s.tint.rgba", "4279246896"},
      {"s.tint = 0x102030", "", "s.tint.rgba", "4279246896"},
      {"s.tint = RGBA8(1, 2, 3, 4)", "", "s.tint.rgba + ',' + s.opacity", "4278256131,255"},
      {"s.opacity = 128; s.tint = 0x00AABBCC", "", "s.tint.rgba + ',' + s.opacity", "4289379276,128"},
      {"s.opacity = 300", "", "s.opacity", "255"},
      {"s.opacity = -5", "", "s.opacity", "0"},
      {"s.tint = 'red'", "TypeError", "s.tint.rgba", "4294967295"},
      {"s.animation = RANDOMIZE", "", "s.animation", "15"},
      {"s.animation = 3", "RangeError", "s.animation", "5"},
      {"s.scale = 0.5", "", "s.scale", "0.5"},
      {"s.scale = 1.00001", "", "s.scale", "1"},
      {"s.priority = ONTOP", "", "s.priority", "15"},
      {"s.priority = 5", "", "s.priority", "5"},
      // 1 - 4/30 as a float lies just nearer than band 4: even priorities read back one lower.
      {"s.priority = 4", "", "s.priority", "3"},
      {"s.xalign = 9", "", "s.xalign", "9"},
      {"s.name = 'hero'", "", "s.name", "hero"},
      {"s.name = 'hero'; s.name = ''", "", "s.name", "null"},
      {"s.visible = 1", "TypeError", "s.visible", "true"},
  };
  for (const Case& c : cases) {
    // A fresh sprite replaces "s" for every case, so an earlier opacity, tint or name cannot carry
    // into the next check.
    ASSERT_EQ(RunningGame::ErrorOf("s = new Sprite()"), "");
    const std::string error = Error(c.code);
    if (*c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
    } else {
      EXPECT_EQ(error, "") << c.code;
    }
    // The expression is checked for refused cases too. "s.step = 0" must leave 4, and "s.tint =
    // 'red'" must leave white. The tint cases show the alpha byte always reads back as FF, while
    // opacity keeps its own value.
    EXPECT_EQ(Value(c.expression), c.value) << c.code;
  }
}

TEST_F(SpriteScript, AViewByNameByNumberAndByView) {
  ASSERT_EQ(Error("s.view = 'walker'"), "");
  // The view is named "walker", so its four loops are loaded, starting at loop 0 with one 4 x 4
  // cel.
  EXPECT_EQ(Value("[s.view, s.loops, s.cels, s.width, s.height].join()"), "walker,4,1,4,4");
  ASSERT_EQ(Error("s.loop = 3"), "");
  // Loop 3 holds 4 cels, and choosing it restarts at cel 0.
  EXPECT_EQ(Value("[s.loop, s.cels, s.cel].join()"), "3,4,0");
  ASSERT_EQ(Error("s.cel = 6"), "");
  EXPECT_EQ(Value("s.cel"), "2") << "wraps modulo the cel count";
  ASSERT_EQ(Error("s.view = 7"), "");
  EXPECT_EQ(Value("s.view + ',' + s.loop"), "7,0") << "a number names the view of its text; the loop resets";

  // These strings fix the error name, text, native module and line exactly. A missing name, a
  // boolean and null all fail the same way, with "[unknown]" for values that are not text.
  EXPECT_EQ(Thrown("s.view = 'missing'"), "ReferenceError,Couldn't load sprite [missing],.\\JSSprite,630");
  EXPECT_EQ(Thrown("s.view = true"), "ReferenceError,Couldn't load sprite [[unknown]],.\\JSSprite,630");
  EXPECT_EQ(Thrown("s.view = null"), "ReferenceError,Couldn't load sprite [[unknown]],.\\JSSprite,630");
  EXPECT_EQ(Value("s.view"), "7") << "a failed setter leaves the view";
  // Objects of other script classes, and a plain object, are refused by the View class check
  // rather than by the loader.
  for (const char* wrong : {"new Image(2, 2)", "new Sprite()", "new Line()", "{}"})
    EXPECT_EQ(Thrown(std::string("s.view = ") + wrong),
              "TypeError,ViewConstructor expected,.\\JSViewConstructor,122")
        << wrong;

  // An 8 x 4 green image is cut into two 4 x 4 cels side by side, giving a single loop of 2 cels,
  // which the sprite reports as "[generated]".
  ASSERT_EQ(Error("var img = new Image(8, 4); img.FillRect(0, 0, 8, 4, RGBA8(0, 255, 0, 255));"
                  "var v = new View(); v.NewLoop(); v.NewCel(img, 0, 0, 4, 4); v.NewCel(img, 4, 0, 4, 4);"
                  "s.view = v;"),
            "");
  EXPECT_EQ(Value("[s.view, s.loops, s.cels].join()"), "[generated],1,2");
  ASSERT_EQ(Error("DestroyView(v); GC();"), "");
  EXPECT_EQ(Value("s.view + ',' + s.cels"), "[generated],2") << "the sprite holds its own reference";
  // The View object itself has lost its native object, so assigning it again throws even though
  // the sprite still shows the view.
  EXPECT_EQ(Thrown("s.view = v"),
            "ReferenceError,ViewConstructor has no associated native object,.\\JSViewConstructor,118");

  EXPECT_EQ(Value("ViewExists('walker') + ',' + ViewExists('missing')"), "true,false");
  // ViewExists takes only a string, while ForgetView on the next line accepts any value without an
  // error.
  EXPECT_TRUE(Error("ViewExists(7)").rfind("ERROR: TypeError", 0) == 0);
  EXPECT_EQ(Error("ForgetView('walker'); ForgetView(7); ForgetView(null); ForgetView({});"), "");
}

TEST_F(SpriteScript, PlayAnimationModes) {
  ASSERT_EQ(Error("s.view = 'walker'"), "");
  struct Case {
    const char* mode;
    const char* error;  // "" when accepted
    const char* animation;
  } cases[] = {
      {"FORWARD", "", "9"},       {"1", "", "9"},  {"FORWARD_ONCE", "", "9"}, {"REVERSE", "", "10"},
      {"2", "", "10"},            {"REVERSE_ONCE", "", "10"}, {"RANDOMIZE", "rc -5", "5"},
      {"0", "rc -5", "5"},        {"3", "rc -5", "5"},        {"'1'", "TypeError", "5"},
  };
  for (const Case& c : cases) {
    // The animation is reset to FORWARD (5) before each case. A refused mode must leave 5, while
    // every accepted mode switches to a "_ONCE" value, 9 or 10.
    ASSERT_EQ(Error("s.animation = FORWARD"), "");
    const std::string error = Error(std::string("s.PlayAnimation(") + c.mode + ", 2)");
    if (*c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.mode << ": " << error;
    } else {
      EXPECT_EQ(error, "") << c.mode;
      // A successful call also switches the sprite to the loop it was given.
      EXPECT_EQ(Value("s.loop"), "2") << c.mode;
    }
    EXPECT_EQ(Value("s.animation"), c.animation) << c.mode;
  }
  EXPECT_EQ(Error("s.PlayAnimation(FORWARD, 4)"), kRange) << "loops 0..3 only";
  EXPECT_EQ(Error("new Sprite().PlayAnimation(FORWARD, 0)"), kRange) << "no view, no loop";
  // A third argument that is no function is refused as a TypeError.
  EXPECT_TRUE(Error("s.PlayAnimation(FORWARD, 0, 5)").rfind("ERROR: TypeError", 0) == 0);

  // Loop 3 (4 cels) once backward from its last cel; the callback runs once, after the first cel shows.
  ASSERT_EQ(Error("var ended = 0, cels = []; s.PlayAnimation(REVERSE, 3, function () { ended++; cels.push(s.cel); });"),
            "");
  // A reverse play starts on the loop's last cel, 3, and sets "cycling".
  EXPECT_EQ(Value("s.cel + ',' + s.cycling"), "3,true");
  AnimateFrames(10);
  // Ten frames are enough to run from cel 3 down to cel 0. The callback records cel 0, "flag" is
  // set and "cycling" ends.
  EXPECT_EQ(Value("ended + ':' + cels + ':' + s.flag + ',' + s.cycling"), "1:0:true,false");
}

TEST_F(SpriteScript, PlacementsAndTheirRefusals) {
  // The backdrop is drawn 10 across and 5 down. Each placement below is checked through the native
  // screen position.
  ASSERT_EQ(Error("SetBackdrop('room'); SetBackdropOffset(10, 5); s.x = 3; s.y = 4;"), "");
  EXPECT_EQ(Error("s.SetPlacement(BACKDROP)"), "");
  EXPECT_EQ(Native("s")->GetPlacement(), PLACEMENT_BACKDROP);
  int x, y;
  Native("s")->GetScreenXY(x, y);
  // A backdrop sprite adds the offset to its stored position: 3 + 10 = 13 and 4 + 5 = 9.
  EXPECT_EQ(x, 13);
  EXPECT_EQ(y, 9);
  EXPECT_EQ(Value("s.x + ',' + s.y"), "3,4") << "coordinates stay as stored";

  // Numbers other than SCREEN (0) and BACKDROP (1), strings, null and objects of other classes all
  // get the wrong-class error.
  for (const char* wrong : {"2", "0.5", "'0'", "null", "undefined", "new Line()", "new Image(1, 1)", "{}"})
    EXPECT_EQ(Error(std::string("s.SetPlacement(") + wrong + ")"), kWrongClass) << wrong;

  ASSERT_EQ(Error("var a = new Sprite(), b = new Sprite(); b.x = 2; b.y = 1; a.x = 20; a.y = 30;"
                  "b.SetPlacement(a);"),
            "");
  EXPECT_EQ(Native("b")->GetParentSprite(), Native("a"));
  Native("b")->GetScreenXY(x, y);
  // A child is drawn relative to its parent: 20 + 2 = 22 and 30 + 1 = 31.
  EXPECT_EQ(x, 22);
  EXPECT_EQ(y, 31);
  // Placing "a" on "b" would close the loop a, b, a, since "b" already sits on "a", so it is
  // refused with kRange.
  EXPECT_EQ(Error("a.SetPlacement(b)"), kRange) << "a chain without end";
  EXPECT_EQ(Error("a.SetPlacement(a)"), kRange);
  EXPECT_EQ(Native("a")->GetPlacement(), PLACEMENT_SCREEN) << "a refused parent changes nothing";
  // The longer loop a, c, b, a is refused as well.
  ASSERT_EQ(Error("var c = new Sprite(); c.SetPlacement(b); a.SetPlacement(c);"), kRange);

  // Placing on a destroyed sprite raises no error and leaves "s" on the screen.
  ASSERT_EQ(Error("var gone = new Sprite(); DestroySprite(gone); s.SetPlacement(gone)"), "");
  EXPECT_EQ(Native("s")->GetPlacement(), PLACEMENT_SCREEN) << "a destroyed parent: the screen";
  ASSERT_EQ(Error("DestroySprite(a)"), "");
  EXPECT_EQ(Native("b")->GetPlacement(), PLACEMENT_SCREEN) << "children of a destroyed sprite return to the screen";

  ASSERT_EQ(Error("var set = new TileLayers(); var layer = set.AddLayer('l', 2, 2); layer.offset_x = 40;"
                  "s.SetPlacement(layer);"),
            "");
  EXPECT_EQ(Native("s")->GetPlacement(), PLACEMENT_TILE_LAYER);
  Native("s")->GetScreenXY(x, y);
  // A layer's offset_x of 40 is added to the stored x of 3.
  EXPECT_EQ(x, 43);
  ASSERT_EQ(Error("set.DeleteLayer(layer)"), "");
  EXPECT_EQ(Native("s")->GetPlacement(), PLACEMENT_SCREEN) << "a deleted layer: the screen";
  // Destroying the whole layer set also sends a sprite placed on one of its layers back to the
  // screen.
  ASSERT_EQ(Error("s.SetPlacement(layer); DestroyLayers(set)"), "") << "a destroyed layer object: the screen";
  EXPECT_EQ(Native("s")->GetPlacement(), PLACEMENT_SCREEN);
}

TEST_F(SpriteScript, ForceDisplaySizeForms) {
  struct Case {
    const char* arguments;
    const char* error;
    bool forced;
  } cases[] = {
      {"10, 20", "", true},   {"", "", false},           {"undefined", "", false}, {"null", "", false},
      {"false", "", false},   {"true", kShape.c_str(), true}, {"0", kShape.c_str(), true},
      {"1, 2, 3", kShape.c_str(), true}, {"'1', 2", "TypeError", true},
  };
  for (const Case& c : cases) {
    // Each case begins forced at 10 x 20. Only an empty call, undefined, null or false unforce it.
    // Refused forms leave it forced.
    ASSERT_EQ(Error("s.ForceDisplaySize(10, 20)"), "");
    const std::string error = Error(std::string("s.ForceDisplaySize(") + c.arguments + ")");
    if (*c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.arguments << ": " << error;
    } else {
      EXPECT_EQ(error, "") << c.arguments;
    }
    EXPECT_EQ(Native("s")->IsSizeForced(), c.forced) << c.arguments;
  }
  // After all the refused calls, the forced size is still the one from the last good call.
  EXPECT_EQ(Native("s")->GetForcedWidth(), 10);
  EXPECT_EQ(Native("s")->GetForcedHeight(), 20);
}

TEST_F(SpriteScript, MoveToRunsItsCallbackOnceAndMayBeDestroyedByIt) {
  ASSERT_EQ(Error("s.view = 'walker'; s.x = 10; s.y = 10; var arrived = 0;"
                  "s.MoveTo(14, 10, function () { arrived++; })"),
            "");
  EXPECT_EQ(Value("s.Moving()"), "true");
  // Five frames are given for the 4-pixel move from x 10 to x 14. The callback must have run
  // exactly once by then.
  AnimateFrames(5);
  EXPECT_EQ(Value("arrived + ':' + s.x + ',' + s.y + ':' + s.Moving()"), "1:14,10:false");

  // A single coordinate is the wrong argument count, and a third argument that is no function is a
  // TypeError.
  EXPECT_EQ(Error("s.MoveTo(14)"), kShape);
  EXPECT_TRUE(Error("s.MoveTo(1, 2, 3)").rfind("ERROR: TypeError", 0) == 0);
  // A move of no length is refused and calls back at once; the callback destroys the sprite.
  ASSERT_EQ(Error("s.MoveTo(14, 10, function () { arrived++; DestroySprite(s); })"), "");
  // The zero-length move called back at once, so "arrived" rose to 2 without any frame passing.
  EXPECT_EQ(Value("arrived"), "2");
  EXPECT_EQ(Error("s.x"), kDestroyed);
  // A sprite destroyed by its own walk-end callback during Animate, beside another that walks on.
  ASSERT_EQ(Error("var t = new Sprite(), u = new Sprite(); u.MoveTo(40, 0); t.MoveTo(8, 0, function () { DestroySprite(t); });"),
            "");
  AnimateFrames(12);
  EXPECT_EQ(Error("t.x"), kDestroyed);
  EXPECT_EQ(Value("u.x + ',' + u.Moving()"), "40,false");
  // Only "u" is left, since "s" and "t" were both destroyed.
  EXPECT_EQ(run.game().GetSprites().size(), 1u);
}

// The animation's end callback destroys the sprite, its parent first, and
// the children placed on it; the frame goes on with the sprites that are
// left, and the children are back on the screen.
TEST_F(SpriteScript, AnAnimationCallbackMayDestroyItsSpriteAndItsParent) {
  // "child" and "other" sit on "parent". With a delay of 0, loop 1's two cels can finish within a
  // few frames.
  ASSERT_EQ(Error("var parent = new Sprite(), child = new Sprite(), other = new Sprite(), ended = 0;"
                  "parent.x = 20; child.SetPlacement(parent); other.SetPlacement(parent); child.view = 'walker';"
                  "child.delay = 0; child.PlayAnimation(FORWARD, 1, function () {"
                  "  ended++; DestroySprite(parent); DestroySprite(child); });"),
            "");
  // Six frames let the single forward run end, and its callback destroys the parent before the
  // child.
  AnimateFrames(6);
  EXPECT_EQ(Value("ended"), "1");
  EXPECT_EQ(Error("child.x"), kDestroyed);
  EXPECT_EQ(Error("parent.x"), kDestroyed);
  EXPECT_EQ(Native("other")->GetPlacement(), PLACEMENT_SCREEN) << "the parent's other child";
  EXPECT_EQ(run.game().GetSprites().size(), 2u) << "s and other";
  // A frame is drawn with the two sprites left, after the destruction has run during Animate.
  run.game().Display();
}

// An array element whose getter destroys the sprite while "walkconstr_ref"
// reads it: the setter answers -4 and writes nothing into the sprite.
TEST_F(SpriteScript, AGetterThatDestroysTheSpriteLeavesAReferenceError) {
  // Index 0 is plain; index 1 has a getter that destroys "s" while the setter is reading the
  // array.
  ASSERT_EQ(Error("var bits = [1]; Object.defineProperty(bits, 1, {get: function () { DestroySprite(s); return 3; }});"),
            "");
  EXPECT_EQ(Error("s.walkconstr_ref = bits"), kDestroyed);
  // The sprite stays destroyed after the refused assignment.
  EXPECT_EQ(Error("s.x"), kDestroyed);
}

TEST_F(SpriteScript, WalkToFindsAWayAroundTheWallAndCallsBackOnce) {
  ASSERT_EQ(Error("SetBackdrop('room'); s.x = 10; s.y = 10; var calls = 0;"), "");
  // 31,10 lies inside the wall, while 31,45 is below its end at y 40.
  EXPECT_EQ(Value("s.AllowedAt(10, 10) + ',' + s.AllowedAt(31, 10) + ',' + s.AllowedAt(31, 45)"), "true,false,true");
  EXPECT_EQ(Value("s.WalkTo(50, 10, function () { calls++; })"), "true");
  EXPECT_EQ(Value("s.Walking()"), "true");
  // The loop runs up to 200 frames until the walk ends. The path has to pass under the wall
  // through rows 40 and below to reach 50,10.
  for (int i = 0; i < 200 && Value("s.Walking()") == "true"; ++i) run.game().Animate();
  EXPECT_EQ(Value("calls + ':' + s.x + ',' + s.y"), "1:50,10");
  // Three more frames show that the callback is not repeated once the walk is over.
  AnimateFrames(3);
  EXPECT_EQ(Value("calls"), "1");

  EXPECT_EQ(Error("s.WalkTo(1)"), kShape);
  // A walk that is cancelled straight away leaves Walking false.
  ASSERT_EQ(Error("s.WalkTo(10, 10); s.CancelWalking();"), "");
  EXPECT_EQ(Value("s.Walking()"), "false");
  // A walk whose callback destroys its sprite and the layer set another sprite stands on.
  ASSERT_EQ(Error("var set = new TileLayers(); var o = new Sprite(); o.SetPlacement(set.AddLayer('l', 1, 1));"
                  "var w = new Sprite(); w.x = 5; w.y = 5;"
                  "w.WalkTo(9, 5, function () { DestroySprite(w); DestroyLayers(set); });"),
            "");
  // "o" stands on the one layer of the set that w's callback will destroy.
  EXPECT_EQ(Native("o")->GetPlacement(), PLACEMENT_TILE_LAYER);
  // Four frames cover w's walk of four pixels, from x 5 to x 9, and its callback.
  AnimateFrames(4);
  EXPECT_EQ(Error("w.x"), kDestroyed);
  EXPECT_EQ(Error("set.count"), kDestroyed);
  EXPECT_EQ(Native("o")->GetPlacement(), PLACEMENT_SCREEN);
}

TEST_F(SpriteScript, ASpriteStandsForItsPositionInSceneQueries) {
  // A screen sprite is read at its backdrop point: 62 − 2 = 60, which is on the door, walkable and
  // outside the control quarter.
  ASSERT_EQ(Error("SetBackdrop('room'); SetBackdropOffset(2, 0); s.x = 62; s.y = 10;"), "");
  EXPECT_EQ(Value("GetHotspot(s)"), "door") << "a screen point";
  EXPECT_EQ(Value("GetWalkability(s)"), "1");
  EXPECT_EQ(Value("GetControl(s)"), "0");
  ASSERT_EQ(Error("s.x = 20"), "");
  // At screen x 20 the control value is 7. With no hotspot there, GetHotspot gives "*".
  EXPECT_EQ(Value("GetControl(s) + ',' + GetControl(18, 10) + ',' + GetHotspot(s)"), "7,7,*");
  ASSERT_EQ(Error("s.SetPlacement(BACKDROP); s.x = 31;"), "") << "backdrop 31 is screen 33";
  // Backdrop x 31 lies inside the wall, so walkability reads 0.
  EXPECT_EQ(Value("GetWalkability(s)"), "0");
  EXPECT_EQ(Error("GetControl()"), kShape);
  ASSERT_EQ(Error("DestroySprite(s)"), "");
  // A destroyed sprite passed as an argument is reported with the module and line of the sprite
  // check.
  EXPECT_EQ(Thrown("GetHotspot(s)"), "ReferenceError,Sprite has no associated native object,.\\JSSprite,880");
  EXPECT_EQ(Thrown("SetCursor(new Line())"), "TypeError,Sprite expected,.\\JSSprite,884");
}

TEST_F(SpriteScript, SetCursorTakesASprite) {
  ASSERT_EQ(Error("s.view = 'walker'; s.x = 9; SetCursor(s);"), "");
  EXPECT_EQ(run.game().GetCursorSprite(), Native("s"));
  // Becoming the cursor sets x to 0 and stops cycling.
  EXPECT_EQ(Value("s.x + ',' + s.cycling"), "0,false");
  ASSERT_EQ(Error("DestroySprite(s)"), "");
  EXPECT_EQ(run.game().GetCursorSprite(), nullptr) << "a destroyed cursor leaves the screen";
}

TEST_F(SpriteScript, EveryMemberOfADestroyedSpriteIsAReferenceError) {
  ASSERT_EQ(Error("DestroySprite(s)"), "");
  // Destruction clears "_ptr", so Native gives nullptr.
  EXPECT_EQ(Native("s"), nullptr);
  const char* properties[] = {"name", "x", "y", "priority", "view", "loop", "loops", "cel", "cels", "animation",
                              "delay", "step", "tint", "opacity", "scale", "width", "height", "xalign", "yalign",
                              "xshift", "yshift", "walkconstr", "walkconstr_fn", "walkconstr_ref", "active",
                              "cycling", "flag", "ignore", "noncorporeal", "pixel_perfect", "visible"};
  for (const char* name : properties) {
    EXPECT_EQ(Error(std::string("s.") + name), kDestroyed) << name;
    // Writing a member back to itself fails on the read, before the setter is reached.
    EXPECT_EQ(Error(std::string("s.") + name + " = s." + name), kDestroyed) << name;
  }
  const char* writes[] = {"s.x = 1", "s.name = 'a'", "s.view = 'walker'", "s.tint = 5", "s.step = 2",
                          "s.walkconstr = '<3'", "s.walkconstr_ref = [1]", "s.visible = false"};
  for (const char* code : writes) EXPECT_EQ(Error(code), kDestroyed) << code;
  const char* methods[] = {"AllowedAt(1, 1)", "CancelWalking()", "HitTestRect(1, 1)", "MoveTo(1, 1)",
                           "Moving()", "ForceDisplaySize()", "PlayAnimation(FORWARD, 0)", "ResetAnim()",
                           "SetPlacement(SCREEN)", "Walking()", "WalkTo(1, 1)"};
  for (const char* call : methods) EXPECT_EQ(Error(std::string("s.") + call), kDestroyed) << call;
  // A second DestroySprite on the same sprite returns undefined without an error.
  EXPECT_EQ(Value("DestroySprite(s)"), "undefined") << "a second destroy does nothing";
  for (const char* wrong : {"5", "new Line()", "Sprite.prototype", "{}"})
    EXPECT_EQ(Error(std::string("DestroySprite(") + wrong + ")"), kWrongClass) << wrong;
  // Calling the constructor without "new" gets the same wrong-class error as a bad argument to
  // DestroySprite.
  EXPECT_EQ(Error("Sprite()"), kWrongClass) << "without new";
}

TEST_F(SpriteScript, MethodsOfAnotherClassAreTurnedAway) {
  // A Sprite method called on another class's object is refused with the sprite check's TypeError.
  EXPECT_EQ(Thrown("Object.getPrototypeOf(s).CancelWalking.call(new Line())").rfind("TypeError,Sprite expected,", 0), 0u);
  // Object.create(s) inherits "_ptr" from "s", yet the "x" getter still refuses it.
  EXPECT_NE(Thrown("Object.getOwnPropertyDescriptor(Object.getPrototypeOf(s), 'x').get.call(Object.create(s))")
                .find("TypeError,Sprite expected"),
            std::string::npos)
      << "an object that only inherits from a sprite";
}

// What a member of a sprite, and an argument that must be one, give for a
// value that is no sprite: the interpreter's check of "_ptr" comes before the
// class test. An argument is first tested against Sprite.prototype.
TEST_F(SpriteScript, WhatAValueThatIsNoSpriteGets) {
  // "move" is MoveTo taken off the prototype, so it can be called with any "this". "dead" has been
  // destroyed. "err" turns a throw into "name: message".
  ASSERT_EQ(Error("var move = Object.getPrototypeOf(s).MoveTo, dead = new Sprite(); DestroySprite(dead);"
                  "function err(f) { try { f(); return 'nothing'; } catch (e) { return e.name + ': ' + e.message; } }"),
            "");
  const std::string expected = "TypeError: Sprite expected";
  const std::string noPointer = "TypeError: pointer required, found undefined (stack index -1)";
  struct Case {
    const char* value;
    std::string asThis, asArgument;
  };
  const Case cases[] = {
      {"new Image(1, 1)", expected, expected},
      {"{_ptr: s._ptr}", expected, expected},
      {"{_ptr: dead._ptr}", expected, expected},
      {"Object.create(s)", expected, expected},
      {"{}", noPointer, expected},
      {"RGB(0x102030)", noPointer, expected},
      {"5", noPointer, expected},
      {"'text'", noPointer, expected},
      {"function () {}", noPointer, expected},
      {"Object.create(Sprite.prototype)", noPointer, noPointer},
      {"{_ptr: 5}", "TypeError: pointer required, found 5 (stack index -1)", expected},
      {"{_ptr: 'p'}", "TypeError: pointer required, found 'p' (stack index -1)", expected},
      {"{_ptr: null}", "TypeError: pointer required, found null (stack index -1)", expected},
      {"null", "TypeError: cannot read property '_ptr' of null", expected},
      {"undefined", "TypeError: cannot read property '_ptr' of undefined", expected},
  };
  for (const Case& c : cases) {
    const std::string value = c.value;
    // The value is given as "this". Values without a pointer in "_ptr" fail on the interpreter's
    // pointer read; values with one, even a live sprite's or a destroyed sprite's pointer on a
    // plain object, fail the class test.
    EXPECT_EQ(Value("err(function () { move.call(" + value + ", 1, 1); })"), c.asThis) << value;
    // The same value is given as an argument to SetCursor. Here only
    // Object.create(Sprite.prototype) reaches the pointer read.
    EXPECT_EQ(Value("err(function () { SetCursor(" + value + "); })"), c.asArgument) << value;
  }
}

TEST_F(SpriteScript, ACollectedSpriteLeavesTheGame) {
  const size_t before = run.game().GetSprites().size();
  // The five sprites become unreachable once the function returns. Two collections are run before
  // the count is checked.
  ASSERT_EQ(Error("(function () { for (var i = 0; i < 5; ++i) new Sprite(); })(); Duktape.gc(); Duktape.gc();"), "");
  // Collecting a sprite object removes its native sprite from the game, so the count falls back to
  // its starting size.
  EXPECT_EQ(run.game().GetSprites().size(), before);
}

}  // namespace
