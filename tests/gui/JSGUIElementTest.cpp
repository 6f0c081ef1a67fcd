// The GUIElement script class on a running game: the prototypes every GUI
// class shares, construction and binding, the properties and methods as the
// element stores them (table of edge cases), "FindElementAt" and
// "AnimateGUI", destruction, and the class checks of this and of arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIScriptSupport.h"
#include "gui/CTextBox.h"
#include "gui/JSGUIElementsInternal.h"
#include "support/TestGUIElements.h"

namespace {

class GUIElementScript : public GUIScriptTest {
 protected:
  void WriteData() override { run.Write("bad.PZF", std::string("FONT but not one")); }
};

TEST_F(GUIElementScript, ClassesShareTheGUIElementPrototype) {
  EXPECT_EQ(Value("typeof GUIElement"), "undefined") << "the base cannot be reached";
  EXPECT_EQ(Value("[Object.getPrototypeOf(Label.prototype) === GUI, Object.getPrototypeOf(MessageBox.prototype) === "
                  "Window.prototype]"),
            "true,true");
  EXPECT_EQ(Value("Object.getOwnPropertyNames(GUI)"),
            "parent,text,text_effect,effect_colour,alignment,padding,screen_x1,screen_y1,screen_x2,screen_y2,"
            "x1,y1,x2,y2,client_x1,client_y1,client_x2,client_y2,priority,background,border,colour,shadow,font,"
            "style,disabled,noncorporeal,visible,min_width,min_height,client_width,client_height,width,height,"
            "CaptureMouse,Center,CenterAt,Focus,HitTestRect,MoveBy,MoveTo,Resize,ResizeClient,SetMinSize,"
            "SetPadding");
  EXPECT_EQ(Value("Object.getOwnPropertyNames(Window.prototype)"),
            "is_tool,movable,npr,title_background,title_colour,title_font,AutoSize,BeginModal,EndModal");
  EXPECT_EQ(Value("Object.getOwnPropertyNames(Label.prototype)"), "wrapping,x2,y2,AutoSize,Resize,ResizeClient");
  EXPECT_EQ(Value("Object.getOwnPropertyNames(MessageBox.prototype)"),
            "title,wrapping,x2,y2,AutoSize,Resize,ResizeClient");
  EXPECT_EQ(Value("[new MessageBox() instanceof Window, new Label() instanceof Window, CreateWindow() instanceof "
                  "Window, CreateMessageBox() instanceof MessageBox, CreateLabel() instanceof Label]"),
            "true,false,true,true,true");
  // The class pattern's globals, with their argument counts.
  EXPECT_EQ(Value("[Window.length, CreateWindow.length, DestroyWindow.length, Label.length, CreateLabel.length, "
                  "DestroyLabel.length, MessageBox.length, CreateMessageBox.length, DestroyMessageBox.length, "
                  "AnimateGUI.length, FindElementAt.length, GUI.SetPadding.length]"),
            "1,1,1,1,1,1,1,1,1,0,2,0");
}

TEST_F(GUIElementScript, ConstructorsBindTheGamesElements) {
  Run("var w = new Window(), c = new Label(w), l = CreateLabel(5), m = CreateMessageBox(w);");
  const std::vector<CGUIElement*> topLevel = game().GetGUIElements();
  ASSERT_EQ(topLevel.size(), 2u);
  EXPECT_EQ(topLevel[0], Element("w"));
  EXPECT_EQ(topLevel[1], Element("l")) << "a parent that is no element is ignored";
  EXPECT_EQ(Element("c")->GetParent(), Element("w"));
  EXPECT_EQ(Element("m")->GetParent(), Element("w"));
  EXPECT_NE(dynamic_cast<CTextBox*>(Element("m")), nullptr);
  // The element keeps the key under which the engine finds its object.
  EXPECT_EQ(Element("w")->GetBindingKey(), Element("w"));
  EXPECT_EQ(Value("[String(l.parent), c.parent === w, m.parent === w, FindElementAt(0, 0) === l]"), "null,true,true,true");

  EXPECT_EQ(Value("err(function () { Window(); })"), kWrongClass);
  EXPECT_EQ(Value("err(function () { Label(w); })"), kWrongClass);
  // A destroyed parent gives a top-level element.
  Run("DestroyWindow(w); var orphan = new Label(w);");
  EXPECT_EQ(Element("orphan")->GetParent(), nullptr);
  EXPECT_EQ(game().GetGUIElements().size(), 2u);
}

TEST_F(GUIElementScript, PropertiesAndMethodsAsTheElementStoresThem) {
  const struct {
    const char* code;  // a function body returning the value
    const char* expected;
  } cases[] = {
      // Coordinates: one edge moves, the size follows; MoveTo keeps the size.
      {"var e = new Label(); e.x2 = 99; e.x1 = 10; return [e.x2, e.width];", "99,90"},
      {"var e = new Label(); e.x2 = 99; e.MoveTo(10, 0); return [rect(e), e.width];", "10,0,109,0,100"},
      {"var e = new Window(); e.x1 = 3.9; e.y1 = -3.9; e.y2 = NaN; return rect(e);", "3,-3,0,0"},
      {"var e = new Label(); e.x1 = 2147483647; e.MoveBy(5, -5); return rect(e);", "2147483647,-5,5,-5"},
      {"var e = new Label(); e.Resize(10, 4); e.MoveBy(-3, 7); return rect(e);", "-3,7,6,10"},
      {"var e = new Label(); return err(function () { e.x1 = '3'; });",
       "TypeError: number required, found '3' (stack index 0)"},
      // Screen edges of a child move only that edge.
      {"var w = new Window(); w.MoveTo(100, 50); var e = new Label(w); e.x2 = 30;"
       "e.screen_x1 = 110; e.screen_y2 = 100; return [rect(e), e.screen_x1, e.screen_y2];",
       "10,0,30,50,110,100"},
      // Client edges go through the insets: border 1 and padding 2 here.
      {"var e = new Label(); e.style = STYLE_SOLID; e.padding = 2; e.x2 = 49; e.y2 = 29;"
       "return [e.client_x1, e.client_y1, e.client_x2, e.client_y2, e.client_width, e.client_height];",
       "3,3,46,26,44,24"},
      {"var e = new Label(); e.style = STYLE_SOLID; e.padding = 2; e.client_x1 = 10; e.client_y1 = 10;"
       "e.client_x2 = 50; e.client_y2 = 20; return rect(e);",
       "7,7,53,23"},
      {"var w = new Window(); w.text = 'T'; w.style = STYLE_SOLID; return [w.client_y1, w.client_x1];", "18,5"},
      // Padding: SetPadding's defaults; the property reads the top only.
      {"var e = new Label(); e.SetPadding(4); return pads(e);", "4,4,4,4"},
      {"var e = new Label(); e.SetPadding(1, 2); return pads(e);", "1,2,1,2"},
      {"var e = new Label(); e.SetPadding(1, 2, 3); return pads(e);", "1,2,3,2"},
      {"var e = new Label(); e.SetPadding(1, 2, 3, 4, 5); return [pads(e), e.padding];", "1,2,3,4,1"},
      {"var e = new Label(); e.SetPadding(1, 2, 3, 4); e.padding = 7; return pads(e);", "7,7,7,7"},
      {"var e = new Label(); return err(function () { e.SetPadding(); });",
       "TypeError: number required, found none (stack index 0)"},
      // Sizes: the minimum bounds them from below; unsigned sizes.
      {"var e = new Label(); e.SetMinSize(20, 20); e.Resize(5, 5); return [e.width, e.height];", "20,20"},
      {"var e = new Label(); e.Resize(100, 10); e.min_width = 150; var a = e.width; e.min_width = -5;"
       "return [a, e.min_width, e.width];",
       "150,0,150"},
      {"var e = new Label(); e.min_height = 30; e.SetMinSize(-1, 5); return [e.min_width, e.min_height, e.height];",
       "0,5,30"},
      {"var e = new Label(); e.style = STYLE_SOLID; e.padding = 2; e.ResizeClient(10, 5);"
       "return [e.width, e.height, e.client_width, e.client_height];",
       "16,11,10,5"},
      // Centring: floor halves, in the element's own coordinates.
      {"var e = new Label(); e.Resize(100, 50); e.Center(); return rect(e);", "110,95,209,144"},
      {"var e = new Label(); e.Resize(5, 5); e.CenterAt(0, 0); return rect(e);", "-2,-2,2,2"},
      {"var w = new Window(); w.MoveTo(100, 50); var e = new Label(w); e.Resize(20, 10); e.Center();"
       "return [rect(e), e.screen_x1, e.screen_y1];",
       "150,115,169,124,250,165"},
      // Hit tests are inclusive, in screen coordinates.
      {"var w = new Window(); w.MoveTo(100, 50); var e = new Label(w); e.MoveTo(10, 10); e.Resize(10, 10);"
       "return [e.HitTestRect(110, 60), e.HitTestRect(119, 69), e.HitTestRect(120, 69), e.HitTestRect(10, 10)];",
       "true,true,false,false"},
      // Colours: numbers are read unsigned and made opaque.
      {"var e = new Label(); e.background = 0x80123456; e.shadow = -1; e.colour = RGBA8(1, 2, 3, 4);"
       "return [hex(e.background), hex(e.shadow), hex(e.colour)];",
       "FF123456,FF000000,4010203"},
      {"var e = new Label(); return [err(function () { e.background = 'red'; }), hex(e.background)];",
       "TypeError: number required, found 'red' (stack index 0),FFFFFFFF"},
      {"var e = new Label(); e.style = STYLE_SOLID_SHADOW; e.border = 0x123456; return [hex(e.border), hex(e.shadow)];",
       "FF123456,FF123456"},
      {"var e = new Label(); e.style = STYLE_SOLID; e.border = 0x123456; return [hex(e.border), hex(e.shadow)];",
       "FF123456,80000000"},
      // Text effects: a new effect resets the colour, which the effect gives its alpha.
      {"var e = new Label(); e.effect_colour = RED; e.text_effect = EFFECT_SHADOW;"
       "return [e.text_effect, hex(e.effect_colour)];",
       "4,80000000"},
      {"var e = new Label(); e.text_effect = EFFECT_SHADOW; e.effect_colour = 0xFF00FF00; var a = hex(e.effect_colour);"
       "e.text_effect = EFFECT_OUTLINE; e.effect_colour = 0x00FF0000; return [a, hex(e.effect_colour)];",
       "8000FF00,FFFF0000"},
      {"var e = new Label(); e.text_effect = -1; return e.text_effect;", "0"},
      // Style: unsigned; an unknown value is kept as given.
      {"var e = new Label(); e.style = -1; var a = e.style; e.style = 4294967295; return [a, e.style];",
       "0,4294967295"},
      // Priority: -2 is topmost, anything else not.
      {"var e = new Label(); e.priority = -2; var a = e.priority; e.priority = 0; return [a, e.priority];", "16,15"},
      // Text: any value becomes a string; a new element has none.
      {"var e = new Label(); var a = e.text; e.text = 42; var b = typeof e.text; e.text = null; return [a, b, e.text];",
       ",string,null"},
      // Flags are booleans only.
      {"var e = new Label(); e.disabled = true; return [e.disabled, err(function () { e.disabled = 1; }), e.disabled];",
       "true,TypeError: boolean required, found 1 (stack index 0),true"},
      // Visibility: a hidden window hides its children; a child cannot show it.
      {"var w = new Window(), e = new Label(w); w.visible = false; var a = e.visible; e.visible = true;"
       "return [a, e.visible, w.visible];",
       "false,false,false"},
      // Fonts by name; a name no font has leaves the font.
      {"var e = new Label(); var a = e.font; e.font = 'big'; var b = e.font;"
       "return [a, b, err(function () { e.font = 'nope'; }), e.font];",
       "0,big,ReferenceError: Couldn't load font [nope],big"},
      {"var e = new Label(); e.font = 'bad'; return err(function () { return e.font; });", "ReferenceError: error (rc -4)"},
      // Alignment is stored as given.
      {"var e = new Label(); e.alignment = 2; return e.alignment;", "2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Value(std::string("(function () { ") + c.code + " })()"), c.expected) << c.code;
  }
  EXPECT_EQ(Value("err(function () { new Label().font = {}; })"),
            "ReferenceError: Couldn't load font [[object Object]]")
      << "the name is the value converted to a string";
}

TEST_F(GUIElementScript, CaptureMouseAndFocusGoThroughTheGame) {
  Run("var a = new Label(), b = new Label(); a.CaptureMouse(true);");
  EXPECT_EQ(game().GetMouseCapture(), Element("a"));
  Run("b.CaptureMouse(false);");
  EXPECT_EQ(game().GetMouseCapture(), nullptr) << "false releases any capture";
  EXPECT_EQ(Value("err(function () { a.CaptureMouse(1); })"),
            "TypeError: boolean required, found 1 (stack index 0)");

  // A label cannot take the focus: Focus answers false, and the element
  // that had the focus loses it.
  auto* focusable = new TestElement;
  focusable->focusable = true;
  game().AddGUIElement(focusable);
  game().SetFocus(focusable);
  ASSERT_EQ(game().GetFocusedElement(), focusable);
  EXPECT_EQ(Value("a.Focus()"), "false");
  EXPECT_EQ(game().GetFocusedElement(), nullptr);
  game().DestroyGUIElement(focusable);
}

// A focusable stand-in bound to a GUIElement script object "t".
class FocusableElementScript : public GUIElementScript {
 protected:
  void SetUp() override {
    GUIElementScript::SetUp();
    element = new TestElement;
    element->focusable = true;
    game().AddGUIElement(element);
    duk_context* ctx = ScriptHost_GetContext();
    duk_push_object(ctx);
    duk_get_global_string(ctx, "\xFF" "GUIElement:proto");
    duk_set_prototype(ctx, -2);
    ScriptHost_SetNativePtr(static_cast<CGUIElement*>(element), -1, kGUIElementClass);
    element->SetBindingKey(ScriptHost_BindScriptObject(-1, element, "gui@"));
    duk_put_global_string(ctx, "t");
  }
  TestElement* element;
};

TEST_F(FocusableElementScript, FocusAnswersWhetherTheElementHasTheFocus) {
  EXPECT_EQ(Value("t.Focus()"), "true");
  EXPECT_EQ(game().GetFocusedElement(), element);
  game().SetFocus(nullptr);
  // The element's own focus handler destroys it: Focus answers false and
  // touches nothing more.
  Run("t.onFocus = function () { DestroyLabel(this); };");
  EXPECT_EQ(Value("t.Focus()"), "false");
  EXPECT_EQ(game().GetFocusedElement(), nullptr);
  EXPECT_EQ(Value("err(function () { return t.x1; })"), kDestroyed);
}

TEST_F(GUIElementScript, FindElementAtGivesTheNearestScriptObject) {
  Run("var w = new Window(); w.Resize(100, 100); var l = new Label(w); l.MoveTo(10, 10); l.Resize(20, 20);"
      "var m = new MessageBox(); m.text = 'Hello'; var ghost = new Label(); ghost.Resize(320, 240);"
      "ghost.noncorporeal = true;");
  EXPECT_EQ(Value("FindElementAt(15, 15) === l"), "true");
  EXPECT_EQ(Value("FindElementAt(50, 50) === w"), "true");
  // The box's own label has no script object: the box answers for it.
  EXPECT_EQ(Value("[m.x1, m.y1, FindElementAt(m.x1 + 1, m.y1 + 1) === m]"), "145,115,true");
  EXPECT_EQ(Value("FindElementAt(300, 10)"), "null");
  Run("w.visible = false;");
  EXPECT_EQ(Value("FindElementAt(15, 15)"), "null") << "hidden elements are passed over";
  EXPECT_EQ(Value("err(function () { FindElementAt('1', 2); })"),
            "TypeError: number required, found '1' (stack index 0)");
}

// Counts the animation steps it is given.
class CountingElement : public TestElement {
 public:
  using TestElement::TestElement;
  void Animate() override {
    ++steps;
    TestElement::Animate();
  }
  int steps = 0;
};

TEST_F(GUIElementScript, AnimateGUIStepsEveryElement) {
  auto* top = new CountingElement;
  game().AddGUIElement(top);
  auto* child = new CountingElement(top);
  Run("AnimateGUI(); AnimateGUI();");
  EXPECT_EQ(top->steps, 2);
  EXPECT_EQ(child->steps, 2);
  EXPECT_EQ(Value("AnimateGUI()"), "undefined");
  game().DestroyGUIElement(top);
}

TEST_F(GUIElementScript, DestroyTakesTheSubtreeAndASecondDestroyDoesNothing) {
  Run("var w = new Window(), c = new Label(w), l = new Label();");
  // Any destroy function destroys any GUI element.
  EXPECT_EQ(Value("DestroyLabel(w)"), "undefined");
  EXPECT_EQ(game().GetGUIElements(), std::vector<CGUIElement*>{Element("l")});
  EXPECT_EQ(Value("[err(function () { return w.x1; }), err(function () { return c.x1; })]"),
            kDestroyed + "," + kDestroyed);
  EXPECT_EQ(Value("[DestroyWindow(w), DestroyMessageBox(c)]"), ",");
  EXPECT_EQ(Value("[w._ptr, l._ptr === null]"), "null,false");
  // A collected script object would destroy its element, but a bound one is
  // never collected.
  Run("l = null; Duktape.gc(); Duktape.gc();");
  EXPECT_EQ(game().GetGUIElements().size(), 1u);
}

TEST_F(GUIElementScript, EveryMemberOfADestroyedElementAnswersMinus4) {
  Run("var w = new Window(), l = new Label(), m = new MessageBox();"
      "DestroyWindow(w); DestroyLabel(l); DestroyMessageBox(m);");
  ExpectEveryMember("w", "GUI", kDestroyed, 34 + 29 + 11);
  ExpectEveryMember("w", "Window.prototype", kDestroyed, 6 + 6 + 3);
  ExpectEveryMember("l", "Label.prototype", kDestroyed, 3 + 3 + 3);
  ExpectEveryMember("m", "MessageBox.prototype", kDestroyed, 4 + 4 + 3);
  ExpectEveryMember("m", "Window.prototype", kDestroyed, 6 + 6 + 3);
}

TEST_F(GUIElementScript, EveryMemberCalledOnAnotherClassAnswersMinus6) {
  Run("var w = new Window(), l = new Label(), m = new MessageBox(), img = new Image(4, 4),"
      "npr = new NinePatchRect(img, 1);");
  // Whatever the value: the class is tested before "_ptr" is read.
  for (const char* value : {"{}", "npr", "Object.create(l)", "Object.create(Window.prototype)", "{_ptr: w._ptr}",
                            "{_ptr: 5}", "new Sprite()", "5", "null", "undefined"}) {
    ExpectEveryMember(value, "GUI", kWrongClass, 34 + 29 + 11);
  }
  ExpectEveryMember("l", "Window.prototype", kWrongClass, 6 + 6 + 3);
  ExpectEveryMember("w", "Label.prototype", kWrongClass, 3 + 3 + 3);
  ExpectEveryMember("w", "MessageBox.prototype", kWrongClass, 4 + 4 + 3);
  ExpectEveryMember("l", "MessageBox.prototype", kWrongClass, 4 + 4 + 3);
  // A message box is a window; a window is no message box.
  EXPECT_EQ(Value("[m.is_tool, Object.getOwnPropertyDescriptor(Window.prototype, 'movable').get.call(m)]"),
            "false,false");

  const char* destroyers[] = {"DestroyWindow", "DestroyLabel", "DestroyMessageBox"};
  for (const char* destroy : destroyers) {
    for (const char* argument : {"5", "{}", "undefined", "img", "npr", "Object.create(w)", "GUI", "Window.prototype"}) {
      EXPECT_EQ(Value(std::string("err(function () { ") + destroy + "(" + argument + "); })"), kWrongClass)
          << destroy << "(" << argument << ")";
    }
  }
  EXPECT_EQ(game().GetGUIElements().size(), 3u) << "refused destroys destroy nothing";
}

}  // namespace
