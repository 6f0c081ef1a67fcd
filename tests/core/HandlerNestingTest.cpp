// A global input handler that calls "Display" receives the next event inside
// itself (the pump runs there). The nesting is kept; when it runs into
// Duktape's recursion limit, the error says so and names the handler, once.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/CGame.h"
#include "core/CGameViewport.h"
#include "support/RunningGame.h"

namespace {

TEST(HandlerNesting, AHandlerThatDisplaysNestsUntilTheLimitIsToldOnce) {
  RunningGame run;
  run.Write("main.pzs",
            "var depth = 0, deepest = 0, calls = 0;\n"
            "function Init() {}\n"
            "function Run() {}\n"
            "function onMouseEvent(x, y, buttons) {\n"
            "  ++calls; ++depth;\n"
            "  if (depth > deepest) deepest = depth;\n"
            "  Display();\n"
            "  --depth;\n"
            "}\n");
  ASSERT_TRUE(run.Start());
  HWND viewport = run.game().GetViewport()->GetHandle();
  constexpr int kEvents = 1200;
  for (int i = 0; i < kEvents; ++i) PostMessageA(viewport, WM_MOUSEMOVE, 0, MAKELPARAM(i % 300, 10));
  run.game().Display();

  // Nested as deep as the heap allows, then one box that says why.
  EXPECT_GT(std::stoi(RunningGame::Value("deepest")), 100);
  EXPECT_EQ(RunningGame::Value("depth"), "0") << "every level returned";
  ASSERT_EQ(run.boxes.calls.size(), 1u);
  EXPECT_EQ(run.boxes.calls[0].caption, "Error");
  const std::string& text = run.boxes.calls[0].text;
  EXPECT_EQ(text.rfind("ERROR: RangeError: C stack depth limit\n", 0), 0u) << text;
  EXPECT_NE(text.find("onMouseEvent was running inside itself " + RunningGame::Value("deepest") + " times"),
            std::string::npos)
      << text;

  // A later nesting that reaches the limit again is told again, once.
  run.boxes.calls.clear();
  for (int i = 0; i < kEvents; ++i) PostMessageA(viewport, WM_MOUSEMOVE, 0, MAKELPARAM(i % 300, 20));
  run.game().Display();
  EXPECT_EQ(run.boxes.calls.size(), 1u);
  run.boxes.calls.clear();
}

}  // namespace
