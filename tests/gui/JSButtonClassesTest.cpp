// The Button, GraphicButton and Checkbox script classes on a running game:
// their prototypes and globals, what each member reads and writes in the
// engine classes, the view values (names, numbers, run-time Views) and
// their errors, the fit box, the state pictures' loops and cels, the check
// box's unsigned cel settings and sizing, and every member of a destroyed
// element or of another class.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GUIScriptSupport.h"
#include "gui/CGUIButton.h"
#include "gui/CGUICheckbox.h"
#include "gui/CGraphicButton.h"
#include "gui/CTextLabel.h"
#include "pzpack/ViewWriter.h"

namespace {

// "pics": loop 0 of three 12 x 8 cels, loop 1 of two 20 x 10 cels; "7": one
// 6 x 6 cel.
pzpack::ViewLoop SolidLoop(int cels, int width, int height) {
  // Every pixel of each cel gets the same opaque value, so the view decodes to cels of exactly the
  // given sizes.
  std::vector<pzpack::ViewCel> list;
  for (int i = 0; i < cels; ++i) {
    pzpack::ViewCel cel;
    cel.width = width;
    cel.height = height;
    // The size_t cast makes the product width * height in size_t rather than int.
    cel.pixels.assign(size_t(width) * height, 0xFF00FF00u);
    list.push_back(cel);
  }
  return pzpack::MakeLoop(list);
}

// The loops are serialised by pzpack::WriteView into the bytes of a view file that the game can
// load by name.
std::vector<uint8_t> ViewFile(std::vector<pzpack::ViewLoop> loops) {
  pzpack::ViewFile file;
  file.loops = std::move(loops);
  return pzpack::WriteView(file);
}

class ButtonClassesScript : public GUIScriptTest {
 protected:
  // Each file name is a view's name: a script's number 7 finds "7.PZV", as GraphicButtonViews
  // shows.
  void WriteData() override {
    run.Write("pics.PZV", ViewFile({SolidLoop(3, 12, 8), SolidLoop(2, 20, 10)}));
    run.Write("7.PZV", ViewFile({SolidLoop(1, 6, 6)}));
  }
};

// Each snippet runs inside a function called at once, so it can use return and its vars stay its
// own. The result's string form is compared, and a failing snippet is printed next to its failure.
void ExpectCases(const std::vector<std::pair<const char*, const char*>>& cases) {
  for (const auto& [code, expected] : cases) {
    EXPECT_EQ(RunningGame::Value(std::string("(function () { ") + code + " })()"), expected) << code;
  }
}

// The error a call with the wrong count of arguments gives, as AutoSize(1) shows below.
const std::string kSyntax = "SyntaxError: error (rc -5)";

// The prototypes chain Button to Label, GraphicButton to Button and Checkbox to Label. Each
// constructor and Create or Destroy function declares one parameter, the parent. Each Destroy
// function also takes the element out of its parent, so w ends with no children.
TEST_F(ButtonClassesScript, PrototypesAndGlobals) {
  EXPECT_EQ(Value("[Object.getPrototypeOf(Button.prototype) === Label.prototype,"
                  " Object.getPrototypeOf(GraphicButton.prototype) === Button.prototype,"
                  " Object.getPrototypeOf(Checkbox.prototype) === Label.prototype]"),
            "true,true,true");
  EXPECT_EQ(Value("Object.getOwnPropertyNames(Button.prototype)"), "down,hovered");
  EXPECT_EQ(Value("Object.getOwnPropertyNames(GraphicButton.prototype)"),
            "view,loop,cel,opacity,default_view,default_loop,default_loops,default_cel,default_cels,"
            "disabled_view,disabled_loop,disabled_loops,disabled_cel,disabled_cels,over_view,over_loop,over_loops,"
            "over_cel,over_cels,down_view,down_loop,down_loops,down_cel,down_cels,AutoSize");
  EXPECT_EQ(Value("Object.getOwnPropertyNames(Checkbox.prototype)"),
            "checked,frame_view,frame_loop,frame_cel,checkmark_view,checkmark_loop,checkmark_cel,x2,y2,AutoSize,"
            "Resize,ResizeClient");
  EXPECT_EQ(Value("[new GraphicButton() instanceof Button, new Button() instanceof Label, CreateButton() instanceof "
                  "Button, CreateGraphicButton() instanceof GraphicButton, CreateCheckbox() instanceof Checkbox]"),
            "true,true,true,true,true");
  EXPECT_EQ(Value("[Button.length, CreateButton.length, DestroyButton.length, GraphicButton.length,"
                  " CreateGraphicButton.length, DestroyGraphicButton.length, Checkbox.length,"
                  " CreateCheckbox.length, DestroyCheckbox.length, GraphicButton.prototype.AutoSize.length,"
                  " Checkbox.prototype.AutoSize.length, Checkbox.prototype.Resize.length]"),
            "1,1,1,1,1,1,1,1,1,0,0,2");
  Run("var w = new Window(), b = new Button(w), g = CreateGraphicButton(w), c = new Checkbox(w);");
  EXPECT_NE(dynamic_cast<CGUIButton*>(Element("b")), nullptr);
  EXPECT_NE(dynamic_cast<CGraphicButton*>(Element("g")), nullptr);
  EXPECT_NE(dynamic_cast<CGUICheckbox*>(Element("c")), nullptr);
  EXPECT_EQ(Element("c")->GetParent(), Element("w"));
  // Calling Button without new is refused with the wrong-class error.
  EXPECT_EQ(Value("err(function () { Button(); })"), kWrongClass);
  Run("DestroyButton(b); DestroyCheckbox(c); DestroyGraphicButton(g);");
  EXPECT_EQ(Element("w")->GetChildCount(), 0u);
}

// down and hovered only mirror the engine button's state. Strict mode makes the missing setter
// throw, and the state stays as the engine set it.
TEST_F(ButtonClassesScript, ButtonStatesReadOnly) {
  Run("var b = new Button(); b.text = 'OK'; b.AutoSize();");
  auto* button = static_cast<CGUIButton*>(Element("b"));
  EXPECT_EQ(Value("[b.down, b.hovered, b.alignment, b.width]"), "false,false,1,12") << "Label's AutoSize";
  // Calling the engine button's handlers directly is what moves the states the script reads.
  button->OnMouseEnter();
  EXPECT_EQ(Value("[b.down, b.hovered]"), "false,true");
  button->OnLButtonDown(0, 0);
  EXPECT_EQ(Value("[b.down, b.hovered]"), "true,true");
  EXPECT_EQ(Value("(function () { 'use strict'; return err(function () { b.down = false; }); })()"),
            "TypeError: setter undefined");
  EXPECT_EQ(Value("b.down"), "true");
}

TEST_F(ButtonClassesScript, GraphicButtonViews) {
  // Each case builds a new button. Before any view, view reads null and default_loops reads 0.
  // Once 'pics' is set, each state reads 2 loops and the 3 cels of loop 0.
  ExpectCases({
      // A name, a number taken as a name; the view setter reaches every state.
      {"var g = new GraphicButton(); var a = [String(g.view), g.default_loops]; g.view = 'pics';"
       "return a.concat([g.view, g.disabled_view, g.over_view, g.down_view, g.default_loops, g.default_cels]);",
       "null,0,pics,pics,pics,pics,2,3"},
      {"var g = new GraphicButton(); g.view = 7; return [g.view, g.down_cels];", "7,1"},
      // The over view goes to the down state too; disabled and down only to themselves.
      {"var g = new GraphicButton(); g.view = 'pics'; g.over_view = 7;"
       "var a = [g.default_view, g.disabled_view, g.over_view, g.down_view]; g.view = 'pics'; g.disabled_view = 7;"
       "g.down_view = 7; return a.concat([g.default_view, g.disabled_view, g.over_view, g.down_view]);",
       "pics,pics,7,7,pics,7,pics,7"},
      // What finds no view throws under the module's name and line; the view stays.
      {"var g = new GraphicButton(); g.view = 'pics';"
       "try { g.over_view = 'nope'; } catch (e) { return [e.name, e.message, e.fileName, e.lineNumber, g.over_view]; }",
       "ReferenceError,Couldn't load graphic button [nope],.\\JSGraphicButton,105,pics"},
      {"var g = new GraphicButton(); return [null, undefined, true].map(function (v) {"
       "  return err(function () { g.view = v; }); }).join(';');",
       "ReferenceError: Couldn't load graphic button [[unknown]];ReferenceError: Couldn't load graphic button "
       "[[unknown]];ReferenceError: Couldn't load graphic button [[unknown]]"},
      {"var g = new GraphicButton(); return err(function () { g.view = {}; });", "TypeError: ViewConstructor expected"},
      // An object that only inherits from View.prototype gets what a View's
      // method called on it gets.
      {"var g = new GraphicButton(), v = new View(); return [Object.create(View.prototype), Object.create(v)]"
       ".map(function (o) { return err(function () { g.view = o; }); }).join(';');",
       "TypeError: pointer required, found undefined (stack index -1);TypeError: View expected"},
      // A View built at run time is fixated and named "[generated]"; the
      // button keeps it after the View is destroyed.
      {"var img = new Image(8, 8), v = new View(); v.NewLoop(); v.NewCel(img, 0, 0, 8, 4); v.NewCel(img, 0, 4, 8, 4);"
       "var g = new GraphicButton(); g.down_view = v; DestroyView(v); Duktape.gc();"
       "return [g.down_view, g.down_cels, g.default_view];",
       "[generated],2,"},
  });
}

// Only the shared loop setter takes null as loop 0; default_loop refuses null as a non-number. In
// the AnimateGUI case, cel = null makes every state animate. Each AnimateGUI then moves all four
// cels one step, from 1 to 2. Once default_cel fixes state 0 at 2, the next step wraps the over
// state past the third cel back to 0. Without a view, cel 5 is kept and the loop and cel counts
// read 0.
TEST_F(ButtonClassesScript, GraphicButtonLoopsAndCels) {
  ExpectCases({
      // A loop the view lacks is loop 0; null and undefined are loop 0 too.
      {"var g = new GraphicButton(); g.view = 'pics'; g.loop = 1; var a = [g.loop, g.over_loop, g.down_cels];"
       "g.loop = 5; a.push(g.loop); g.down_loop = 1; g.loop = null; a.push(g.down_loop); g.over_loop = -3;"
       "return a.concat([g.over_loop, err(function () { g.default_loop = null; })]);",
       "1,1,2,0,0,0,TypeError: number required, found null (stack index 0)"},
      // Cels beyond the loop are cel 0; default_cel fixes state 0 alone.
      {"var g = new GraphicButton(); g.view = 'pics'; g.cel = 2; var a = [g.cel, g.over_cel]; g.cel = 3;"
       "a.push(g.cel); g.default_cel = 1; a.push(g.default_cel, g.disabled_cel); return a;",
       "2,2,0,1,0"},
      {"var g = new GraphicButton(); g.view = 'pics'; g.cel = 1; g.over_cel = 2; g.cel = null; var a = [];"
       "for (var i = 0; i < 2; ++i) { AnimateGUI(); a.push([g.default_cel, g.disabled_cel, g.over_cel, g.down_cel].join(' ')); }"
       "g.default_cel = 2; AnimateGUI(); a.push([g.default_cel, g.over_cel].join(' ')); return a.join(';');",
       "1 1 1 1;2 2 2 2;2 0"},
      {"var g = new GraphicButton(); g.cel = 5; return [g.cel, g.default_cels, g.over_loops];", "5,0,0"},
      {"var g = new GraphicButton(); return [err(function () { g.cel = 'x'; }), err(function () { g.loop = {}; })];",
       "TypeError: number required, found 'x' (stack index 0),TypeError: number required, found [object Object] "
       "(stack index 0)"},
  });
}

// Opacity is held in 0..255: 0x1FF reads 255 and -5 reads 0. AutoSize without a fit box takes loop
// 0, cel 0's 12 x 8. AutoSize takes no arguments or exactly two, and one or three give the syntax
// error.
TEST_F(ButtonClassesScript, GraphicButtonOpacityAndFitBox) {
  ExpectCases({
      {"var g = new GraphicButton(); var a = [g.opacity]; g.opacity = 128; a.push(g.opacity); g.opacity = 0x1FF;"
       "a.push(g.opacity); g.opacity = -5; a.push(g.opacity);"
       "return a.concat([err(function () { g.opacity = '1'; })]);",
       "255,128,255,0,TypeError: number required, found '1' (stack index 0)"},
      // Without a fit box the button takes the shown cel's size.
      {"var g = new GraphicButton(); g.view = 'pics'; g.AutoSize(); return [g.width, g.height];", "12,8"},
      {"var g = new GraphicButton(); g.view = 'pics'; return [err(function () { g.AutoSize(1); }),"
       " err(function () { g.AutoSize(1, 2, 3); }), err(function () { g.AutoSize('a', 2); })];",
       "SyntaxError: error (rc -5),SyntaxError: error (rc -5),TypeError: number required, found 'a' (stack index 0)"},
      {"var g = new GraphicButton(); g.view = 'pics'; g.AutoSize(null, 40); return [g.width, g.height];", "1,1"},
  });
  // A null width stores -1 as the largest width, while the 40 is kept as given.
  Run("var g = new GraphicButton(); g.AutoSize(null, 40);");
  auto* button = static_cast<CGraphicButton*>(Element("g"));
  EXPECT_EQ(button->GetMaxWidth(), -1);
  EXPECT_EQ(button->GetMaxHeight(), 40);
  // 4294967295 is beyond the int range, so it is stored as 2147483647, while -5 is raised to 0.
  Run("g.AutoSize(-5, 4294967295);");
  EXPECT_EQ(button->GetMaxWidth(), 0) << "a negative number reads 0";
  EXPECT_EQ(button->GetMaxHeight(), 2147483647) << "held at the int range";
  // Label's Resize and ResizeClient give a fixed size and clear the fit box.
  Run("g.AutoSize(30, 30); g.Resize(50, 20);");
  EXPECT_EQ(button->GetMaxWidth(), -1);
  EXPECT_EQ(button->GetMaxHeight(), -1);
  Run("g.AutoSize(30, 30); g.ResizeClient(10, 10);");
  EXPECT_EQ(button->GetMaxWidth(), -1);
  EXPECT_EQ(Value("[g.width, g.height]"), "10,10");
}

// A new check box reads frame_view and checkmark_view as empty, while a graphic button's view
// reads null. checkmark_loop 3 on the one-loop view "7" reads 0, while frame_loop 1 fits 'pics'
// and is kept. A name that finds no view throws with the module's file name and line, as a graphic
// button's does.
TEST_F(ButtonClassesScript, CheckboxStateAndPictures) {
  ExpectCases({
      // Setting checked fires nothing; a boolean is required.
      {"var c = new Checkbox(), n = 0; c.onChange = function () { ++n; }; c.checked = true;"
       "return [c.checked, n, err(function () { c.checked = 1; })];",
       "true,0,TypeError: boolean required, found 1 (stack index 0)"},
      // An animating cel reads unsigned; written back it is clamped beyond the loop: cel 0.
      {"var c = new Checkbox(); c.frame_view = 'pics'; var a = [c.frame_cel, c.frame_loop]; c.frame_cel = a[0];"
       "a.push(c.frame_cel); c.frame_cel = 2; a.push(c.frame_cel); c.frame_cel = null; a.push(c.frame_cel); return a;",
       "4294967295,0,0,2,4294967295"},
      {"var c = new Checkbox(); var a = [c.frame_view, c.checkmark_view, c.checkmark_cel]; c.checkmark_cel = 2;"
       "a.push(c.checkmark_cel); c.checkmark_view = 7; c.checkmark_loop = 3; c.frame_view = 'pics'; c.frame_loop = 1;"
       "return a.concat([c.checkmark_view, c.checkmark_loop, c.frame_loop, c.checkmark_cel]);",
       ",,0,4294967295,7,0,1,4294967295"},
      {"var c = new Checkbox(); try { c.checkmark_view = 'nope'; } catch (e) { return [e.message, e.fileName, e.lineNumber]; }",
       "Couldn't load checkmark [nope],.\\JSCheckbox,196"},
      {"var c = new Checkbox(); try { c.frame_view = null; } catch (e) { return [e.message, e.fileName, e.lineNumber]; }",
       "Couldn't load checkbox frame [[unknown]],.\\JSCheckbox,237"},
      // A check box is no label: Label's own member refuses it.
      {"var c = new Checkbox(); return err(function () { return c.wrapping; });", "TypeError: error (rc -6)"},
  });
}

// In the AutoSize(60) case, 'Sound on' wraps into two rows of the font's 10, so the height is 20.
// Resize fixes the size, so a longer text later leaves it at 100 x 30. x2 and y2 are inclusive, so
// x2 = 59 from x 10 gives a width of 50. A padding of 2 on each side turns the 40 x 20 client into
// 44 x 24.
TEST_F(ButtonClassesScript, CheckboxSizing) {
  ExpectCases({
      // The box is the font's height (10) and the caption 4 pixels in.
      {"var c = new Checkbox(); c.text = 'Sound'; c.AutoSize(); return [c.width, c.height, c.text];", "44,10,Sound"},
      // AutoSize () fits the caption within the game's width: 320 - 10 for it.
      {"var c = new Checkbox(); var s = ''; for (var i = 0; i < 30; ++i) s += 'word '; c.text = s; c.AutoSize();"
       "return [c.width <= 320, c.height > 10];",
       "true,true"},
      {"var c = new Checkbox(); c.text = 'Sound on'; c.AutoSize(60); return [c.width, c.height];", "44,20"},
      {"var c = new Checkbox(); c.text = 'Sound'; c.AutoSize(); c.Resize(100, 30); c.text = 'Sound and music';"
       "return [c.width, c.height];",
       "100,30"},
      {"var c = new Checkbox(); c.MoveTo(10, 10); c.x2 = 59; var a = [c.width]; c.y2 = 29;"
       "return a.concat([c.height, c.x2, c.y2]);",
       "50,20,59,29"},
      {"var c = new Checkbox(); c.SetPadding(2); c.ResizeClient(40, 20); return [c.width, c.height];", "44,24"},
      {"var c = new Checkbox(); return [err(function () { c.Resize('a', 1); }), err(function () { c.AutoSize('a'); })];",
       "TypeError: number required, found 'a' (stack index 0),TypeError: number required, found 'a' (stack index 0)"},
  });
  // The caption element starts at x 10, right after the box the font's height wide, and takes the
  // rest of the fixed width: 100 - 10 = 90.
  Run("var c = new Checkbox(); c.text = 'AB'; c.AutoSize(); c.Resize(100, 30);");
  auto* box = static_cast<CGUICheckbox*>(Element("c"));
  EXPECT_EQ(box->GetCaption()->left, 10);
  EXPECT_EQ(box->GetCaption()->GetOuterWidth(), 90);
}

// The counts follow the own properties listed above. Button has 2 getters and no setters.
// GraphicButton has 24 getters, 16 setters (each *_loops and *_cels is read-only) and AutoSize.
// Checkbox has 9 getters, 9 setters and 3 methods.
TEST_F(ButtonClassesScript, EveryMemberOfADestroyedElementAnswersMinus4) {
  Run("var b = new Button(), g = new GraphicButton(), c = new Checkbox();"
      "DestroyButton(b); DestroyGraphicButton(g); DestroyCheckbox(c);");
  ExpectEveryMember("b", "Button.prototype", kDestroyed, 2);
  ExpectEveryMember("g", "GraphicButton.prototype", kDestroyed, 24 + 16 + 1);
  ExpectEveryMember("g", "Button.prototype", kDestroyed, 2);
  ExpectEveryMember("c", "Checkbox.prototype", kDestroyed, 9 + 9 + 3);
}

// Each pairing puts an element under a prototype it is not built from. A check box and a label are
// no Button, a plain Button is no GraphicButton, and a check box is no Label. Each member answers
// -6.
TEST_F(ButtonClassesScript, EveryMemberCalledOnAnotherClassAnswersMinus6) {
  Run("var l = new Label(), b = new Button(), c = new Checkbox(), w = new Window();");
  ExpectEveryMember("l", "Button.prototype", kWrongClass, 2);
  ExpectEveryMember("c", "Button.prototype", kWrongClass, 2);
  ExpectEveryMember("b", "GraphicButton.prototype", kWrongClass, 24 + 16 + 1);
  ExpectEveryMember("l", "Checkbox.prototype", kWrongClass, 9 + 9 + 3);
  ExpectEveryMember("b", "Checkbox.prototype", kWrongClass, 9 + 9 + 3);
  ExpectEveryMember("c", "Label.prototype", kWrongClass, 3 + 3 + 3);
  ExpectEveryMember("w", "Checkbox.prototype", kWrongClass, 9 + 9 + 3);
}

}  // namespace
