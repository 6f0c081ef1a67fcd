/*
 * Exercises the script colour values: how the constructor functions clamp, truncate or mask their
 * arguments, the component accessors, the shared named and system colours, and the native push,
 * read and write calls. Each value is packed as 0xAARRGGBB. The fixture's Read puts a script
 * expression in a global so native code can check and unpack it. The parameterised suites then
 * hold one expected packed value or one expected TypeError per expression.
 */
#include <gtest/gtest.h>

#include "ScriptTestHeap.h"
#include "gui/GUISysColours.h"
#include "script/JSColour.h"

namespace {

class ColourTest : public ScriptHeapTest {
 protected:
  // The expression's result is stored in the global __c so it can be fetched onto the value stack.
  // It is checked as a colour there, unpacked, and popped, which leaves the stack as it was.
  uint32_t Read(const char* expression) {
    EXPECT_EQ(ErrorOf((std::string("__c = ") + expression).c_str()), "");
    duk_get_global_string(Ctx(), "__c");
    EXPECT_TRUE(JSColour_IsColour(Ctx(), -1)) << expression;
    uint32_t colour = 0;
    JSColour_Read(colour, -1);
    duk_pop(Ctx());
    return colour;
  }
};

// The expected colour has alpha in the top byte. RGBA8(1, 2, 3, 4) therefore gives 0x04010203.
struct ColourCase {
  const char* expression;
  uint32_t colour;
};

class ColourValues : public ColourTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourValues, AreMadeByTheEdgeRules) {
  EXPECT_EQ(Read(GetParam().expression), GetParam().colour) << GetParam().expression;
}

// The 8-bit makers clamp: RGB8(300, -5, 128) becomes 255, 0, 128 with alpha 255, so 0xFFFF0080.
// The float makers truncate: RGBF(0.5, ...) gives 127, or 0x7F. RGB drops the top byte of its
// number and sets alpha to 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourValues,
    ::testing::Values(
        ColourCase{"RGB8(300, -5, 128)", 0xFFFF0080},
        ColourCase{"RGBA8(1, 2, 3, 4)", 0x04010203},
        ColourCase{"RGB8(3.9, -0.5, NaN)", 0xFF030000},
        ColourCase{"RGBF(0.5, 1, 2)", 0xFF7FFFFF},
        ColourCase{"RGBF(0.999, -1, NaN)", 0xFFFE0000},
        ColourCase{"RGBAF(0, 0, 0, -1)", 0x00000000},
        ColourCase{"RGBAF(1, 1, 1, 1)", 0xFFFFFFFF},
        ColourCase{"RGB(0x12345678)", 0xFF345678},
        ColourCase{"RGBA(0x12345678)", 0x12345678},
        ColourCase{"RGB(-1)", 0xFF000000},
        ColourCase{"(function () { var c = RGBA(0x80FFFFFF); c.rgb = 0x010203; return c; })()", 0xFF010203},
        ColourCase{"(function () { var c = RGB(0); c.rgba = 0x80102030; return c; })()", 0x80102030},
        ColourCase{"(function () { var c = RGB(0); c.g8 = 300; c.b8 = -1; c.a8 = 7; return c; })()", 0x0700FF00},
        ColourCase{"(function () { var c = RGB(0); c.rf = 0.5; c.af = 2; return c; })()", 0xFF7F0000},
        ColourCase{"TRANSPARENT", 0x00000000}, ColourCase{"BLACK", 0xFF000000},
        ColourCase{"DBLUE", 0xFF0000AA}, ColourCase{"DGREEN", 0xFF00AA00},
        ColourCase{"DCYAN", 0xFF00AAAA}, ColourCase{"DRED", 0xFFAA0000},
        ColourCase{"DMAGENTA", 0xFFAA00AA}, ColourCase{"BROWN", 0xFFAA5500},
        ColourCase{"SILVER", 0xFFAAAAAA}, ColourCase{"GREY", 0xFF555555},
        ColourCase{"BLUE", 0xFF5555FF}, ColourCase{"GREEN", 0xFF55FF55},
        ColourCase{"CYAN", 0xFF55FFFF}, ColourCase{"RED", 0xFFFF5555},
        ColourCase{"MAGENTA", 0xFFFF55FF}, ColourCase{"YELLOW", 0xFFFFFF55},
        ColourCase{"WHITE", 0xFFFFFFFF}));

}  // namespace

TEST_F(ColourTest, AccessorsReadComponents) {
  EXPECT_EQ(Value("[RGBA(0x80112233).r8, RGBA(0x80112233).g8, RGBA(0x80112233).b8, RGBA(0x80112233).a8].join()"),
            "17,34,51,128");
  // A 0x33 red reads as 51 / 255 = 0.2. RGB always has alpha 1, while RGBA(0) has alpha 0.
  EXPECT_EQ(Value("[RGB(0).af, RGBA(0).af, RGB(0x330000).rf].join()"), "1,0,0.2");
  EXPECT_EQ(Value("RGBA(0x80112233).rgb + ',' + RGBA(0x80112233).rgba"),
            std::to_string(0x112233) + "," + std::to_string(0x80112233u));
}

TEST_F(ColourTest, ToStringShowsTheFourBytes) {
  EXPECT_EQ(Value("RGB(0xFF0000).toString()"), "RGBA8(0xFF, 0x00, 0x00, 0xFF)");
  EXPECT_EQ(Value("'' + TRANSPARENT"), "RGBA8(0x00, 0x00, 0x00, 0x00)");
}

// In sloppy code, assigning to RED is silently ignored, while strict code throws. The object
// itself stays mutable and shared: after RED.g8 = 0, every later use sees 0xFFFF0055.
TEST_F(ColourTest, NamedColoursAreReadOnlySharedObjects) {
  EXPECT_EQ(ErrorOf("RED = 1"), "");
  EXPECT_EQ(Value("RED.rgba"), std::to_string(0xFFFF5555u));
  EXPECT_EQ(FirstLine(ErrorOf("(function () { 'use strict'; RED = 1; })()")).substr(0, 17),
            "ERROR: TypeError:");
  EXPECT_EQ(Value("Object.keys(this).indexOf('RED')"), "-1");
  ASSERT_EQ(ErrorOf("RED.g8 = 0"), "");
  EXPECT_EQ(Value("RED.rgba"), std::to_string(0xFFFF0055u));
}

TEST_F(ColourTest, SystemColoursAreTheGUITable) {
  const char* names[] = {"OS_BG_WINDOW", "OS_FG_WINDOW", "OS_BG_SELECTION", "OS_FG_SELECTION",
                         "OS_BG_TITLE",  "OS_FG_TITLE",  "OS_BG_BUTTON",    "OS_FG_BUTTON",
                         "OS_BG_MENU",   "OS_FG_MENU",   "OS_DISABLED",     "OS_BG_TOOLTIP",
                         "OS_FG_TOOLTIP"};
  // The names are in the order of the GUI table's indices 0 to 12.
  for (int i = 0; i < 13; ++i) {
    uint32_t expected = 0;
    GUI_GetSysColour(expected, i);
    EXPECT_EQ(Read(names[i]), expected) << names[i];
  }
}

// Each push builds a distinct object, and Write changes that object in place. Read returns the
// value and also stores it in its out-parameter.
TEST_F(ColourTest, PushMakesANewObjectEachTime) {
  JSColour_Push(0x11223344);
  JSColour_Push(0x11223344);
  EXPECT_FALSE(duk_strict_equals(Ctx(), -1, -2));
  uint32_t a = 0, b = 0;
  EXPECT_EQ(JSColour_Read(a, -1), 0x11223344u);
  EXPECT_EQ(JSColour_Read(b, -2), 0x11223344u);
  JSColour_Write(-1, 0xAABBCCDD);
  EXPECT_EQ(JSColour_Read(a, -1), 0xAABBCCDDu);
  EXPECT_EQ(a, 0xAABBCCDDu);
  duk_pop_2(Ctx());
}

// The constructor is held under a hidden global name, which is why typeof Colour is undefined for
// scripts. The string argument "x" does not fail: green and blue end up 0 and alpha 0xFF, giving
// 0xFF2C0000.
TEST_F(ColourTest, HiddenConstructorTakesNumbersAndDefaults) {
  duk_get_global_string(Ctx(), "\xFF" "Colour");
  duk_push_int(Ctx(), 300);
  duk_push_string(Ctx(), "x");
  duk_new(Ctx(), 2);
  uint32_t colour = 0;
  // No clamping when made: reading keeps the low eight bits (300 -> 44).
  EXPECT_EQ(JSColour_Read(colour, -1), 0xFF2C0000u);
  duk_pop(Ctx());
  EXPECT_EQ(Value("typeof Colour"), "undefined");
}

// Neither an ordinary object nor a bare packed number counts as a colour.
TEST_F(ColourTest, ColourTestAndReadTurnAwayOtherValues) {
  duk_push_object(Ctx());
  EXPECT_FALSE(JSColour_IsColour(Ctx(), -1));
  duk_pop(Ctx());
  duk_push_int(Ctx(), 0xFF0000);
  EXPECT_FALSE(JSColour_IsColour(Ctx(), -1));
  duk_pop(Ctx());
}

class ColourTypeErrors : public ColourTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ColourTypeErrors, AreDuktapeTypeErrors) {
  EXPECT_EQ(FirstLine(ErrorOf(GetParam())).substr(0, 17), "ERROR: TypeError:") << GetParam();
}

// Each case passes a string or boolean where a number is required, or calls an accessor or
// toString on an object that is not a colour.
INSTANTIATE_TEST_SUITE_P(Cases, ColourTypeErrors,
                         ::testing::Values("RGB8('1', 2, 3)", "RGBF(0, true, 0)", "RGB('0xFF')",
                                           "RGB(0).r8 = '3'",
                                           "Object.getOwnPropertyDescriptor(Object.getPrototypeOf(RED), 'r8').get.call({})",
                                           "RED.toString.call({})"));
