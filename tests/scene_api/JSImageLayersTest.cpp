// Images on the screen and the screen in images, on a running 16 x 12 game:
// image layers that are registered, drawn in their band, uploaded again after
// a pixel changes, and taken off the screen when their image is destroyed or
// collected; "RenderToImage" and its sizes; every member of a destroyed
// Image; and objects of the wrong class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "image/CBitmap.h"
#include "image/CBitmapProxy.h"
#include "render/CScreen.h"
#include "script/ScriptHost.h"
#include "support/RunningGame.h"
#include "ScriptErrorTexts.h"

namespace {

// The game size that settings.xml asks for; SetUp checks the running game took it, and
// RenderToImage(16, 12) below takes shots at exactly this size.
constexpr int kWidth = 16, kHeight = 12;

// rfind with start position 0 can only match at the beginning, so this is true just when the text
// starts with the TypeError prefix, whatever message follows.
bool IsTypeError(const std::string& error) { return error.rfind("ERROR: TypeError", 0) == 0; }

// Each test gets a freshly started game with the script globals layer and at already defined, and
// fails at the end for any message box the scripts raised.
class ImageOnScreen : public ::testing::Test {
 protected:
  // The settings file is written before Start so the game reads the 16 x 12 size; an ASSERT here
  // stops the test before any script runs on a game that did not come up.
  void SetUp() override {
    run.Write("settings.xml", "<settings><game width=\"16\" height=\"12\"/></settings>");
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(run.game().GetWidth(), kWidth);
    // A layer with an opaque red square at (2, 3) .. (5, 6), transparent elsewhere.
    ASSERT_EQ(Error("SetBackdrop(0x204060); var layer = new Image(16, 12);"
                    "layer.FillRect(2, 3, 4, 4, RGBA8(255, 0, 0, 255)); layer.priority = 1;"
                    "function at(img, x, y) { return img.GetPixel(x, y).rgba; }"),
              "");
  }
  // Every recorded message box becomes a separate failure naming its caption and text; an empty
  // list passes.
  void TearDown() override {
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  // Error returns the error text of running the code, and the empty string when it ran without
  // one, as each ASSERT_EQ(..., "") relies on.
  static std::string Error(const std::string& code) { return RunningGame::ErrorOf(code); }
  // Value returns the expression's result as text; arrays come back joined by commas, as in
  // "16,12,0".
  static std::string Value(const std::string& expression) { return RunningGame::Value(expression); }

  // Reads the script object's _ptr property as a raw pointer to its native image and pops both
  // pushed values, so the Duktape stack is left as it was found.
  static CBitmapProxy* Native(const char* global) {
    duk_context* ctx = ScriptHost_GetContext();
    duk_get_global_string(ctx, global);
    duk_get_prop_string(ctx, -1, "_ptr");
    auto* image = static_cast<CBitmapProxy*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return image;
  }

  // Returned by reference, so each call sees the screen's current list rather than a copy taken
  // earlier.
  const std::vector<CBitmapProxy*>& Layers() { return run.game().GetScreen()->GetImageLayers(); }

  RunningGame run;
};

// The values GetPixel(...).rgba reports, as decimal text for comparing with Value: the opaque
// backdrop 0x204060 and opaque red.
const std::string kBackground = std::to_string(0xFF204060u), kRed = std::to_string(0xFFFF0000u);

TEST_F(ImageOnScreen, LayersAreDrawnInTheirBandAndUploadedAgainAfterAChange) {
  CBitmapProxy* layer = Native("layer");
  // Registering the same image twice must leave it in the list only once.
  ASSERT_EQ(Error("RegisterImageLayer(layer); RegisterImageLayer(layer);"), "");
  EXPECT_EQ(Layers(), std::vector<CBitmapProxy*>{layer}) << "registered once";
  // Rendering is what uploads the layer, so the texture and the cleared dirty flag are checked
  // only after this shot.
  ASSERT_EQ(Error("var shot = RenderToImage(16, 12);"), "");
  // FillRect(2, 3, 4, 4) covers x 2..5 and y 3..6, so (2, 3) and (5, 6) are the square's corners
  // and (6, 6) lies just past its right edge.
  EXPECT_EQ(Value("[at(shot, 0, 0), at(shot, 2, 3), at(shot, 5, 6), at(shot, 6, 6)]"),
            kBackground + "," + kRed + "," + kRed + "," + kBackground);
  EXPECT_NE(layer->texture, nullptr);
  EXPECT_EQ(layer->dirty, 0) << "uploaded";

  // SetPixel dirties the layer, and the next render uploads it again, so the transparent pixel at
  // (0, 0) now shows opaque green over the backdrop.
  ASSERT_EQ(Error("layer.SetPixel(0, 0, RGBA8(0, 255, 0, 255)); var shot = RenderToImage(16, 12);"), "");
  EXPECT_EQ(Value("at(shot, 0, 0)"), std::to_string(0xFF00FF00u));

  // A priority that is no band of the frame is stored, and the layer not drawn.
  ASSERT_EQ(Error("layer.priority = 99; var shot = RenderToImage(16, 12);"), "");
  EXPECT_EQ(Value("[layer.priority, at(shot, 2, 3)]"), "99," + kBackground);

  // An empty image has no texture to draw: it is skipped.
  ASSERT_EQ(Error("var empty = new Image(0, 0); RegisterImageLayer(empty);"
                  "empty.priority = 1; var shot = RenderToImage(16, 12); UnregisterImageLayer(empty);"),
            "");
  // The layer still sits at priority 99, so (2, 3) shows backdrop too; the empty image is
  // unregistered inside the same script.
  EXPECT_EQ(Value("[at(shot, 0, 0), at(shot, 2, 3)]"), kBackground + "," + kBackground);

  // Unregistering an image that is already off the list raises no error.
  ASSERT_EQ(Error("layer.priority = 16; UnregisterImageLayer(layer); UnregisterImageLayer(layer);"
                  "var shot = RenderToImage(16, 12);"),
            "");
  EXPECT_TRUE(Layers().empty());
  EXPECT_EQ(layer->texture, nullptr) << "the screen gave the texture back";
  EXPECT_EQ(Value("at(shot, 2, 3)"), kBackground);
}

TEST_F(ImageOnScreen, DestroyingOrCollectingAnImageTakesItsLayerOffTheScreen) {
  // other is opaque blue over the whole frame at priority 2; one render gives both layers textures
  // before other is destroyed.
  ASSERT_EQ(Error("RegisterImageLayer(layer); var other = new Image(16, 12); other.priority = 2;"
                  "other.Clear(RGBA8(0, 0, 255, 255)); RegisterImageLayer(other); RenderToImage(16, 12);"),
            "");
  ASSERT_EQ(Layers().size(), 2u);
  ASSERT_EQ(Error("DestroyImage(other); var shot = RenderToImage(16, 12);"), "");
  EXPECT_EQ(Layers(), std::vector<CBitmapProxy*>{Native("layer")});
  // other covered every pixel in blue, so red at (2, 3) shows that nothing of it was drawn.
  EXPECT_EQ(Value("at(shot, 2, 3)"), kRed) << "the destroyed layer is not drawn";
  // Destroying an already destroyed image is accepted with no error text.
  EXPECT_EQ(Error("DestroyImage(other);"), "") << "a second destroy does nothing";

  // The last reference dropped: the finalizer destroys the image, which leaves the screen.
  ASSERT_EQ(Error("layer = null; Duktape.gc(); Duktape.gc(); var shot = RenderToImage(16, 12);"), "");
  EXPECT_TRUE(Layers().empty());
  EXPECT_EQ(Value("at(shot, 2, 3)"), kBackground);
}

TEST_F(ImageOnScreen, RenderToImageGivesTheFrameOpaque) {
  ASSERT_EQ(Error("RegisterImageLayer(layer); var half = new Image(16, 12); half.priority = 2;"
                  "half.FillRect(8, 0, 8, 12, RGBA8(255, 255, 255, 128)); RegisterImageLayer(half);"
                  "SetBackdrop(RGBA8(0x20, 0x40, 0x60, 0x10)); var shot = RenderToImage(16, 12);"),
            "");
  // The shot is a plain new image: the requested size and priority 0.
  EXPECT_EQ(Value("[shot.width, shot.height, shot.priority]"), "16,12,0");
  // The engine renders the same frame natively as the reference; the caller owns the returned
  // bitmap, hence unique_ptr.
  std::unique_ptr<CBitmap> frame(run.game().RenderToImage(kWidth, kHeight));
  ASSERT_NE(frame, nullptr);
  const CBitmapProxy* shot = Native("shot");
  // Each pixel's first three bytes must equal the native frame's, and the fourth must be 255 even
  // where the frame's alpha is not.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* want = frame->Row(y) + 4 * x;
      const uint8_t* got = shot->Row(y) + 4 * x;
      ASSERT_EQ((std::vector<int>{got[0], got[1], got[2], got[3]}), (std::vector<int>{want[0], want[1], want[2], 255}))
          << x << "," << y;
    }
  }
  // A transparent background and a half-transparent layer still give alpha 255.
  EXPECT_EQ(Value("[shot.GetPixel(0, 0).a8, shot.GetPixel(12, 6).a8, shot.GetPixel(12, 6).r8 > 0x20]"),
            "255,255,true");
  // Any size is scaled to; the result is opaque too.
  EXPECT_EQ(Value("(function () { var big = RenderToImage(32, 24); return [big.width, big.height,"
                  " big.GetPixel(31, 23).a8, big.GetPixel(6, 8).rgba == " + kRed + "]; })()"),
            "32,24,255,true");
}

TEST_F(ImageOnScreen, RenderToImageOfANonsenseSizeGivesUndefined) {
  // Each size gives undefined without an error: a side of 0, a side of 32769, 20000 x 20000 whose
  // sides are each within 32768, values past the int range, and a negative side.
  for (const char* size : {"0, 12", "16, 0", "0, 0", "32769, 1", "1, 32769", "20000, 20000",
                           "4294967295, 4294967295", "-1, 12"}) {
    EXPECT_EQ(Value(std::string("RenderToImage(") + size + ")"), "undefined") << size;
  }
  // A string argument is refused as a TypeError rather than treated as a nonsense size.
  EXPECT_TRUE(IsTypeError(Error("RenderToImage('16', 12)")));
  EXPECT_EQ(Value("RenderToImage(16, 12).width"), "16") << "the screen is still fine";
}

TEST_F(ImageOnScreen, EveryMemberOfADestroyedImageIsAReferenceError) {
  // The image is registered before it is destroyed, so destroying it must also take it off the
  // screen.
  ASSERT_EQ(Error("var gone = new Image(4, 4); RegisterImageLayer(gone); DestroyImage(gone);"
                  "var c = RGBA8(1, 2, 3, 4), view = new View(); view.NewLoop();"),
            "");
  EXPECT_TRUE(Layers().empty());
  for (const char* use : {"gone.width", "gone.height", "gone.priority", "gone.priority = 3", "gone.Clear(c)",
                          "gone.FillRect(0, 0, 1, 1, c)", "gone.DrawRect(0, 0, 1, 1, c)", "gone.GetPixel(0, 0)",
                          "gone.SetPixel(0, 0, c)", "RegisterImageLayer(gone)", "UnregisterImageLayer(gone)",
                          "EncodeImage(FORMAT_BMP, gone)", "SaveImage('gone.bmp', gone)"}) {
    // Getters, the priority setter, the drawing methods, registration and encoding all give the
    // same kDestroyed text.
    EXPECT_EQ(Error(use), kDestroyed) << use;
  }
  // NewCel reports a destroyed image in wording of its own.
  EXPECT_EQ(Error("view.NewCel(gone, 0, 0, 1, 1)"), "ERROR: ReferenceError: Image has no associated native object");
  // Destroying again gives undefined, not an error.
  EXPECT_EQ(Value("DestroyImage(gone)"), "undefined");
  EXPECT_TRUE(Layers().empty());
}

TEST_F(ImageOnScreen, ObjectsOfAnotherClassAreTypeErrors) {
  ASSERT_EQ(Error("var line = new Line(), view = new View(), fake = Object.create(Image.prototype);"), "");
  // Plain numbers, objects of another class and Image.prototype itself are all rejected with the
  // same wrong-class text.
  for (const char* call : {"DestroyImage(line)", "DestroyImage(5)", "DestroyImage(Image.prototype)",
                           "RegisterImageLayer(line)", "RegisterImageLayer({})", "UnregisterImageLayer(view)",
                           "EncodeImage(FORMAT_QOI, line)", "SaveImage('x.bmp', view)"}) {
    EXPECT_EQ(Error(call), kWrongClass) << call;
  }
  // Borrowed methods, and objects that only inherit from an Image, never reach a native image.
  for (const char* call : {"Image.prototype.GetPixel.call(line, 0, 0)", "Image.prototype.Clear.call(view, RED)",
                           "Object.getOwnPropertyDescriptor(Image.prototype, 'width').get.call(line)",
                           "fake.width", "fake.SetPixel(0, 0, RED)", "EncodeImage(FORMAT_BMP, fake)",
                           "RegisterImageLayer(fake)", "view.NewCel(line, 0, 0, 1, 1)", "view.NewCel(fake, 0, 0, 1, 1)",
                           "View.prototype.NewLoop.call(layer)"}) {
    // Error(call) runs the call a second time only to show its text when the check fails.
    EXPECT_TRUE(IsTypeError(Error(call))) << call << ": " << Error(call);
  }
  // Only the TypeError prefix is checked in the loop; NewCel's exact wording is pinned here.
  EXPECT_EQ(Error("view.NewCel(line, 0, 0, 1, 1)"), "ERROR: TypeError: Image expected");
  EXPECT_TRUE(Layers().empty());
}

}  // namespace
