// The Window, Label, MessageBox and NinePatchRect script classes on a
// running game: what each adds to the GUIElement prototype, as the engine
// classes store it, with the edge cases of each member; nine-patches made
// from images, their margins and modes, their weak links to images and
// windows, and their destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIScriptSupport.h"
#include "gui/CGUIWindow.h"
#include "gui/NinePatchRect.h"

namespace {

using GUIClassesScript = GUIScriptTest;

void ExpectCases(const std::vector<std::pair<const char*, const char*>>& cases) {
  for (const auto& [code, expected] : cases) {
    EXPECT_EQ(RunningGame::Value(std::string("(function () { ") + code + " })()"), expected) << code;
  }
}

NinePatchRect* NinePatch(const std::string& expression) {
  if (!RunningGame::ErrorOf("__npr = " + expression).empty()) return nullptr;
  duk_context* ctx = ScriptHost_GetContext();
  duk_get_global_string(ctx, "__npr");
  duk_get_prop_string(ctx, -1, "_ptr");
  auto* ninePatch = static_cast<NinePatchRect*>(duk_get_pointer(ctx, -1));
  duk_pop_2(ctx);
  return ninePatch;
}

TEST_F(GUIClassesScript, WindowMembers) {
  ExpectCases({
      {"var w = new Window(); var a = [w.is_tool, w.movable]; w.is_tool = true; w.movable = true;"
       "return a.concat([w.is_tool, w.movable, err(function () { w.movable = 0; })]);",
       "false,false,true,true,TypeError: boolean required, found 0 (stack index 0)"},
      // Both caption colours read a number unsigned and make it opaque.
      {"var w = new Window(); var a = [hex(w.title_background), hex(w.title_colour)];"
       "w.title_background = 0x80123456; w.title_colour = 0x80123456;"
       "return a.concat([hex(w.title_background), hex(w.title_colour)]);",
       "FF000000,FFFFFFFF,FF123456,FF123456"},
      {"var w = new Window(); w.title_colour = RGBA8(1, 2, 3, 4); w.title_background = 0xABCDEF;"
       "return [hex(w.title_colour), hex(w.title_background)];",
       "4010203,FFABCDEF"},
      // The title font: the element's font does not count; false-like values clear it.
      {"var w = new Window(); return [err(function () { return w.title_font; }), w.font];",
       "ReferenceError: error (rc -4),0"},
      {"var w = new Window(); w.title_font = 'big'; var a = w.title_font;"
       "var b = err(function () { w.title_font = 'nope'; }); return [a, b, w.title_font];",
       "big,ReferenceError: Couldn't load font [nope],big"},
      {"var w = new Window(); var out = [];"
       "[null, undefined, false].forEach(function (v) { w.title_font = 'big'; w.title_font = v;"
       "  out.push(err(function () { return w.title_font; })); });"
       "w.title_font = 0; out.push(w.title_font); return out;",
       "ReferenceError: error (rc -4),ReferenceError: error (rc -4),ReferenceError: error (rc -4),0"},
      // The title bar lies in the top inset: big's 16 + 3.
      {"var w = new Window(); w.title_font = 'big'; w.text = ''; return w.client_y1;", "19"},
      // AutoSize reaches the children's largest right and bottom.
      {"var w = new Window(), a = new Label(w), b = new Label(w);"
       "a.MoveTo(10, 10); a.Resize(40, 20); b.MoveTo(0, 40); b.Resize(20, 20); w.AutoSize();"
       "return [w.client_width, w.client_height];",
       "50,60"},
      {"var w = new Window(); w.Resize(30, 30); w.AutoSize(); return [w.width, w.height];", "1,1"},
  });
}

TEST_F(GUIClassesScript, ModalWindowsComeToTheFrontAndGiveItBack) {
  Run("var a = new Window(), b = new Window(), c = new Window(); a.BeginModal();");
  CGUIElement* a = Element("a");
  EXPECT_EQ(game().GetGUIElements().back(), a);
  EXPECT_TRUE(a->IsModal());
  Run("a.EndModal();");
  EXPECT_FALSE(a->IsModal());
  EXPECT_EQ(game().GetGUIElements().back(), Element("c")) << "the window that was on top comes back";
  // The remembered window went meanwhile: nothing comes back.
  Run("a.BeginModal(); DestroyWindow(c); a.EndModal();");
  EXPECT_EQ(game().GetGUIElements().back(), a);
}

TEST_F(GUIClassesScript, LabelMembers) {
  ExpectCases({
      {"var l = new Label(); var a = l.wrapping; l.wrapping = true;"
       "return [a, l.wrapping, err(function () { l.wrapping = 'yes'; })];",
       "false,true,TypeError: boolean required, found 'yes' (stack index 0)"},
      // Without AutoSize a label keeps its size: 1 x 1 when new.
      {"var l = new Label(); l.text = 'Hello'; return [l.width, l.height];", "1,1"},
      // AutoSize follows every text while it is on; x2 and y2 turn it off.
      {"var l = new Label(); l.AutoSize(); l.text = 'Hello'; var a = [l.width, l.height]; l.x2 = 49;"
       "l.text = 'Hello there'; return a.concat([l.width, l.height]);",
       "30,10,50,10"},
      {"var l = new Label(); l.AutoSize(); l.text = 'Hi'; l.y2 = 29; l.text = 'Hello there';"
       "return [l.width, l.height];",
       "8,30"},
      // AutoSize's box: four lines in 30 pixels keep three.
      {"var l = new Label(); l.AutoSize(100, 30); l.text = 'a\\nb\\nc\\nd'; return [l.width, l.height];", "6,30"},
      // Defaults: the game's width and height; null counts as absent. A word
      // broken at the edge counts the glyph that moved on (53 + 1 of 6).
      {"var l = new Label(); l.AutoSize(null); l.text = new Array(61).join('a'); return [l.width, l.height];",
       "324,20"},
      {"var l = new Label(); l.AutoSize(20, 20, 'ignored'); l.text = 'aa bb'; return [l.width, l.height];",
       "12,20"},
      {"var l = new Label(); return err(function () { l.AutoSize('wide'); });",
       "TypeError: number required, found 'wide' (stack index 0)"},
      // Fixed sizes keep the minimum size.
      {"var l = new Label(); l.min_width = 30; l.Resize(10, 12); return [l.width, l.height];", "30,12"},
      {"var l = new Label(); l.style = STYLE_SOLID; l.AutoSize(); l.ResizeClient(10, 5); l.text = 'Hello there';"
       "return [l.width, l.height];",
       "12,7"},
  });
}

TEST_F(GUIClassesScript, MessageBoxMembers) {
  ExpectCases({
      // Text and title are apart; the title grows the box where it stands,
      // while a text centres it again.
      {"var m = new MessageBox(); m.text = 'Hello'; var a = rect(m); m.title = 'T'; var b = rect(m);"
       "var t = [m.text, m.title]; m.text = 'Hello'; return [a, b, t, rect(m)].join(' ');",
       "145,115,174,124 145,115,174,137 Hello,T 145,109,174,131"},
      {"var m = new MessageBox(); return [String(m.title), String(m.text), m.wrapping];", "null,null,true"},
      // Construction lays out within the game width less 80; AutoSize ()
      // within the whole width.
      {"var m = new MessageBox(); m.text = new Array(51).join('a'); var a = [m.height];"
       "m.AutoSize(); return a.concat([m.width, m.height, m.x1]);",
       "20,300,10,10"},
      {"var m = new MessageBox(); m.AutoSize(60, 15); m.text = 'aaaa bbbb cccc'; return [m.width, m.height];",
       "54,10"},
      // A fixed size keeps the box where and as large as it is.
      {"var m = new MessageBox(); m.text = 'Hello'; m.Resize(100, 50); m.text = 'Hello there, friend';"
       "return rect(m);",
       "145,115,244,164"},
      {"var m = new MessageBox(); m.text = 'Hello'; m.x2 = 200; m.text = 'Hi'; return rect(m);",
       "145,115,200,124"},
      {"var m = new MessageBox(); m.style = STYLE_SOLID; m.ResizeClient(40, 20); m.text = 'Hi';"
       "return [m.width, m.height];",
       "50,30"},
      {"var m = new MessageBox(); m.wrapping = false; return m.wrapping;", "false"},
  });
}

TEST_F(GUIClassesScript, NinePatchRectMargins) {
  Run("var img = new Image(30, 20);");
  ExpectCases({
      {"var n = new NinePatchRect(img, 4); return [n.margin_top, n.margin_right, n.margin_bottom, n.margin_left];",
       "4,4,4,4"},
      {"var n = new NinePatchRect(img, 4, 8); return [n.margin_top, n.margin_right, n.margin_bottom, n.margin_left];",
       "4,8,4,8"},
      {"var n = CreateNinePatchRect(img, 1, 2, 3);"
       "return [n.margin_top, n.margin_right, n.margin_bottom, n.margin_left, n instanceof NinePatchRect];",
       "1,2,3,2,true"},
      {"var n = new NinePatchRect(img, 1, 2, 3, 4, 5);"
       "return [n.margin_top, n.margin_right, n.margin_bottom, n.margin_left];",
       "1,2,3,4"},
      {"var n = new NinePatchRect(img); n.margin_left = 7;"
       "return [n.margin_top, n.margin_right, n.margin_bottom, n.margin_left, n.mode_x, n.mode_y];",
       "0,0,0,7,0,0"},
      // Modes: -1 keeps one; any other value is stored.
      {"var n = new NinePatchRect(img); n.mode_x = 5; n.mode_y = SM_STRETCH; var a = [n.mode_x, n.mode_y];"
       "n.mode_x = -1; n.mode_y = -1; return a.concat([n.mode_x, n.mode_y]);",
       "5,1,5,1"},
      {"return [SM_TILE, SM_STRETCH];", "0,1"},
      {"return err(function () { NinePatchRect(img); });", "TypeError: error (rc -6)"},
      {"return err(function () { new NinePatchRect(); });", "SyntaxError: error (rc -5)"},
      {"return err(function () { CreateNinePatchRect(); });", "SyntaxError: error (rc -5)"},
      {"return err(function () { new NinePatchRect(5, 1); });", "TypeError: Image expected"},
      {"return err(function () { new NinePatchRect(img, '1'); });",
       "TypeError: number required, found '1' (stack index 1)"},
      {"var gone = new Image(2, 2); DestroyImage(gone); return err(function () { new NinePatchRect(gone); });",
       "ReferenceError: Image has no associated native object"},
      {"var n = new NinePatchRect(img); return err(function () { n.margin_top = true; });",
       "TypeError: number required, found true (stack index 0)"},
  });
  int width = 0, height = 0;
  NinePatch("new NinePatchRect(img, 2)")->GetImageSize(width, height);
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
}

TEST_F(GUIClassesScript, ANinePatchKeepsTheImageItWasMadeFromUntilItIsDestroyed) {
  // Images that no script variable holds: made for the call, or in a helper.
  Run("var n = new NinePatchRect(new Image(8, 8), 2);"
      "function framed() { var img = new Image(6, 6); return CreateNinePatchRect(img, 1); }"
      "var m = framed(); Duktape.gc(); Duktape.gc();");
  NinePatchRect* ninePatch = NinePatch("n");
  ASSERT_NE(ninePatch, nullptr);
  ASSERT_NE(ninePatch->GetImage(), nullptr) << "collected before the nine-patch was drawn";
  EXPECT_EQ(ninePatch->GetImage()->width, 8);
  ASSERT_NE(NinePatch("m")->GetImage(), nullptr);
  EXPECT_EQ(Value("Object.keys(n).join()"), "_ptr") << "the image is held out of the script's sight";

  // Destroyed, the nine-patch lets its image go.
  const CBitmapProxyRef image(ninePatch->GetImage());
  Run("DestroyNinePatchRect(n); Duktape.gc(); Duktape.gc();");
  EXPECT_EQ(image.Get(), nullptr);
}

TEST_F(GUIClassesScript, WindowsAndNinePatchesLetEachOtherGo) {
  Run("var w = new Window(), img = new Image(8, 8), n = new NinePatchRect(img, 2);");
  EXPECT_EQ(Value("w.npr"), "null");
  Run("w.background = 0x123456; w.npr = n;");
  EXPECT_EQ(Value("[w.npr === n, hex(w.background)]"), "true,FFFFFFFF") << "the nine-patch is drawn untinted";
  auto* window = static_cast<CGUIWindow*>(Element("w"));
  EXPECT_EQ(window->GetBackground(), NinePatch("n"));
  EXPECT_EQ(Value("err(function () { w.npr = null; })"), "TypeError: NinePatchRect expected");
  EXPECT_EQ(Value("err(function () { w.npr = Object.create(n); })"), "TypeError: NinePatchRect expected");
  EXPECT_EQ(Value("w.npr === n"), "true") << "a refused value leaves the background";

  // The image goes: the nine-patch no longer reads it.
  NinePatchRect* ninePatch = NinePatch("n");
  ASSERT_NE(ninePatch->GetImage(), nullptr);
  Run("DestroyImage(img);");
  EXPECT_EQ(ninePatch->GetImage(), nullptr);
  // The nine-patch goes: the window forgets it and draws its frame again.
  EXPECT_EQ(Value("[DestroyNinePatchRect(n), DestroyNinePatchRect(n)]"), ",");
  EXPECT_EQ(window->GetBackground(), nullptr);
  EXPECT_EQ(Value("w.npr"), "null");
  EXPECT_EQ(Value("err(function () { w.npr = n; })"), "ReferenceError: NinePatchRect has no associated native object");
  EXPECT_EQ(Value("err(function () { return n.margin_top; })"), kDestroyed);

  for (const char* argument : {"5", "{}", "w", "img", "Object.getPrototypeOf(n)"}) {
    EXPECT_EQ(Value(std::string("err(function () { DestroyNinePatchRect(") + argument + "); })"), kWrongClass)
        << argument;
  }
  // Every member of a destroyed one answers -4, of another object -6.
  ExpectEveryMember("n", "Object.getPrototypeOf(n)", kDestroyed, 12);
  ExpectEveryMember("w", "Object.getPrototypeOf(n)", kWrongClass, 12);
  for (const char* value : {"{}", "Object.create(n)", "{_ptr: n._ptr}", "5", "null", "undefined"})
    ExpectEveryMember(value, "Object.getPrototypeOf(n)", kWrongClass, 12);
}

}  // namespace
