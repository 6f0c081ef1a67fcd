// The ListBox and TextInput script classes on a running game: every member
// on a destroyed element, each member's edge cases as the engine classes
// store them, the view values of the list's icons, and handlers that
// destroy the element whose event runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIScriptSupport.h"
#include "gui/CListBox.h"
#include "gui/CTextInput.h"

namespace {

// Fixture for both classes. Its WriteData writes the same one-loop view as "icons.PZV" and
// "7.PZV", so the view cases can set it as 'icons' and as 7.
class ListInputScript : public GUIScriptTest {
 protected:
  // "icons": loop 0 of two cels, 12 x 14 and 4 x 4.
  void WriteData() override {
    // Two cels of different sizes. The list tests below read the icon width and row height as 12
    // and 14, the size of cel a, the first cel of loop 0.
    pzpack::ViewCel a, b;
    // The pixel count is width times height: 12 * 14 = 168 entries here, and 4 * 4 = 16 for cel b.
    a.width = 12, a.height = 14, a.pixels.assign(12 * 14, 0xFFFF0000u);
    b.width = 4, b.height = 4, b.pixels.assign(16, 0xFF00FF00u);
    pzpack::ViewFile file;
    // A single loop, so 0 is the only loop index the items below use; AddItem('a', 0, 0) names
    // loop 0, cel 0.
    file.loops.push_back(pzpack::MakeLoop({a, b}));
    run.Write("icons.PZV", pzpack::WriteView(file));
    run.Write("7.PZV", pzpack::WriteView(file));
  }
};

// Each code string is wrapped in an immediately called function so that it can use "return". Its
// result is compared as a string, and the code is printed beside a failure to identify the row.
void ExpectCases(const std::vector<std::pair<const char*, const char*>>& cases) {
  for (const auto& [code, expected] : cases)
    EXPECT_EQ(RunningGame::Value(std::string("(function () { ") + code + " })()"), expected) << code;
}

TEST_F(ListInputScript, TheClassesAndTheirGlobals) {
  // Besides the prototype chain and globals, the last case shows that assigning INPUT_INT leaves
  // it reading 1, so the constants cannot be overwritten from script.
  ExpectCases({
      {"var l = new ListBox(), t = new TextInput();"
       "return [Object.getPrototypeOf(ListBox.prototype) === GUI, Object.getPrototypeOf(TextInput.prototype) === GUI,"
       " typeof CreateListBox, typeof DestroyListBox, typeof CreateInput, typeof DestroyInput,"
       " typeof CreateTextInput, INPUT_TEXT, INPUT_INT, INPUT_FLOAT];",
       "true,true,function,function,function,function,undefined,0,1,2"},
      {"var w = new Window(), l = CreateListBox(w), t = CreateInput(w);"
       "return [l instanceof ListBox, t instanceof TextInput, l.parent === w, t.parent === w];",
       "true,true,true,true"},
      {"INPUT_INT = 7; return INPUT_INT;", "1"},
  });
}

TEST_F(ListInputScript, EveryMemberOfADestroyedElementIsAReferenceError) {
  // Both elements are destroyed first, so every listed member must answer kDestroyed instead of
  // reaching the engine element.
  Run("var l = new ListBox(), t = new TextInput(); DestroyListBox(l); DestroyInput(t);");
  // 7 getters, 5 setters, 10 methods; 8 getters, 7 setters, 2 methods.
  ExpectEveryMember("l", "ListBox.prototype", kDestroyed, 7 + 5 + 10);
  ExpectEveryMember("t", "TextInput.prototype", kDestroyed, 8 + 7 + 2);
  // Live elements of the wrong class give kWrongClass, so the class check is separate from the
  // destroyed check.
  ExpectEveryMember("new Window()", "ListBox.prototype", kWrongClass, 7 + 5 + 10);
  ExpectEveryMember("new ListBox()", "TextInput.prototype", kWrongClass, 8 + 7 + 2);
}

TEST_F(ListInputScript, ListBoxMembers) {
  // Rows are 12 high (font 10 + 2), so ten items span 120 and a client height of 44 limits the
  // offset to 0..75. Traced: 1000 reads 75, -5 reads 0, LineDown gives 12, PageDown 56, LineUp 44,
  // PageUp 0. An index of 99 is out of range and reads -1; Clear also resets it to -1.
  ExpectCases({
      {"var l = new ListBox(); var i = l.AddItem('only text');"
       "return [i, l.index, l.count, l.AddItem(), l.count];",
       "0,0,1,1,2"},
      {"var l = new ListBox(); l.AddItem(); l.AddItem(12, 'x', null); return [l.count, l.index];", "2,0"},
      {"var l = new ListBox(); l.AddItem('a'); l.AddItem('b'); l.AddItem('c'); l.index = 99;"
       "var a = l.index; l.index = 2; return [a, l.index, err(function () { l.index = '1'; })];",
       "-1,2,TypeError: number required, found '1' (stack index 0)"},
      // Rows of the default font's 10 + 2; GetItem takes a point or two numbers.
      {"var l = new ListBox(); l.MoveTo(0, 0); l.Resize(100, 60); for (var i = 0; i < 10; i++) l.AddItem('x');"
       "return [l.item_height, l.GetItem({x: 20, y: 9 + 12}), l.GetItem(20, 21), l.GetItem(5, 5),"
       " err(function () { l.GetItem('5'); }), err(function () { l.GetItem(); })];",
       "12,1,1,,SyntaxError: error (rc -5),SyntaxError: error (rc -5)"},
      // A client height of 44: offsets 0 .. 120 - 44 - 1.
      {"var l = new ListBox(); l.MoveTo(0, 0); l.Resize(100, 60); for (var i = 0; i < 10; i++) l.AddItem('x');"
       "var o = []; l.offset = 1000; o.push(l.offset); l.offset = -5; o.push(l.offset);"
       "l.LineDown(); o.push(l.offset); l.PageDown(); o.push(l.offset); l.LineUp(); o.push(l.offset);"
       "l.PageUp(); o.push(l.offset); l.ToEnd(); o.push(l.offset); l.ToStart(); o.push(l.offset);"
       "l.ToIndex(5); o.push(l.offset); l.ToIndex('x'); o.push(l.offset); return o.concat([l.index]);",
       "75,0,12,56,44,0,75,0,44,0,0"},
      {"var l = new ListBox(); l.selection_colour = 0x00FF00; l.selection_background = RGBA8(1, 2, 3, 4);"
       "return [hex(l.selection_colour), hex(l.selection_background),"
       " err(function () { l.selection_colour = 'red'; })];",
       "FF00FF00,4010203,TypeError: number required, found 'red' (stack index 0)"},
      {"var l = new ListBox(); return [hex(l.selection_background), hex(l.selection_colour)];",
       "FFFFFFFF,FF000000"},
      {"var l = new ListBox(); l.AddItem('a'); l.Clear(); return [l.count, l.index];", "0,-1"},
  });
}

TEST_F(ListInputScript, TheListsViewTakesNamesNumbersAndBuiltViews) {
  // An unset view reads undefined. Failed loads keep the previous view 'icons': null and true are
  // reported as [unknown], and a plain object is a TypeError rather than a load failure.
  ExpectCases({
      {"var l = new ListBox(); var a = l.view; l.view = 'icons'; return [String(a), l.view];", "undefined,icons"},
      {"var l = new ListBox(); l.view = 7; return l.view;", "7"},
      {"var l = new ListBox(); l.view = 'icons'; var out = [];"
       "[function () { l.view = 'nope'; }, function () { l.view = null; }, function () { l.view = true; }]"
       ".forEach(function (f) { out.push(err(f)); }); return out.concat([l.view]).join(';');",
       "ReferenceError: Couldn't load sprite [nope];ReferenceError: Couldn't load sprite [[unknown]];"
       "ReferenceError: Couldn't load sprite [[unknown]];icons"},
      {"var l = new ListBox(); return err(function () { l.view = {}; });", "TypeError: ViewConstructor expected"},
  });
  // The first item names loop 0, cel 0; the second passes text alone.
  Run("var l = new ListBox(); l.view = 'icons'; l.AddItem('a', 0, 0); l.AddItem('text only');");
  auto* list = static_cast<CListBox*>(Element("l"));
  ASSERT_NE(list, nullptr);
  // These sizes come from cel a. Its height of 14 exceeds the 12-pixel text row, so the icon sets
  // the item height.
  EXPECT_EQ(list->GetIconWidth(), 12);
  EXPECT_EQ(list->GetItemHeight(), 14);
  EXPECT_EQ(list->GetItem(0).loop, 0);
  // An item given only text stores loop -1 and cel 0, which marks it as having no icon.
  EXPECT_EQ(list->GetItem(1).loop, -1) << "a text only: no icon";
  EXPECT_EQ(list->GetItem(1).cel, 0);
  EXPECT_EQ(list->GetItem(1).text, "text only");
}

TEST_F(ListInputScript, TheViewErrorNamesTheListBoxModule) {
  // The error carries the module and line that raised it, and the pair is compared exactly, so
  // moving that throw within the module changes the expected text.
  EXPECT_EQ(Value("(function () { try { new ListBox().view = 'nope'; } catch (e) {"
                  " return [e.fileName, e.lineNumber]; } })()"),
            ".\\JSListBox,239");
}

TEST_F(ListInputScript, TextInputMembers) {
  // A new input has max -1, type 0 and a null value. Type 1 sets the 32-bit integer bounds and
  // value 0; type 2 sets the double bounds. Text drops the tab and the accented letter, and max 2
  // cuts 'hello' to 'he'. On an integer input, min 1.5e10 raises nothing and reads 2147483647.
  // 1e300 prints as 1 and 300 zeros, which is 301 characters.
  ExpectCases({
      {"var t = new TextInput(); var a = [t.max, t.min, t.type, t.value, t.read_only];"
       "t.type = 1; a.push(t.max, t.min, t.value); t.type = 2; a.push(t.max, t.min);"
       "t.type = 7; a.push(t.type); return a;",
       "-1,,0,,false,2147483647,-2147483648,0,1.7976931348623157e+308,-1.7976931348623157e+308,2"},
      {"var t = new TextInput(); return t.value === null;", "true"},
      // A kind set on letters validates nothing away; the value reads undefined.
      {"var t = new TextInput(); t.value = 'abc'; t.type = INPUT_INT; return [t.text, t.value];", "abc,"},
      {"var t = new TextInput(); t.type = INPUT_INT; t.max = 100; t.value = 250;"
       "return [t.text, t.value];",
       "250,250"},
      {"var t = new TextInput(); t.type = INPUT_FLOAT; var a = []; [2.5, 1e21, -0.125].forEach(function (v) {"
       " t.value = v; a.push(t.text); }); return a;",
       "2.5,1000000000000000000000,-0.125"},
      {"var t = new TextInput(); t.type = INPUT_FLOAT; t.value = 1e300; return [t.text.length, t.value === 1e300];",
       "301,true"},
      {"var t = new TextInput(); t.value = 'ab\\tc\\u00e9d'; return [t.text, t.value];", "abcd,abcd"},
      {"var t = new TextInput(); t.value = 'hello'; t.max = 2; return [t.text, t.max];", "he,2"},
      {"var t = new TextInput(); t.min = 'ignored'; return [err(function () { t.max = 'x'; }), t.min];",
       "TypeError: number required, found 'x' (stack index 0),"},
      {"var t = new TextInput(); t.type = 1; return [err(function () { t.value = 'x'; }),"
       " err(function () { t.min = 1.5e10; }), t.min];",
       "TypeError: number required, found 'x' (stack index 0),none,2147483647"},
      {"var t = new TextInput(); return [err(function () { t.value = 5; }), err(function () { t.read_only = 1; }),"
       " err(function () { t.type = '1'; })];",
       "TypeError: string required, found 5 (stack index 0),TypeError: boolean required, found 1 (stack index 0),"
       "TypeError: number required, found '1' (stack index 0)"},
      {"var t = new TextInput(); t.selection_colour = 0x00FF00; return hex(t.selection_colour);", "FF00FF00"},
      // Glyphs 10 high and no insets.
      {"var t = new TextInput(); return t.optimal_height;", "10"},
      {"var t = new TextInput(); t.style = STYLE_SOLID; return t.optimal_height;", "12"},
  });
}

// Selection ends of -1 mean no selection; this test checks the text input's stored start, end and
// caret directly.
TEST_F(ListInputScript, SelectAllAndSelectNone) {
  Run("var t = new TextInput(); t.SelectAll();");
  auto* input = static_cast<CTextInput*>(Element("t"));
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetSelectionStart(), -1) << "an empty text has nothing to select";
  // Selecting all of 'abcd' spans 0 to 4 and moves the caret to the end, 4.
  Run("t.value = 'abcd'; t.SelectAll();");
  EXPECT_EQ(input->GetSelectionStart(), 0);
  EXPECT_EQ(input->GetSelectionEnd(), 4);
  EXPECT_EQ(input->GetCursor(), 4);
  // SelectNone clears both ends but leaves the caret where SelectAll put it.
  Run("t.SelectNone();");
  EXPECT_EQ(input->GetSelectionStart(), -1);
  EXPECT_EQ(input->GetSelectionEnd(), -1);
  EXPECT_EQ(input->GetCursor(), 4) << "the caret stays";
}

TEST_F(ListInputScript, AnAddItemTextWhoseConversionDestroysTheListFails) {
  // The toString handler destroys the list while AddItem converts its text. The expected
  // kDestroyed shows the element is checked after the conversion, not only before it.
  EXPECT_EQ(Value("(function () { var l = new ListBox();"
                  " return err(function () { l.AddItem({ toString: function () { DestroyListBox(l); return 'x'; } }); });"
                  "})()"),
            kDestroyed);
}

}  // namespace
