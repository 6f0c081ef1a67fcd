// The text drawing script API on a running game: the label pool that
// "DrawTextAt" fills and "ClearText" hides and cuts, the labels' places,
// sizes and settings, the settings' forms and defaults, and the measuring
// functions, with the default font "0" (glyphs 10 high, 6 wide, "i" 2,
// "W" 9, codes below 32 0 wide) and "big" (16 high, 8 wide).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CGame.h"
#include "gui/CTextLabel.h"
#include "gui/GUIStyle.h"
#include "render/CFont.h"
#include "support/ScriptFonts.h"

namespace {

class TextScript : public ScriptFontGame {
 protected:
  std::vector<CGUIElement*> Labels() { return run.game().GetGUIElements(); }
  CTextLabel* Label(size_t index) { return static_cast<CTextLabel*>(Labels().at(index)); }
  std::vector<bool> Shown() {
    std::vector<bool> shown;
    for (CGUIElement* label : Labels()) shown.push_back(label->visible);
    return shown;
  }
  static std::string Rect(const CGUIElement* e) {
    return std::to_string(e->left) + "," + std::to_string(e->top) + "," + std::to_string(e->right) + "," +
           std::to_string(e->bottom);
  }
};

TEST_F(TextScript, ThePoolHoldsWhatTheLastBatchNeeded) {
  Run("for (var i = 0; i < 10; i++) DrawTextAt(i, 0, 'text ' + i); ClearText();");
  ASSERT_EQ(Labels().size(), 10u);
  const std::vector<CGUIElement*> first = Labels();
  EXPECT_EQ(Shown(), std::vector<bool>(10, false)) << "a clear hides the labels it keeps";

  Run("DrawTextAt(0, 0, 'a'); DrawTextAt(0, 20, 'b'); DrawTextAt(0, 40, 'c');");
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false, false, false, false, false, false}));
  EXPECT_EQ(std::string(Label(2)->GetText()), "c");
  Run("ClearText();");
  ASSERT_EQ(Labels(), std::vector<CGUIElement*>(first.begin(), first.begin() + 3)) << "the pool is cut to 3";
  EXPECT_EQ(Shown(), std::vector<bool>(3, false));

  // The next batch takes the same labels, and one more when it needs it.
  Run("for (var i = 0; i < 4; i++) DrawTextAt(0, 0, 'again');");
  const std::vector<CGUIElement*> next = Labels();
  ASSERT_EQ(next.size(), 4u);
  EXPECT_EQ(std::vector<CGUIElement*>(next.begin(), next.begin() + 3),
            std::vector<CGUIElement*>(first.begin(), first.begin() + 3));
  EXPECT_EQ(Shown(), std::vector<bool>(4, true));
  Run("ClearText(); ClearText();");
  EXPECT_TRUE(Labels().empty()) << "a clear after an empty batch leaves no label";

  // The pool's labels are no script objects and let the mouse through.
  Run("DrawTextAt(10, 10, 'Hello');");
  EXPECT_TRUE(Label(0)->noncorporeal);
  EXPECT_EQ(Value("FindElementAt(12, 12)"), "null");
}

TEST_F(TextScript, ALabelIsPlacedAtItsTextAndKeepsItsSizeForTheSameText) {
  Run("DrawTextAt(10, 20, 'Hello');");
  EXPECT_EQ(Rect(Label(0)), "10,20,40,30");
  // The same text frame after frame: the label moves and keeps its size.
  Run("for (var frame = 0; frame < 50; frame++) { ClearText(); DrawTextAt(frame, 5, 'Hello'); }");
  EXPECT_EQ(Rect(Label(0)), "49,5,79,15");
  Run("ClearText(); DrawTextAt(0, 0, 'Hi W');");
  EXPECT_EQ(Rect(Label(0)), "0,0,23,10");
  // A text font is measured in that font.
  Run("ClearText(); SetTextFont('big'); DrawTextAt(1, 2, 'Hi'); DrawTextAt(3, 4, 'Hi');");
  EXPECT_EQ(Rect(Label(0)), "1,2,17,18");
  EXPECT_EQ(Rect(Label(1)), "3,4,19,20");
  EXPECT_EQ(Label(0)->GetFont()->GetGlyphHeight(0), kBigGlyphHeight);
  Run("ClearText(); DrawTextAt(1, 2, 'Hi');");
  EXPECT_EQ(Rect(Label(0)), "1,2,17,18") << "the text font stays after a clear";
  // Anything is drawn as its string.
  Run("ClearText(); DrawTextAt(0, 0, 42); DrawTextAt(0, 0, null);");
  EXPECT_EQ(std::string(Label(0)->GetText()), "42");
  EXPECT_EQ(std::string(Label(1)->GetText()), "null");
  EXPECT_EQ(Value("err(function () { DrawTextAt('0', 0, 'x'); })"),
            "TypeError: number required, found '0' (stack index 0)");
}

TEST_F(TextScript, SettingsLastUntilTheNextClear) {
  Run("SetTextColour(0x123456); SetTextEffect(EFFECT_SHADOW, RED); SetTextBackground(0x000080);"
      "DrawTextAt(0, 0, 'a');");
  CTextLabel* label = Label(0);
  EXPECT_EQ(label->textColour, 0xFF123456u);
  EXPECT_EQ(label->textEffect, 4);
  EXPECT_EQ(label->effectColour, 0x80FF5555u);
  EXPECT_EQ(label->style, STYLE_FLAT) << "a background gives the flat style";
  EXPECT_EQ(label->backgroundColour, 0xFF000080u);
  Run("DrawTextAt(0, 0, 'b');");
  EXPECT_EQ(Label(1)->backgroundColour, 0xFF000080u);

  Run("ClearText(); DrawTextAt(0, 0, 'a');");
  EXPECT_EQ(label->textColour, 0xFFFFFFFFu);
  EXPECT_EQ(label->textEffect, 0);
  EXPECT_EQ(label->effectColour, 0xFF000000u);
  EXPECT_EQ(label->style, STYLE_NONE);
  EXPECT_EQ(label->backgroundColour, 0u);
  EXPECT_FALSE(label->topmost);

  const struct {
    const char* code;
    int effect;
    uint32_t colour;
  } effects[] = {
      {"SetTextEffect(undefined)", 0, 0xFF000000u},
      {"SetTextEffect(false, false)", 0, 0xFF000000u},
      {"SetTextEffect(EFFECT_OUTLINE, RGBA8(1, 2, 3, 4))", 1, 0xFF010203u},
      {"SetTextEffect(EFFECT_RAISED, 0x00FF00)", 2, 0xFF00FF00u},
  };
  for (const auto& e : effects) {
    Run(std::string("ClearText(); ") + e.code + "; DrawTextAt(0, 0, 'a');");
    EXPECT_EQ(label->textEffect, e.effect) << e.code;
    EXPECT_EQ(label->effectColour, e.colour) << e.code;
  }
  for (const char* code : {"SetTextEffect(true)", "SetTextEffect(null)", "SetTextEffect(1, 'red')",
                           "SetTextColour({})", "SetTextBackground('x')", "SetTextPriority('1')"}) {
    EXPECT_EQ(Value(std::string("err(function () { ") + code + "; }).split(':')[0]"), "TypeError") << code;
  }
  // A colour given as a number is read unsigned: 0x80123456 is no white.
  Run("ClearText(); SetTextColour(0x80123456); SetTextBackground(RGBA8(0, 0, 0, 0)); DrawTextAt(0, 0, 'a');");
  EXPECT_EQ(label->textColour, 0xFF123456u);
  EXPECT_EQ(label->style, STYLE_NONE) << "a transparent background draws none";
}

TEST_F(TextScript, PrioritiesAreHeldToTheTextBands) {
  // Only topmost (-2) shows on a label; the others are the GUI's own band.
  const struct {
    int priority;
    bool topmost;
  } cases[] = {{0, false}, {-5, true}, {-1, true}, {7, false}, {16, false}, {40, false}};
  for (const auto& c : cases) {
    Run("ClearText(); SetTextPriority(" + std::to_string(c.priority) + "); DrawTextAt(0, 0, 'a');");
    EXPECT_EQ(Label(0)->topmost, c.topmost) << c.priority;
    EXPECT_EQ(Label(0)->GetPriority(), c.topmost ? 16 : 15) << c.priority;
  }
}

TEST_F(TextScript, FontsAreMeasuredByName) {
  EXPECT_EQ(Value("[FontExists('big'), FontExists('nope'), FontHeight('big'), FontHeight(0)]"), "true,false,16,10");
  EXPECT_EQ(Value("(function () { var m = MeasureText('0', 'Hi W'); "
                  "return [m.w, m.h, Object.getPrototypeOf(m) === null, Object.keys(m)]; })()"),
            "23,10,true,w,h");
  EXPECT_EQ(Value("(function () { var m = MeasureText('big', ''); return [m.w, m.h]; })()"), "0,16");
  for (const auto& [code, error] : std::vector<std::pair<const char*, const char*>>{
           {"MeasureText('0', 5)", "TypeError: string required, found 5 (stack index 1)"},
           {"FontExists(0)", "TypeError: string required, found 0 (stack index 0)"},
       }) {
    EXPECT_EQ(Value(std::string("err(function () { ") + code + "; })"), error) << code;
  }
  // A missing font is told under the module's file and each function's own line.
  for (const auto& [code, where] : std::vector<std::pair<const char*, const char*>>{
           {"FontHeight('nope')", "142"},
           {"MeasureText('nope', 'x')", "153"},
           {"MeasuredText('nope', 'x', 1, 1)", "173"},
           {"SetTextFont('nope')", "272"},
       }) {
    EXPECT_EQ(Value(std::string("(function () { try { ") + code +
                    "; } catch (e) { return [e.name, e.message, e.fileName, e.lineNumber]; } })()"),
              std::string("ReferenceError,Couldn't load font [nope],.\\JSText,") + where)
        << code;
  }
  // A text font that is not found is dropped: the labels' own font measures.
  Run("SetTextFont('big'); try { SetTextFont('nope'); } catch (e) {} DrawTextAt(0, 0, 'Hi');");
  EXPECT_EQ(Rect(Label(0)), "0,0,8,10");
}

TEST_F(TextScript, MeasuredTextKeepsWhatFits) {
  const struct {
    const char* arguments;
    const char* expected;
  } cases[] = {
      {"'Hello', 0, FROM_START", ""},
      {"'\\x01Hello', 0, FROM_START", "\x01"},  // a glyph 0 wide always fits
      {"'Hello', 17, FROM_START", "He"},
      {"'Hello', 18, FROM_START", "Hel"},
      {"'Hello', 17, FROM_END", "lo"},
      {"'Hello', 6, FROM_END", "o"},
      {"'Hello', 5, FROM_END", ""},
      {"'Hello', 1000, FROM_END", "Hello"},
      {"'', 10, FROM_START", ""},
      {"'iiiW', 12, FROM_START", "iii"},
      {"'Hello', 12, 'end'", "He"},  // a direction that is not -1 is FROM_START
      {"'Hello', 12, -1.5", "He"},
      {"'Hello', -6, FROM_END", ""},  // the width is unsigned
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Value(std::string("MeasuredText('0', ") + c.arguments + ")"), c.expected) << c.arguments;
  }
  EXPECT_EQ(Value("err(function () { MeasuredText('0', 'x', '1', 1); })"),
            "TypeError: number required, found '1' (stack index 2)");
  EXPECT_EQ(Value("[FROM_START, FROM_END]"), "1,-1");
}

}  // namespace
