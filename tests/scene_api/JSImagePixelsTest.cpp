// Drawing on Image objects from scripts: the blend of "FillRect", the clip
// of its rectangle, the outline of "DrawRect" with edges on and off the
// image, "SetPixel" and "GetPixel" inside and outside, "Clear", and the dirty
// flag that makes an image layer upload again. Images need no game, so these
// run on the script heap alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "image/CBitmapProxy.h"
#include "script/ScriptHost.h"
#include "support/RunningGame.h"
#include "ScriptErrorTexts.h"

namespace {

// Only the script host is started, with no game; TearDown shuts it down so each test begins on a
// fresh heap with just grid and red defined.
class ImagePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null argument starts the host without a game, which is enough for Image objects.
    ASSERT_TRUE(ScriptHost_Init(nullptr));
    // The image as rows of characters: '.' for alpha 0, '#' for anything else.
    ASSERT_EQ(Error(R"(
      function grid(img) {
        var rows = [];
        for (var y = 0; y < img.height; ++y) {
          var row = "";
          for (var x = 0; x < img.width; ++x) row += img.GetPixel(x, y).a8 ? "#" : ".";
          rows.push(row);
        }
        return rows.join("/");
      }
      var red = RGBA8(255, 0, 0, 255);)"),
              "");
  }
  void TearDown() override { ScriptHost_Shutdown(); }

  // Error gives the error text of running code, empty when none; Value gives the expression's
  // result as text, arrays joined by commas.
  static std::string Error(const std::string& code) { return RunningGame::ErrorOf(code); }
  static std::string Value(const std::string& expression) { return RunningGame::Value(expression); }

  // Reads the object's _ptr property as its native image and pops both pushed values, leaving the
  // Duktape stack as found.
  static CBitmapProxy* Native(const char* global) {
    duk_context* ctx = ScriptHost_GetContext();
    duk_get_global_string(ctx, global);
    duk_get_prop_string(ctx, -1, "_ptr");
    auto* image = static_cast<CBitmapProxy*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return image;
  }
};

TEST_F(ImagePixels, NewImagesAreTransparentBlack) {
  ASSERT_EQ(Error("var img = new Image(2, 3), made = CreateImage(5, 1);"), "");
  // new Image and CreateImage both make images of the asked size, and a new image has priority 0.
  EXPECT_EQ(Value("[img.width, img.height, made.width, made.height, img.priority]"), "2,3,5,1,0");
  // Two columns and three rows, all alpha 0.
  EXPECT_EQ(Value("grid(img)"), "../../..");
  EXPECT_EQ(Value("img.GetPixel(1, 2).rgba"), "0");
  const CBitmapProxy* image = Native("img");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->format, PF_A8R8G8B8);
  // A 2-pixel row of 4-byte pixels is 8 bytes, with no padding.
  EXPECT_EQ(image->pitch, 8);
  // A new image is not dirty: nothing has been drawn on it yet.
  EXPECT_EQ(image->dirty, 0);
}

// made tells whether both constructors must succeed at this size or both must fail with the
// allocation error.
struct SizeCase {
  uint64_t width, height;
  bool made;
};

class ImageSize : public ImagePixels, public testing::WithParamInterface<SizeCase> {};

// Sizes are checked in 64 bits against the engine's bitmap limits before
// anything is allocated; a side of 0 makes an empty image.
TEST_P(ImageSize, IsMadeOnlyWithinTheBitmapLimits) {
  // Both ways of making an image are checked with the same size and the same expected outcome.
  const SizeCase& c = GetParam();
  const std::string size = std::to_string(c.width) + ", " + std::to_string(c.height);
  for (const std::string& call : {"new Image(" + size + ")", "CreateImage(" + size + ")"}) {
    if (c.made)
      EXPECT_EQ(Value("(function () { var i = " + call + "; return [i.width, i.height]; })()"),
                std::to_string(c.width) + "," + std::to_string(c.height));
    else
      EXPECT_EQ(Error(call), "ERROR: Error: Couldn't allocate memory buffer for image") << call;
  }
}

// 32769 on either side fails; 16384 x 4097 fails though each side is within 32768, so the product
// is limited too; 4294967296 is past 32 bits and still fails instead of wrapping to a side of 0.
INSTANTIATE_TEST_SUITE_P(Sizes, ImageSize,
                         testing::Values(SizeCase{0, 0, true}, SizeCase{0, 32768, true}, SizeCase{32768, 1, true},
                                         SizeCase{32769, 1, false}, SizeCase{1, 32769, false},
                                         SizeCase{16384, 4097, false}, SizeCase{65536, 65536, false},
                                         SizeCase{4294967295u, 4294967295u, false},
                                         SizeCase{4294967296u, 1, false}));

// Both values are packed as 0xAARRGGBB, the layout GetPixel(...).rgba reports.
struct BlendCase {
  uint32_t pixel;   // 0xAARRGGBB before
  uint32_t colour;  // the fill colour
};

class FillBlend : public ImagePixels, public testing::WithParamInterface<BlendCase> {};

// Integer division truncates, which for these unsigned values is the floor; a x c is at most 255 x
// 255 and fits easily in 32 bits.
uint32_t Floor255(uint32_t a, uint32_t c) { return a * c / 255; }

// Each colour channel: floor((255 - a) x pixel / 255) + floor(a x colour / 255);
// alpha: floor((255 - a) x pixel alpha / 255) + a.
uint32_t Blended(uint32_t pixel, uint32_t colour) {
  // The fill colour's alpha a decides how much of it replaces the old pixel.
  const uint32_t a = colour >> 24;
  // For a = 0x80 over alpha 0xFF: floor(127 x 255 / 255) + 128 = 255.
  uint32_t result = (Floor255(255 - a, pixel >> 24) + a) << 24;
  // The two floors together are at most (255 - a) + a = 255, so each channel stays within its own
  // byte.
  for (int shift = 0; shift < 24; shift += 8)
    result |= ((Floor255(255 - a, pixel >> shift & 0xFF) + Floor255(a, colour >> shift & 0xFF)) & 0xFF) << shift;
  return result;
}

TEST_P(FillBlend, EveryByteIsTheTablesSum) {
  const BlendCase& c = GetParam();
  // The image is first cleared to transparent black so only the set script below decides the
  // starting pixel.
  ASSERT_EQ(Error("var img = new Image(3, 2); img.Clear(RGBA8(0,0,0,0));"), "");
  // Both packed values are unpacked into RGBA8's red, green, blue, alpha order; >>> 24 takes the
  // alpha unsigned, so an alpha of 0xFF or more is not sign-extended.
  const std::string set = "var p = " + std::to_string(c.pixel) + ", q = " + std::to_string(c.colour) +
                          "; img.Clear(RGBA8(p >> 16 & 255, p >> 8 & 255, p & 255, p >>> 24));"
                          "img.FillRect(0, 0, 3, 2, RGBA8(q >> 16 & 255, q >> 8 & 255, q & 255, q >>> 24));";
  ASSERT_EQ(Error(set), "");
  const uint32_t alpha = c.colour >> 24;
  // Alpha 0 leaves the pixel unchanged and alpha 255 replaces it outright; only the alphas between
  // go through Blended.
  const uint32_t expected = alpha == 0 ? c.pixel : alpha == 255 ? c.colour : Blended(c.pixel, c.colour);
  // Opposite corners of the 3 x 2 fill must both get the same blended value.
  EXPECT_EQ(Value("img.GetPixel(0, 0).rgba"), std::to_string(expected));
  EXPECT_EQ(Value("img.GetPixel(2, 1).rgba"), std::to_string(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, FillBlend,
    testing::Values(
        // Alpha 128 over opaque white: 127 + floor(128 x c / 255) per channel, alpha 255.
        BlendCase{0xFFFFFFFF, 0x80C86400}, BlendCase{0xFFFFFFFF, 0x80FF8001}, BlendCase{0xFFFFFFFF, 0x80000000},
        BlendCase{0x00000000, 0x40FF8020}, BlendCase{0x28102030, 0x01FFFFFF}, BlendCase{0x7F7F7F7F, 0xFE123456},
        BlendCase{0x11223344, 0xFFAABBCC}, BlendCase{0x11223344, 0x00AABBCC}));

TEST_F(ImagePixels, FillRectOfAlpha128OverWhiteGives127PlusTheScaledChannel) {
  ASSERT_EQ(Error("var img = new Image(1, 1); img.Clear(RGBA8(255,255,255,255));"
                  "img.FillRect(0, 0, 1, 1, RGBA8(200, 100, 0, 128)); var p = img.GetPixel(0, 0);"),
            "");
  // Over opaque white with alpha 128: red 127 + floor(128 x 200 / 255) = 127 + 100 = 227, green
  // 127 + floor(12800 / 255) = 177, blue 127 + 0, alpha 127 + 128 = 255.
  EXPECT_EQ(Value("[p.r8, p.g8, p.b8, p.a8]"), "227,177,127,255");
}

// name becomes the test's name, call is run on a fresh 6 x 5 image, and grid is the expected
// picture in grid's notation.
struct RectCase {
  const char* name;
  const char* call;  // on a 4 x 4 image
  const char* grid;
};

class RectangleOnImage : public ImagePixels, public testing::WithParamInterface<RectCase> {};

// FillRect takes x, y, width and height: FillRect(1, 1, 3, 2) covers columns 1..3 of rows 1..2.
TEST_P(RectangleOnImage, CoversExactlyThesePixels) {
  ASSERT_EQ(Error(std::string("var img = new Image(6, 5); img.") + GetParam().call + ";"), "");
  EXPECT_EQ(Value("grid(img)"), GetParam().grid);
}

// DrawRect takes two corners inclusive, in either order: (1, 1, 4, 3) outlines columns 1..4 of
// rows 1..3. Edges off the image are dropped, not moved: (-5, -5, 2, 2) keeps only the right
// column and bottom row at 2. A fill from -2147483648 of width 2147483647 ends at -1 and draws
// nothing, while the huge widths and heights are clipped at the image edges without overflowing.
INSTANTIATE_TEST_SUITE_P(
    Clipping, RectangleOnImage,
    testing::Values(
        RectCase{"FillInside", "FillRect(1, 1, 3, 2, red)", "....../.###../.###../....../......"},
        RectCase{"FillCutAtTopLeft", "FillRect(-1, -1, 3, 3, red)", "##..../##..../....../....../......"},
        RectCase{"FillCutAtBottomRight", "FillRect(4, 3, 10, 10, red)", "....../....../....../....##/....##"},
        RectCase{"FillPastTheIntRange", "FillRect(2, 2, 2147483647, 2147483647, red)",
                 "....../....../..####/..####/..####"},
        RectCase{"FillFromTheIntMinimum", "FillRect(-2147483648, 0, 2147483647, 5, red)",
                 "....../....../....../....../......"},
        RectCase{"FillEmpty", "FillRect(1, 1, 0, 3, red)", "....../....../....../....../......"},
        RectCase{"OutlineOnePixel", "DrawRect(1, 1, 1, 1, red)", "....../.#..../....../....../......"},
        RectCase{"OutlineTwoRows", "DrawRect(0, 0, 3, 1, red)", "####../####../....../....../......"},
        RectCase{"OutlineInside", "DrawRect(1, 1, 4, 3, red)", "....../.####./.#..#./.####./......"},
        RectCase{"OutlineCornersInAnyOrder", "DrawRect(4, 3, 1, 1, red)", "....../.####./.#..#./.####./......"},
        RectCase{"OutlineOneColumn", "DrawRect(2, 0, 2, 4, red)", "..#.../..#.../..#.../..#.../..#..."},
        RectCase{"OutlineTopLeftOff", "DrawRect(-5, -5, 2, 2, red)", "..#.../..#.../###.../....../......"},
        RectCase{"OutlineRightOff", "DrawRect(2, 1, 10, 3, red)", "....../..####/..#.../..####/......"},
        RectCase{"OutlineLeftOffRightOnColumn0", "DrawRect(-5, 0, 0, 4, red)", "#...../#...../#...../#...../#....."},
        RectCase{"OutlineTopOffBottomOnRow0", "DrawRect(0, -3, 5, 0, red)", "######/....../....../....../......"},
        RectCase{"OutlineAroundTheImage", "DrawRect(-1, -1, 6, 5, red)", "....../....../....../....../......"},
        RectCase{"OutlineWhollyRight", "DrawRect(6, 0, 9, 3, red)", "....../....../....../....../......"},
        RectCase{"OutlineNearTheIntLimits", "DrawRect(-2147483648, 2, 2147483647, 2147483647, red)",
                 "....../....../######/....../......"}),
    [](const testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

TEST_F(ImagePixels, OutlinePixelsAreBlendedOnceEach) {
  // Alpha 128 over transparent black: a pixel blended twice would reach alpha 192.
  ASSERT_EQ(Error("var img = new Image(5, 4); img.DrawRect(0, 0, 4, 3, RGBA8(255, 255, 255, 128));"
                  "var seen = {};"
                  "for (var y = 0; y < 4; ++y) for (var x = 0; x < 5; ++x) seen[img.GetPixel(x, y).rgba] = 1;"),
            "");
  // Alpha 128 over 0 gives each channel floor(127 x 0 / 255) + floor(128 x 255 / 255) = 128 and
  // alpha 0 + 128, so 0x80808080; keys sorted as strings and reversed put it before "0".
  EXPECT_EQ(Value("Object.keys(seen).sort().reverse().join()"), std::to_string(0x80808080u) + ",0")
      << "0x80808080 and untouched";
}

TEST_F(ImagePixels, ColourArgumentIsLookedAtOnlyWhenSomethingIsDrawn) {
  // Each call below is clipped away or outside, so it returns before reaching its colour argument,
  // whatever that is.
  ASSERT_EQ(Error("var img = new Image(4, 4);"), "");
  // Nothing drawn: the colour is never read.
  EXPECT_EQ(Error("img.FillRect(10, 10, 2, 2, 'not a colour'); img.FillRect(0, 0, 0, 2, 5);"
                  "img.DrawRect(5, 5, 8, 8, null); img.DrawRect(-3, -3, -1, 2, {});"
                  "img.SetPixel(-1, 0, 'x'); img.SetPixel(0, 4, 5);"),
            "");
  EXPECT_EQ(Native("img")->dirty, 0) << "early returns leave the flag";
  // Once a pixel would be drawn, a number, a plain object or another Image is refused as the wrong
  // class.
  EXPECT_EQ(Error("img.FillRect(0, 0, 2, 2, 0xFF0000);"), kWrongClass);
  EXPECT_EQ(Error("img.DrawRect(0, 0, 2, 2, {r8: 255});"), kWrongClass);
  EXPECT_EQ(Error("img.SetPixel(0, 0, 5);"), kWrongClass);
  EXPECT_EQ(Error("img.Clear(new Image(1, 1));"), kWrongClass);
  // A non-object colour for Clear is refused with the TypeError text "object required".
  EXPECT_EQ(Error("img.Clear(5);").rfind("ERROR: TypeError: object required", 0), 0u);
  EXPECT_EQ(Value("grid(img)"), "..../..../..../....") << "a refused call draws nothing";
}

// A colour whose red component is read through a getter that destroys the
// image being drawn on: every drawing method answers -4 and writes no pixel
// of the image that is gone (the sanitizer build sees any such write).
TEST_F(ImagePixels, AColourGetterThatDestroysTheImageLeavesAReferenceError) {
  // Each call starts from a fresh img and c, since the previous round destroyed img.
  for (const char* call : {"img.Clear(c)", "img.FillRect(0, 0, 2, 2, c)", "img.DrawRect(0, 0, 2, 2, c)",
                           "img.SetPixel(1, 1, c)"}) {
    ASSERT_EQ(Error("var img = new Image(4, 4), c = RGBA8(1, 2, 3, 255);"
                    "var destroyingRed = function () { DestroyImage(img); return 255; };"),
              "");
    // Defines destroyingRed as a getter on c under the key pushed before it, forcing it over any
    // property already there; the final pop drops c.
    duk_context* ctx = ScriptHost_GetContext();
    duk_get_global_string(ctx, "c");
    duk_push_string(ctx, "\xFF" "r");
    duk_get_global_string(ctx, "destroyingRed");
    duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_FORCE);
    duk_pop(ctx);
    // The call and any later use of img give the same ReferenceError text.
    EXPECT_EQ(Error(call), "ERROR: ReferenceError: error (rc -4)") << call;
    EXPECT_EQ(Error("img.width"), "ERROR: ReferenceError: error (rc -4)") << call;
  }
}

TEST_F(ImagePixels, AlphaZeroDrawsNothing) {
  ASSERT_EQ(Error("var img = new Image(3, 3); var clear = RGBA8(255, 255, 255, 0);"
                  "img.FillRect(0, 0, 3, 3, clear); img.DrawRect(0, 0, 2, 2, clear);"),
            "");
  // An alpha 0 colour leaves every pixel of both fill and outline untouched.
  EXPECT_EQ(Value("grid(img)"), ".../.../...");
  // Since no pixel changed, the image is not marked dirty either.
  EXPECT_EQ(Native("img")->dirty, 0);
  // Set and Clear take alpha 0 as it is: they write, without blending.
  ASSERT_EQ(Error("img.Clear(RGBA8(1, 2, 3, 4)); img.SetPixel(1, 1, clear);"), "");
  // Clear(RGBA8(1, 2, 3, 4)) reads back as 0x04010203, and SetPixel stores white with its alpha 0
  // unchanged.
  EXPECT_EQ(Value("[img.GetPixel(0, 0).rgba, img.GetPixel(1, 1).rgba]"),
            std::to_string(0x04010203u) + "," + std::to_string(0x00FFFFFFu));
}

// A point outside the 3 x 2 image, including the extremes of int.
struct PixelCase {
  int x, y;
};

class PixelOutside : public ImagePixels, public testing::WithParamInterface<PixelCase> {};

TEST_P(PixelOutside, ReadsTransparentBlackAndWritesNothing) {
  const std::string at = std::to_string(GetParam().x) + ", " + std::to_string(GetParam().y);
  // The image is filled red first, so a write that landed anywhere would show as a non-red pixel.
  ASSERT_EQ(Error("var img = new Image(3, 2); img.Clear(red); img.SetPixel(" + at + ", RGBA8(0, 0, 255, 255));"),
            "");
  EXPECT_EQ(Value("img.GetPixel(" + at + ").rgba"), "0");
  // 4294901760 is 0xFFFF0000, opaque red; both corners stay red.
  EXPECT_EQ(Value("grid(img) + ' ' + img.GetPixel(0, 0).rgba + ' ' + img.GetPixel(2, 1).rgba"),
            "###/### 4294901760 4294901760");
}

INSTANTIATE_TEST_SUITE_P(Points, PixelOutside,
                         testing::Values(PixelCase{-1, 0}, PixelCase{0, -1}, PixelCase{3, 0}, PixelCase{0, 2},
                                         PixelCase{100, 100}, PixelCase{INT32_MIN, INT32_MIN},
                                         PixelCase{INT32_MAX, 1}));

TEST_F(ImagePixels, SetAndGetPixelKeepTheColourWhole) {
  ASSERT_EQ(Error("var img = new Image(3, 2); img.SetPixel(2, 1, RGBA8(0x12, 0x34, 0x56, 0x78));"
                  "img.SetPixel(0.9, -0.5, RGBA8(1, 2, 3, 255)); var p = img.GetPixel(2, 1);"),
            "");
  // 0x12, 0x34, 0x56, 0x78 are 18, 52, 86, 120, and the colour's string form shows them in hex.
  EXPECT_EQ(Value("[p.r8, p.g8, p.b8, p.a8, String(p)]"), "18,52,86,120,RGBA8(0x12, 0x34, 0x56, 0x78)");
  // (0.9, -0.5) truncates to (0, 0), so the second SetPixel lands there.
  EXPECT_EQ(Value("img.GetPixel(0, 0).rgba"), std::to_string(0xFF010203u)) << "coordinates truncate toward zero";
  // Stored as bytes blue, green, red, alpha, y counted from the top of the bottom-up rows.
  const CBitmapProxy* image = Native("img");
  // With height 2, y = 1 is the bottom row and sits in storage row 2 - 1 - 1 = 0, at byte offset 2
  // x 4 for x = 2.
  const uint8_t* pixel = image->pixels + 0 * image->pitch + 2 * 4;  // row 0 of storage is the bottom row
  EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::vector<int>{0x56, 0x34, 0x12, 0x78}));
}

TEST_F(ImagePixels, ClearSetsEveryPixelAlphaIncluded) {
  ASSERT_EQ(Error("var img = new Image(4, 3); img.FillRect(1, 1, 2, 1, red); img.Clear(RGBA8(9, 8, 7, 6));"
                  "var all = {};"
                  "for (var y = 0; y < 3; ++y) for (var x = 0; x < 4; ++x) all[img.GetPixel(x, y).rgba] = 1;"),
            "");
  // A single distinct value means Clear also overwrote the earlier red fill, and its alpha 6 is
  // stored as given: 0x06090807.
  EXPECT_EQ(Value("Object.keys(all).join()"), std::to_string(0x06090807u));
}

TEST_F(ImagePixels, PixelWritesMarkTheImageDirty) {
  // Each pixel-writing method, each on its own fresh 2 x 2 image, must set the flag to 1.
  for (const char* call : {"img.Clear(red)", "img.FillRect(0, 0, 1, 1, red)", "img.DrawRect(0, 0, 1, 1, red)",
                           "img.SetPixel(1, 1, red)"}) {
    ASSERT_EQ(Error("var img = new Image(2, 2);"), "");
    ASSERT_EQ(Native("img")->dirty, 0);
    ASSERT_EQ(Error(std::string(call) + ";"), "");
    EXPECT_EQ(Native("img")->dirty, 1) << call;
  }
  // Reading a pixel and setting the priority change no pixel, so the flag stays 0.
  ASSERT_EQ(Error("var img = new Image(2, 2); img.GetPixel(0, 0); img.priority = 3;"), "");
  EXPECT_EQ(Native("img")->dirty, 0) << "reading is no write";
}

}  // namespace
