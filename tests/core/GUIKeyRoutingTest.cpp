// Keyboard routing to GUI elements and the key store, from typed text
// through the window layer and from "PostKey": the focused element, else
// the topmost visible window, then each parent, natively and through
// "onKey"; what nobody takes is read back by "ReadKey" newest first, at most
// 128 of them.
#include "GUIRoutingSupport.h"

namespace {

const char* const kKeyScript =
    "function Drain() {\n"
    "  var k, keys = [];\n"
    "  while ((k = ReadKey()) != 0) keys.push(k);\n"
    "  note('read ' + keys.join(' '));\n"
    "}\n"
    "function IgnoreKey(k) {}\n";

using GUIKeyRouting = GUIRoutingTest;

TEST_F(GUIKeyRouting, WithoutGUIKeysAreReadNewestFirstAndAtMost128Stay) {
  Start(kKeyScript);
  Type("abc");
  ScriptHost_Eval("Drain()", "test");
  ScriptHost_Eval("for (var i = 1; i <= 130; i++) PostKey(i); note(ReadKey() + ' ' + ReadKey());", "test");
  ScriptHost_Eval("var n = 0; while (ReadKey() != 0) n++; note(n);", "test");
  EXPECT_EQ(log.events, (Events{"note:read 99 98 97", "note:128 127", "note:126"}))
      << "codes 129 and 130 found the stack full";
}

TEST_F(GUIKeyRouting, PostKeyStoresAnyIntegerUnchanged) {
  Start(kKeyScript);
  ScriptHost_Eval("PostKey(7); PostKey(-23); PostKey(0x4800); PostKey(0);"
                  "note([ReadKey(), ReadKey(), ReadKey(), ReadKey(), ReadKey()].join(' '));"
                  "try { PostKey('3'); } catch (e) { note(e.name); }",
                  "test");
  EXPECT_EQ(log.events, (Events{"note:0 18432 -23 7 0", "note:TypeError"}))
      << "a posted 0 reads like an empty stack";
}

TEST_F(GUIKeyRouting, TheFocusedElementThenItsParentsTakeKeys) {
  Start(kKeyScript);
  TestWindow* window = Make<TestWindow>("W", nullptr, 0, 0, 99, 99, "H('W', ['onKey'])");
  auto* withKey = Make("I", window, 0, 0, 9, 9, "H('I', ['onKey'])");
  auto* withoutKey = Make("J", window, 20, 0, 29, 9, "H('J', [])");
  withKey->focusable = withoutKey->focusable = true;
  game->SetFocus(withKey);
  Type("x");
  game->SetFocus(withoutKey);
  Type("y");
  ScriptHost_Eval("Drain()", "test");
  EXPECT_EQ(log.events, (Events{"note:I onKey 120", "note:W onKey 121", "note:read "}))
      << "a child without onKey passes the key to its parent, and nothing reaches the stack";
}

TEST_F(GUIKeyRouting, WithoutFocusTheTopmostVisibleWindowTakesKeys) {
  Start(kKeyScript);
  Make<TestWindow>("Low", nullptr, 0, 0, 99, 99, "H('Low', ['onKey'])");
  TestWindow* high = Make<TestWindow>("High", nullptr, 0, 0, 99, 99, "({ onKey: IgnoreKey })");
  auto* input = Make("I", high, 0, 0, 9, 9, "H('I', ['onKey'])");
  input->focusable = true;
  game->SetFocus(input);
  high->visible = false;  // the focused input is now hidden with its window
  Type("k");
  high->visible = true;
  input->visible = true;
  game->SetFocus(nullptr);
  Type("m");  // a window whose onKey ignores the code still takes it
  ScriptHost_Eval("Drain()", "test");
  EXPECT_EQ(log.events, (Events{"note:Low onKey 107", "note:read "}));
}

TEST_F(GUIKeyRouting, ElementsThatAreNotWindowsDoNotTakeKeysWithoutTheFocus) {
  Start(kKeyScript);
  Make("Label", nullptr, 0, 0, 99, 99, "H('Label', ['onKey'])");
  Type("q");
  ScriptHost_Eval("Drain()", "test");
  EXPECT_EQ(log.events, (Events{"note:read 113"}));
}

}  // namespace
