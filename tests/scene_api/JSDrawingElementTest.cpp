// The Line and Rectangle script classes on a running game: construction and
// prototypes, the properties as the native element stores them (corners,
// priority and depth, the colour forms, visibility, width), destruction by
// either destroy function or by the finalizer, and the class checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "render/CDrawingElement.h"
#include "render/CScreen.h"
#include "script/ScriptHost.h"
#include "support/RunningGame.h"
#include "ScriptErrorTexts.h"

namespace {

// rfind from position 0 can only match at the start, so this tests whether the error text begins
// with the TypeError prefix.
bool IsTypeError(const std::string& error) { return error.rfind("ERROR: TypeError", 0) == 0; }

class DrawingElementScript : public ::testing::Test {
 protected:
  // Every test starts with a Line `l` and a Rectangle `r`, made in that order by the constructors,
  // so the game already holds two elements.
  void SetUp() override {
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(Error("var l = new Line(), r = new Rectangle();"), "");
  }
  void TearDown() override {
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  static std::string Error(const std::string& code) { return RunningGame::ErrorOf(code); }
  static std::string Value(const std::string& expression) { return RunningGame::Value(expression); }

  // Returned by value, so a comparison sees the list as it was at the call.
  std::vector<CDrawingElement*> Elements() { return run.game().GetDrawingElements(); }

  // The native element of a script global, null once destroyed.
  static CDrawingElement* Native(const char* global) {
    // Reads the hidden `_ptr` property of the global's object; the two pushed values are popped
    // before returning, keeping the stack balanced, and a `_ptr` that is no longer a pointer reads
    // as null.
    duk_context* ctx = ScriptHost_GetContext();
    duk_get_global_string(ctx, global);
    duk_get_prop_string(ctx, -1, "_ptr");
    auto* element = static_cast<CDrawingElement*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return element;
  }

  // Tells whether the screen's object queue holds the element; the tests use it to see when a
  // change reaches the screen.
  bool Queued(CSpriteBase* object) {
    const auto& queue = run.game().GetScreen()->GetObjects();
    return std::find(queue.begin(), queue.end(), object) != queue.end();
  }

  RunningGame run;
};

TEST_F(DrawingElementScript, ConstructorsMakeTheGamesElements) {
  ASSERT_EQ(Error("var cl = CreateLine(), cr = CreateRectangle();"), "");
  // The two from SetUp plus the two made by the Create functions, listed in creation order.
  ASSERT_EQ(Elements().size(), 4u);
  EXPECT_EQ(Elements(), (std::vector<CDrawingElement*>{Native("l"), Native("r"), Native("cl"), Native("cr")}));
  EXPECT_NE(dynamic_cast<C2DLine*>(Native("l")), nullptr);
  EXPECT_NE(dynamic_cast<C2DRectangle*>(Native("r")), nullptr);
  EXPECT_NE(dynamic_cast<C2DLine*>(Native("cl")), nullptr);
  EXPECT_NE(dynamic_cast<C2DRectangle*>(Native("cr")), nullptr);
  EXPECT_EQ(Value("[cl instanceof Line, cr instanceof Rectangle, cr instanceof Line, l instanceof Rectangle]"),
            "true,true,false,false");

  // New elements are visible and transparent, at the far priority.
  EXPECT_EQ(Value("[l.x1, l.y1, l.x2, l.y2, l.priority, l.visible, l.width, r.border]"),
            "0,0,0,0,0,true,1,1");
  // An `rgba` of 0 for every colour means new elements draw nothing until coloured.
  EXPECT_EQ(Value("[l.stroke.rgba, l.fill.rgba, r.stroke.rgba, r.fill.rgba]"), "0,0,0,0");

  // Calling a class without `new` is refused with the wrong-class text and adds no element.
  EXPECT_EQ(Error("Line()"), kWrongClass);
  EXPECT_EQ(Error("Rectangle()"), kWrongClass);
  EXPECT_EQ(Elements().size(), 4u) << "a refused call makes nothing";
}

TEST_F(DrawingElementScript, PrototypesShareTheDrawingElementBase) {
  EXPECT_EQ(Value("typeof DrawingElement"), "undefined") << "the base cannot be constructed";
  EXPECT_EQ(Value("Object.getPrototypeOf(l) === Line.prototype && Object.getPrototypeOf(r) === Rectangle.prototype"),
            "true");
  EXPECT_EQ(Value("Object.getPrototypeOf(Line.prototype) === Object.getPrototypeOf(Rectangle.prototype)"), "true");
  // The shared base prototype holds the common accessors; `width` and `border` are the only own
  // properties of the two class prototypes.
  EXPECT_EQ(Value("Object.keys(Object.getPrototypeOf(Line.prototype))"),
            "x1,y1,x2,y2,priority,stroke,fill,visible");
  EXPECT_EQ(Value("Object.getOwnPropertyNames(Line.prototype)"), "width");
  EXPECT_EQ(Value("Object.getOwnPropertyNames(Rectangle.prototype)"), "border");
  EXPECT_EQ(Value("[typeof CreateLine, typeof CreateRectangle, typeof DestroyLine, typeof DestroyRectangle]"),
            "function,function,function,function");
}

TEST_F(DrawingElementScript, CornersAndWidthsAreTheNativeFields) {
  // Numbers are truncated toward zero and clamped to the int range, and NaN becomes 0: 3.9 gives
  // 3, -3.9 gives -3, 1e12 gives 2147483647 and -1e12 gives the int minimum.
  ASSERT_EQ(Error("l.x1 = 3.9; l.y1 = -3.9; l.x2 = 1e12; l.y2 = NaN; r.x1 = -1e12; r.border = 4; l.width = 7;"),
            "");
  const CDrawingElement* line = Native("l");
  EXPECT_EQ(line->x1, 3);
  EXPECT_EQ(line->y1, -3);
  EXPECT_EQ(line->x2, 2147483647);
  EXPECT_EQ(line->y2, 0);
  EXPECT_EQ(line->width, 7);
  EXPECT_EQ(Native("r")->x1, -2147483647 - 1);
  // A rectangle's `border` is stored in the same native `width` field.
  EXPECT_EQ(Native("r")->width, 4);
  EXPECT_EQ(Value("[l.x1, l.y1, l.x2, l.y2, l.width, r.border]"), "3,-3,2147483647,0,7,4");

  // One getter and one setter serve "width" and "border".
  EXPECT_EQ(Value("Object.getOwnPropertyDescriptor(Line.prototype, 'width').get.call(r)"), "4");

  // Only numbers are taken; strings, booleans, null, undefined and objects throw a TypeError
  // instead of being converted.
  for (const char* code : {"l.x1 = '3'", "l.y2 = true", "r.x2 = null", "r.y1 = undefined", "l.width = '2'",
                           "r.border = {}"}) {
    EXPECT_TRUE(IsTypeError(Error(code))) << code;
  }
  EXPECT_EQ(Value("[l.x1, l.width, r.border]"), "3,7,4") << "a refused value changes nothing";
}

TEST_F(DrawingElementScript, PriorityGivesTheDepthOfItsBand) {
  const struct {
    const char* value;
    int priority;
    float depth;
  } cases[] = {
      {"4", 4, static_cast<float>(1.0 - 4 / 30.0)},
      {"0", 0, 1.0f},
      {"15", 15, 0.5f},
      {"-3", 15, 0.5f},
      {"-1", 15, 0.5f},
      {"8.7", 8, static_cast<float>(1.0 - 8 / 30.0)},
      {"17", 17, static_cast<float>(1.0 - 17 / 30.0)},  // no upper limit
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Error(std::string("r.priority = ") + c.value), "") << c.value;
    EXPECT_EQ(Native("r")->priority, c.priority) << c.value;
    EXPECT_EQ(Native("r")->depth, c.depth) << c.value;
    EXPECT_EQ(Native("r")->GetDepth(), c.depth) << c.value;
    EXPECT_EQ(Value("r.priority"), std::to_string(c.priority)) << c.value;
  }
  // The refused string leaves the last priority, 17, in place.
  EXPECT_TRUE(IsTypeError(Error("r.priority = '5'")));
  EXPECT_EQ(Native("r")->priority, 17);
}

TEST_F(DrawingElementScript, StrokeAndFillTakeAColourOrAnOpaqueNumber) {
  const struct {
    const char* value;
    uint32_t stored;
  } cases[] = {
      {"0x00FF00", 0xFF00FF00},             {"0x12345678", 0xFF345678},  // the top byte becomes opaque
      {"-1", 0xFF000000},                   {"RGBA8(1, 2, 3, 128)", 0x80010203},
      {"TRANSPARENT", 0x00000000},          {"RED", 0xFFFF5555},
      {"RGBA(0x40FFFFFF)", 0x40FFFFFF},
  };
  for (const auto& c : cases) {
    // The chained assignment gives the stroke setter and the fill setter the same value, so both
    // forms of storage are checked at once.
    ASSERT_EQ(Error(std::string("l.stroke = r.fill = ") + c.value), "") << c.value;
    EXPECT_EQ(Native("l")->stroke, c.stored) << c.value;
    EXPECT_EQ(Native("r")->fill, c.stored) << c.value;
    EXPECT_EQ(Value("[l.stroke.rgba === r.fill.rgba, r.fill.rgba]"), "true," + std::to_string(c.stored)) << c.value;
  }
  // Setting goes through the element, which keeps the premultiplied form.
  ASSERT_EQ(Error("r.stroke = RGBA8(255, 128, 64, 128)"), "");
  // Each channel is premultiplied as c*alpha>>8: 255*128>>8 = 0x7F, 128*128>>8 = 0x40, 64*128>>8 =
  // 0x20, and the alpha stays 0x80.
  EXPECT_EQ(Native("r")->premultipliedStroke, 0x807F4020u);
  EXPECT_TRUE(Native("r")->IsTranslucent());
  EXPECT_EQ(Value("r.stroke"), "RGBA8(0xFF, 0x80, 0x40, 0x80)");

  // Each read is a new Colour: changing it leaves the element alone.
  EXPECT_EQ(Value("r.stroke === r.stroke"), "false");
  EXPECT_EQ(Error("var c = r.stroke; c.r8 = 0;"), "");
  EXPECT_EQ(Value("r.stroke.r8"), "255");

  for (const char* code : {"l.stroke = '#ff0000'", "l.stroke = true", "l.fill = null", "l.fill = undefined",
                           "l.fill = {}", "l.stroke = [1, 2, 3]"}) {
    EXPECT_TRUE(IsTypeError(Error(code))) << code;
  }
  EXPECT_EQ(Native("l")->stroke, 0x40FFFFFFu) << "a refused value changes nothing";
}

TEST_F(DrawingElementScript, VisibilityReachesTheScreenWithTheNextFrame) {
  CDrawingElement* line = Native("l");
  // Display puts the visible line into the screen's queue.
  run.game().Display();
  ASSERT_TRUE(Queued(line));
  ASSERT_EQ(Error("l.visible = false"), "");
  EXPECT_FALSE(line->visible);
  // `changed` marks the element so that the next frame takes the hidden line off the queue; until
  // then it stays there.
  EXPECT_TRUE(line->changed);
  EXPECT_EQ(Value("l.visible"), "false");
  EXPECT_TRUE(Queued(line)) << "until the next frame";
  run.game().Display();
  EXPECT_FALSE(Queued(line));
  ASSERT_EQ(Error("l.visible = true"), "");
  // Animate alone is enough to queue the shown line again.
  run.game().Animate();
  EXPECT_TRUE(Queued(line));

  // Only booleans are taken; refused values leave the line visible.
  EXPECT_TRUE(IsTypeError(Error("l.visible = 1")));
  EXPECT_TRUE(IsTypeError(Error("l.visible = 'no'")));
  EXPECT_TRUE(line->visible);
}

TEST_F(DrawingElementScript, EitherDestroyFunctionDestroysEitherKindOnce) {
  CDrawingElement* rectangle = Native("r");
  run.game().Display();
  ASSERT_TRUE(Queued(rectangle));
  // DestroyLine also takes a rectangle; it removes the element from the game and from the screen's
  // queue at once and sets `_ptr` to null.
  EXPECT_EQ(Value("DestroyLine(r)"), "undefined");
  EXPECT_EQ(Elements(), (std::vector<CDrawingElement*>{Native("l")}));
  EXPECT_FALSE(Queued(rectangle)) << "gone from the screen at once";
  EXPECT_EQ(Value("r._ptr"), "null");
  EXPECT_EQ(Value("DestroyRectangle(r)"), "undefined") << "a second destroy does nothing";
  EXPECT_EQ(Value("DestroyRectangle(l)"), "undefined");
  EXPECT_TRUE(Elements().empty());
  // A frame with every element gone must still draw without a message box, which TearDown checks.
  run.game().Display();

  // Every getter and setter on a destroyed element gives the destroyed text; the destroyed check
  // comes before the type check, so even `l.priority = 'x'` gives it.
  for (const char* code : {"l.x1", "l.y1 = 1", "l.x2", "l.y2 = 1", "l.priority", "l.priority = 'x'", "l.stroke",
                           "l.stroke = 0", "r.fill", "r.fill = RED", "l.visible", "l.visible = 3", "l.width",
                           "r.border = 2"}) {
    EXPECT_EQ(Error(code), kDestroyed) << code;
  }
}

TEST_F(DrawingElementScript, DestroyTurnsAwayWhatIsNotADrawingElement) {
  for (const char* code : {"DestroyLine({})", "DestroyLine(5)", "DestroyRectangle(RED)", "DestroyLine()",
                           "DestroyRectangle(Object.getPrototypeOf(Line.prototype))"}) {
    EXPECT_EQ(Error(code), kWrongClass) << code;
  }
  // Instances by their chain that are not bound objects themselves.
  EXPECT_TRUE(IsTypeError(Error("DestroyLine(Line.prototype)")));
  EXPECT_EQ(Error("DestroyLine(Object.create(l))"), "ERROR: TypeError: DrawingElement expected");
  EXPECT_EQ(Elements().size(), 2u);
  EXPECT_EQ(Value("l.x1"), "0");
}

TEST_F(DrawingElementScript, AccessorsCheckTheirObject) {
  EXPECT_EQ(Error("Object.create(l).x1"), "ERROR: TypeError: DrawingElement expected");
  EXPECT_EQ(Error("Object.create(r).border = 3"), "ERROR: TypeError: DrawingElement expected");
  EXPECT_TRUE(IsTypeError(Error("Object.getOwnPropertyDescriptor(Object.getPrototypeOf(Line.prototype), 'x1')"
                                ".get.call(RED)")));
  EXPECT_TRUE(IsTypeError(Error("Line.prototype.width")));
  // Assigning or deleting `_ptr` raises no error and leaves the native pointer as it was.
  EXPECT_EQ(Error("l._ptr = null; delete l._ptr;"), "");
  EXPECT_NE(Native("l"), nullptr) << "scripts cannot change the native pointer";
}

TEST_F(DrawingElementScript, TheFinalizerDestroysWhatScriptsLetGo) {
  // The three rectangles lose their only references when the function returns, and `r` loses its
  // reference when it is set to null.
  ASSERT_EQ(Error("(function () { for (var i = 0; i < 3; ++i) { var e = new Rectangle(); e.fill = RED; } })();"
                  "r = null;"),
            "");
  // Display queues the four elements first, so the finalizer must also take them off the screen.
  run.game().Display();
  duk_context* ctx = ScriptHost_GetContext();
  // After two collections the finalizers of all four unreachable elements have run, so only `l` is
  // left in the game and on the screen.
  duk_gc(ctx, 0);
  duk_gc(ctx, 0);
  EXPECT_EQ(Elements(), (std::vector<CDrawingElement*>{Native("l")}));
  EXPECT_EQ(run.game().GetScreen()->GetObjects(), (std::vector<CSpriteBase*>{Native("l")}));
  run.game().Display();

  // Those still held go with the heap, before the game.
  ScriptHost_Shutdown();
  EXPECT_TRUE(Elements().empty());
  EXPECT_TRUE(run.game().GetScreen()->GetObjects().empty());
}

}  // namespace
