// The View script class on a running game: building a view of loops and
// cels cut from images, mirror loops, fixation (by "Fixate" or by the view
// setters' helper), the refusals of "NewCel", destruction, and the class
// checks with their texts, files and lines.
#include <gtest/gtest.h>

#include <string>

#include "render/CView.h"
#include "render/CViewConstructor.h"
#include "scene_api/JSViewConstructor.h"
#include "script/ScriptHost.h"
#include "support/RunningGame.h"
#include "ScriptErrorTexts.h"

namespace {

const std::string kRefused = "ERROR: Error: error (rc -1)";

// What a view setter does with its argument, as a script function: the
// fixated view's loop count.
duk_ret_t JS_TakeView(duk_context* ctx) {
  CView* view = JSViewConstructor_RequireFixatedView(ctx, 0);
  duk_push_int(ctx, view->GetLoopCount());
  return 1;
}

class ViewScript : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.Start());
    ScriptHost_RegisterFunction("TakeView", JS_TakeView, 1);
    // A 32 x 16 image: left half red, right half opaque blue, one green pixel at (1, 2).
    ASSERT_EQ(Error("var img = new Image(32, 16); img.FillRect(0, 0, 16, 16, RGBA8(255, 0, 0, 255));"
                    "img.FillRect(16, 0, 16, 16, RGBA8(0, 0, 255, 255)); img.SetPixel(1, 2, RGBA8(0, 255, 0, 255));"
                    "var v = new View();"),
              "");
  }
  void TearDown() override {
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  static std::string Error(const std::string& code) { return RunningGame::ErrorOf(code); }
  static std::string Value(const std::string& expression) { return RunningGame::Value(expression); }

  static CViewConstructor* Native(const char* global) {
    duk_context* ctx = ScriptHost_GetContext();
    duk_get_global_string(ctx, global);
    duk_get_prop_string(ctx, -1, "_ptr");
    auto* constructor = static_cast<CViewConstructor*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return constructor;
  }

  RunningGame run;
};

TEST_F(ViewScript, TwoCelsAndTheirMirrorMakeAGeneratedViewOfTwoLoops) {
  ASSERT_EQ(Error("v.NewLoop(); v.NewCel(img, 0, 0, 16, 16); v.NewCel(img, 16, 0, 16, 16); v.NewLoop(0); v.Fixate();"),
            "");
  CViewConstructor* constructor = Native("v");
  ASSERT_NE(constructor, nullptr);
  ASSERT_TRUE(constructor->IsFixated());
  CView* view = constructor->Fixate();
  EXPECT_STREQ(view->GetName(), "[generated]");
  ASSERT_EQ(view->GetLoopCount(), 2);
  ASSERT_EQ(view->GetLoop(0)->GetCelCount(), 2);
  EXPECT_EQ(view->GetLoop(1)->mirror, 1);
  EXPECT_EQ(view->GetLoop(1)->GetCelCount(), 2);
  // The cels hold the image's pixels, rows counted from the top as the image counts them.
  EXPECT_EQ(view->GetPixel(0, 0, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(view->GetPixel(0, 0, 1, 2), 0xFF00FF00u);
  EXPECT_EQ(view->GetPixel(0, 1, 5, 5), 0xFF0000FFu);
  EXPECT_EQ(Value("v instanceof View"), "true");
}

TEST_F(ViewScript, NewCelReportsEveryRefusalAsAnError) {
  EXPECT_EQ(Error("v.NewCel(img, 0, 0, 4, 4)"), kRefused) << "no loop yet";
  ASSERT_EQ(Error("v.NewLoop();"), "");
  EXPECT_EQ(Error("v.NewCel(img, 32, 0, 4, 4)"), kRefused) << "wholly outside";
  EXPECT_EQ(Error("v.NewCel(img, 0, 0, 0, 4)"), kRefused) << "empty";
  EXPECT_EQ(Error("v.NewCel(img, -8, -8, 12, 12)"), "") << "clipped to 4 x 4";
  ASSERT_EQ(Error("v.NewLoop(0);"), "");
  EXPECT_EQ(Error("v.NewCel(img, 0, 0, 4, 4)"), kRefused) << "the current loop is a mirror";
  ASSERT_EQ(Error("v.NewLoop(-2); v.NewCel(img, 0, 0, 4, 4); v.Fixate();"), "") << "negative: an ordinary loop";
  EXPECT_EQ(Error("v.NewCel(img, 0, 0, 4, 4)"), kRefused) << "fixated";
  EXPECT_EQ(Error("v.NewLoop(); v.NewLoop(0); v.Fixate();"), "") << "loops after fixation are ignored";

  CView* view = Native("v")->Fixate();
  ASSERT_EQ(view->GetLoopCount(), 3);
  EXPECT_EQ(view->GetLoop(0)->GetCelCount(), 1);
  EXPECT_EQ(view->GetLoop(0)->GetCel(0)->width, 4);
  EXPECT_EQ(view->GetLoop(2)->GetCelCount(), 1);
}

// A cel or a mirror loop that would take the view past its bounds is a
// RangeError naming the bound, thrown before the cel's pixels are copied;
// the view keeps what it had and still fixates.
TEST_F(ViewScript, PastTheViewsBoundsIsARangeErrorThatSaysWhy) {
  const std::string kPixels =
      "RangeError,the cels of a view hold at most 67108864 pixels, the copies of its mirror loops included,"
      ".\\JSViewConstructor";
  const char* const kCatch = " } catch (e) { return [e.name, e.message, e.fileName]; } })()";
  // 63 mirrors made first, of the loop to come: each of its cels counts 64 times.
  ASSERT_EQ(Error("var big = new Image(1024, 1024); for (var i = 0; i < 63; ++i) v.NewLoop(63);"
                  "v.NewLoop(); v.NewCel(big, 0, 0, 1024, 1024);"),
            "");
  EXPECT_EQ(Value(std::string("(function () { try { v.NewCel(img, 0, 0, 1, 1);") + kCatch), kPixels);
  // 63 mirrors made after: the 64th is one too many.
  ASSERT_EQ(Error("var w = new View(); w.NewLoop(); w.NewCel(big, 0, 0, 1024, 1024);"
                  "for (var i = 0; i < 63; ++i) w.NewLoop(0);"),
            "");
  EXPECT_EQ(Value(std::string("(function () { try { w.NewLoop(0);") + kCatch), kPixels);
  EXPECT_EQ(Value("TakeView(v)"), "64");
  EXPECT_EQ(Value("TakeView(w)"), "64");
  // Cels: one past 65536.
  ASSERT_EQ(Error("var c = new View(); c.NewLoop(1); c.NewLoop();"
                  "for (var i = 0; i < 32768; ++i) c.NewCel(img, 0, 0, 1, 1);"),
            "");
  EXPECT_EQ(Value(std::string("(function () { try { c.NewCel(img, 0, 0, 1, 1);") + kCatch),
            "RangeError,a view holds at most 65536 cels, the copies of its mirror loops included,.\\JSViewConstructor");
}

TEST_F(ViewScript, NewLoopTakesAnOptionalIndex) {
  ASSERT_EQ(Error("v.NewLoop(); v.NewCel(img, 0, 0, 2, 2); v.NewLoop(-3); v.NewCel(img, 0, 0, 2, 2);"
                  "v.NewLoop(1.9); v.NewLoop(-1); v.NewCel(img, 0, 0, 2, 2); v.NewLoop(7);"),
            "");
  // A value given that is not a number is refused like any other, and no loop is made.
  for (const char* argument : {"'1'", "undefined", "null", "true", "{}"}) {
    const std::string call = std::string("w.NewLoop(") + argument + ")";
    EXPECT_TRUE(Error("var w = new View(); " + call).rfind("ERROR: TypeError", 0) == 0) << call;
    EXPECT_EQ(Error("w.NewCel(img, 0, 0, 2, 2)"), kRefused) << call << " made no loop";
  }
  // A mirror of a loop the view does not have: the view reader refuses it, and the view stays empty.
  EXPECT_EQ(Value("TakeView(v)"), "0");
  ASSERT_EQ(Error("var w = CreateView(); w.NewLoop(); w.NewCel(img, 0, 0, 2, 2); w.NewLoop(0.5);"), "");
  EXPECT_EQ(Value("TakeView(w)"), "2") << "1.9 and 0.5 name loops 1 and 0";
}

TEST_F(ViewScript, ViewSettersFixateTheViewTheyAreGiven) {
  ASSERT_EQ(Error("v.NewLoop(); v.NewCel(img, 0, 0, 8, 8);"), "");
  EXPECT_FALSE(Native("v")->IsFixated());
  EXPECT_EQ(Value("TakeView(v)"), "1");
  EXPECT_TRUE(Native("v")->IsFixated());
  EXPECT_EQ(Error("v.NewLoop(); v.NewCel(img, 0, 0, 8, 8)"), kRefused) << "a View given to a setter is fixated";
  EXPECT_EQ(Value("TakeView(v)"), "1");
}

TEST_F(ViewScript, TheSettersHelperNamesItsErrorsFileAndLine) {
  EXPECT_EQ(Value("(function () { try { TakeView(img); } catch (e) {"
                  " return [e.name, e.message, e.fileName, e.lineNumber]; } })()"),
            "TypeError,ViewConstructor expected,.\\JSViewConstructor,122");
  ASSERT_EQ(Error("DestroyView(v);"), "");
  EXPECT_EQ(Value("(function () { try { TakeView(v); } catch (e) {"
                  " return [e.name, e.message, e.fileName, e.lineNumber]; } })()"),
            "ReferenceError,ViewConstructor has no associated native object,.\\JSViewConstructor,118");
  EXPECT_EQ(Value("(function () { try { v.NewCel; new View().NewCel(5, 0, 0, 1, 1); } catch (e) {"
                  " return [e.name, e.message, e.fileName]; } })()"),
            "TypeError,Image expected,JSImage");
}

// An object that only inherits from View.prototype (made from it, or from a
// view) is no view: it gets what a View's method called on it gets.
TEST_F(ViewScript, TheSettersTakeViewsThemselvesOnly) {
  const char* const cases[][2] = {
      {"Object.create(View.prototype)", "TypeError: pointer required, found undefined (stack index -1)"},
      {"Object.create(v)", "TypeError: View expected"},
      {"{_ptr: v._ptr}", "TypeError: ViewConstructor expected"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(Value(std::string("(function () { try { TakeView(") + value +
                    "); } catch (e) { return e.name + ': ' + e.message; } })()"),
              expected)
        << value;
  }
}

TEST_F(ViewScript, ConstructionAndDestruction) {
  EXPECT_EQ(Error("View()"), kWrongClass);
  EXPECT_EQ(Value("CreateView() instanceof View"), "true");
  for (const char* call : {"DestroyView(img)", "DestroyView(5)", "DestroyView(new Line())", "DestroyView(View.prototype)"})
    EXPECT_EQ(Error(call), kWrongClass) << call;
  ASSERT_EQ(Error("DestroyView(v);"), "");
  EXPECT_EQ(Native("v"), nullptr);
  EXPECT_EQ(Value("DestroyView(v)"), "undefined") << "a second destroy does nothing";
  for (const char* call : {"v.NewLoop()", "v.NewCel(img, 0, 0, 1, 1)", "v.Fixate()"})
    EXPECT_EQ(Error(call), kDestroyed) << call;
}

TEST_F(ViewScript, AViewHeldElsewhereOutlivesItsCollectedConstructor) {
  ASSERT_EQ(Error("v.NewLoop(); v.NewCel(img, 0, 0, 4, 4); v.Fixate();"), "");
  CView* view = Native("v")->Fixate();
  ++view->refCount;  // as a sprite holds it
  ASSERT_EQ(Error("v = null; Duktape.gc(); Duktape.gc();"), "");
  EXPECT_EQ(view->refCount, 1) << "the finalizer dropped the constructor's reference";
  EXPECT_EQ(view->GetPixel(0, 0, 1, 2), 0xFF00FF00u);
  if (--view->refCount == 0) delete view;
}

}  // namespace
