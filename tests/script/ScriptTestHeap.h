// A running script host for tests: the game heap with every registered
// module, started with a game pointer that nothing here dereferences.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "script/ScriptHost.h"

class ScriptHeapTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ScriptHost_Init(nullptr)); }
  void TearDown() override { ScriptHost_Shutdown(); }

  duk_context* Ctx() { return ScriptHost_GetContext(); }

  // Evaluates code; the text of the script error it threw, "" when none.
  static std::string ErrorOf(const char* code, const char* sourceName = "test") {
    try {
      EXPECT_TRUE(ScriptHost_Eval(code, sourceName));
    } catch (const std::string& text) {
      return text;
    }
    return "";
  }

  // Evaluates an expression and gives its value as a string.
  std::string Value(const char* expression) {
    EXPECT_TRUE(ScriptHost_Eval((std::string("__value = String(") + expression + ")").c_str(),
                                "test"));
    duk_get_global_string(Ctx(), "__value");
    std::string text = duk_safe_to_string(Ctx(), -1);
    duk_pop(Ctx());
    return text;
  }

  // The first line of an error text ("ERROR: TypeError: ...").
  static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
};
