// The host's life cycle and how script errors reach the engine.
#include <gtest/gtest.h>

#include <string>

#include "ScriptTestHeap.h"

namespace {

// Counts how many CountsUnwinding objects have been destroyed. ScriptErrorTest::SetUp sets it to
// zero after the natives are registered, so each error test starts from zero.
int g_unwound = 0;

// The destructor runs only when the native's frame is left, whether by its return or by an
// exception that unwinds it. The tests count this to show that an error raised in nested engine
// code passed through that C++ frame.
struct CountsUnwinding {
  ~CountsUnwinding() { ++g_unwound; }
};

// Stands for a native that pumps messages: the pump evaluates engine code
// (such as "Quit ()") while the script that called the native waits.
duk_ret_t JS_Pump(duk_context* ctx) {
  // Lives for the whole nested evaluation, so it is destroyed exactly once, whether Eval returns
  // or throws.
  CountsUnwinding engineFrame;
  // The result is ignored. An error thrown by the nested code leaves through this call and this
  // frame as a thrown std::string, which the tests catch.
  ScriptHost_Eval(duk_require_string(ctx, 0), "CGame::MessagePump");
  return 0;
}

// Stands for the engine's mouse routing calling a global handler from inside
// a native; answers the error text ("" when the handler ran cleanly).
duk_ret_t JS_RouteMouse(duk_context* ctx) {
  // Stays empty when no global handler exists or the call succeeds, so the script then receives
  // "".
  std::string error;
  if (ScriptHost_PushGlobalFunction("onMouseEvent")) {
    ScriptHost_PushInt(1);
    // The boolean result is dropped; only the filled-in text tells the script what happened.
    ScriptHost_CallCatching(1, &error);
  }
  duk_push_string(ctx, error.c_str());
  return 1;
}

duk_ret_t JS_NeedsInt(duk_context* ctx) {
  // duk_require_int throws a TypeError for a non-number. For example, needsInt('a') gives "number
  // required, found 'a' (stack index 0)".
  duk_push_int(ctx, duk_require_int(ctx, 0));
  return 1;
}

class ScriptErrorTest : public ScriptHeapTest {
 protected:
  void SetUp() override {
    ScriptHeapTest::SetUp();
    // The last argument is the argument count each native expects: one for pump and needsInt, none
    // for routeMouse.
    ScriptHost_RegisterFunction("pump", JS_Pump, 1);
    ScriptHost_RegisterFunction("routeMouse", JS_RouteMouse, 0);
    ScriptHost_RegisterFunction("needsInt", JS_NeedsInt, 1);
    g_unwound = 0;
  }
};

}  // namespace

// Eval answers false both before Init and after Shutdown, and Shutdown leaves no context behind.
TEST(ScriptHostLifecycle, EvalWithoutAHeapAnswersFalse) {
  EXPECT_FALSE(ScriptHost_Eval("1", "before"));
  ASSERT_TRUE(ScriptHost_Init(nullptr));
  EXPECT_TRUE(ScriptHost_Eval("var ran = 1", "during"));
  ScriptHost_Shutdown();
  EXPECT_FALSE(ScriptHost_Eval("ran = 2", "after"));
  EXPECT_EQ(ScriptHost_GetContext(), nullptr);
}

TEST_F(ScriptHeapTest, EvalCodeDeclaresGlobals) {
  ASSERT_TRUE(ScriptHost_Eval("var count = 2; function Twice(x) { return 2 * x; }", "main"));
  // Value wraps the expression in String(), so Twice(2) yields the string "4".
  EXPECT_EQ(Value("Twice(count)"), "4");
}

// Each stored callback gets the next handle, even when the same function is stored twice. Shutdown
// followed by Init restarts the count at 0xCB000000.
TEST_F(ScriptHeapTest, CallbackHandlesStartAt0xCB000000AfterEveryInit) {
  ASSERT_TRUE(ScriptHost_Eval("var f = function () {}", "t"));
  duk_get_global_string(Ctx(), "f");
  EXPECT_EQ(ScriptHost_StoreCallback(-1), 0xCB000000u);
  EXPECT_EQ(ScriptHost_StoreCallback(-1), 0xCB000001u);
  // Pops the function that duk_get_global_string pushed, leaving the value stack as it was found.
  duk_pop(Ctx());
  ScriptHost_Shutdown();
  ASSERT_TRUE(ScriptHost_Init(nullptr));
  ASSERT_TRUE(ScriptHost_Eval("var f = function () {}", "t"));
  duk_get_global_string(Ctx(), "f");
  EXPECT_EQ(ScriptHost_StoreCallback(-1), 0xCB000000u);
  duk_pop(Ctx());
}

struct ErrorTextCase {
  const char* code;
  const char* sourceName;
  const char* expectedStart;  // the whole text when it has no stack trace
};

class OutermostErrorText : public ScriptErrorTest,
                           public ::testing::WithParamInterface<ErrorTextCase> {};

TEST_P(OutermostErrorText, IsThrownAsTheTitleAndTheStackTrace) {
  const ErrorTextCase& c = GetParam();
  // Only the prefix is compared, because the trace after it depends on the case. Every error text
  // ends with a newline.
  std::string text = ErrorOf(c.code, c.sourceName);
  EXPECT_EQ(text.substr(0, strlen(c.expectedStart)), c.expectedStart) << text;
  EXPECT_EQ(text.back(), '\n');
}

// Values that are not Error objects are shown after "uncaught:". Strings are quoted, with quote
// and newline escaped as \x27 and \x0a. Long strings are cut after 32 characters and end in "...",
// so the 40-digit string keeps "0123…901".
INSTANTIATE_TEST_SUITE_P(
    Cases, OutermostErrorText,
    ::testing::Values(
        ErrorTextCase{"needsInt('a')", "main",
                      "ERROR: TypeError: number required, found 'a' (stack index 0)\n"},
        ErrorTextCase{"throw new Error('x')", nullptr, "ERROR: Error: x\n    at eval (eval:1)"},
        ErrorTextCase{"var = 3", "main", "ERROR: SyntaxError: invalid variable declaration (line 1)\n"},
        // An error thrown deep inside script frames still gives its trace.
        ErrorTextCase{"function f() { g(); }\nfunction g() { null.x; }\nf()", "deep",
                      "ERROR: TypeError: cannot read property 'x' of null\n"},
        ErrorTextCase{"throw 'oops'", "main", "ERROR: uncaught: 'oops'\n"},
        ErrorTextCase{"throw 42", "main", "ERROR: uncaught: 42\n"},
        ErrorTextCase{"throw {}", "main", "ERROR: uncaught: [object Object]\n"},
        ErrorTextCase{"throw 'it\\'s\\n'", "main", "ERROR: uncaught: 'it\\x27s\\x0a'\n"},
        ErrorTextCase{"throw '0123456789012345678901234567890123456789'", "main",
                      "ERROR: uncaught: '01234567890123456789012345678901...'\n"}));

TEST_F(ScriptErrorTest, StackTraceNamesTheFramesAndSources) {
  // Frames of script functions carry the source name given to Eval and the line within that
  // source.
  std::string text = ErrorOf("function f() { g(); }\nfunction g() { null.x; }\nf()", "deep");
  EXPECT_NE(text.find("at g (deep:2)"), std::string::npos) << text;
  EXPECT_NE(text.find("at f (deep:1)"), std::string::npos) << text;
}

// Every kind of error names the script line that raised it, and none shows a
// frame of the interpreter's own C files.
TEST_F(ScriptErrorTest, EveryErrorKindNamesItsScriptLine) {
  struct Case {
    const char* what;
    const char* code;
    const char* frame;
  };
  const Case cases[] = {
      {"method call of an undefined property", "var o = {};\nfunction f() {\n  var a = 1;\n  var b = a;\n  o.g();\n}\nf();",
       "at f (main:5)"},
      {"method call after an earlier call", "var o = {};\nfunction f() {\n  Math.abs(1);\n\n  o.g(1, 2);\n}\nf();",
       "at f (main:5)"},
      {"method call at the top level", "var o = {};\n\no.g();", "at eval (main:3)"},
      {"method call of a property that is no function", "var o = {g: 1};\nfunction f() {\n\n  o.g();\n}\nf();",
       "at f (main:4)"},
      {"call of a variable that is no function", "var v = 3;\nfunction f() {\n  v();\n}\nf();", "at f (main:3)"},
      {"reference error", "function f() {\n\n  missing();\n}\nf();", "at f (main:3)"},
      {"property of null", "function f() {\n  var n = null;\n  return n.x;\n}\nf();", "at f (main:3)"},
      {"thrown Error", "function f() {\n\n  throw new Error('x');\n}\nf();", "at f (main:3)"},
      {"TypeError of a native's argument", "function f() {\n  needsInt('a');\n}\nf();", "at f (main:2)"},
      {"thrown string", "function f() {\n\n  throw 'x';\n}\nf();", "at f (main:3)"},
      {"thrown object", "function f() {\n  throw {};\n}\nf();", "at f (main:2)"},
      {"thrown string caught and thrown again",
       "function f() {\n  try { throw 'x'; } catch (e) {\n    throw e;\n  }\n}\nf();", "at f (main:3)"},
      {"syntax error", "var a = 1;\nvar = 2;", "at [anon] (main:2)"},
  };
  for (const Case& c : cases) {
    const std::string text = ErrorOf(c.code, "main");
    // The leading newline and four spaces make the match a trace line, not part of the title.
    // "(duk_" would mark a frame from the interpreter's own C sources.
    EXPECT_NE(text.find(std::string("\n    ") + c.frame), std::string::npos) << c.what << ":\n" << text;
    EXPECT_EQ(text.find("(duk_"), std::string::npos) << c.what << ":\n" << text;
  }
}

TEST_F(ScriptErrorTest, HeapStaysUsableAfterAnError) {
  // The failed evaluation leaves the heap usable. The next Eval succeeds and the value stack is
  // back at zero entries.
  EXPECT_NE(ErrorOf("undefinedFunction()"), "");
  EXPECT_EQ(ErrorOf("var after = 1"), "");
  EXPECT_EQ(Value("after"), "1");
  EXPECT_EQ(duk_get_top(Ctx()), 0);
}

TEST_F(ScriptErrorTest, ErrorInsideANativeEndsInTheOutermostEntry) {
  // Quit throws inside the nested evaluation run by pump, so the error has to leave pump's native
  // frame to reach Run.
  ASSERT_TRUE(ScriptHost_Eval("function Quit() { throw new Error('bye'); }\n"
                              "function Run() { pump('Quit ()'); }",
                              "main"));
  // ErrorOf catches the single string thrown by the outermost Eval. That string carries the inner
  // error's title.
  std::string text = ErrorOf("Run ()", "CGame::Run");
  EXPECT_EQ(FirstLine(text), "ERROR: Error: bye");
  // The trace still shows the script frames that called the native.
  EXPECT_NE(text.find("at Quit (main:1)"), std::string::npos) << text;
  EXPECT_NE(text.find("at Run (main:2)"), std::string::npos) << text;
  EXPECT_EQ(g_unwound, 1);  // the engine frame between was unwound
  EXPECT_EQ(duk_get_top(Ctx()), 0);
}

TEST_F(ScriptErrorTest, NestedErrorKeepsItsValue) {
  // A string thrown by the nested code keeps its value. Its trace names the nested source
  // "CGame::MessagePump", not the outer one.
  EXPECT_EQ(ErrorOf("pump(\"throw 'gone'\")"), "ERROR: uncaught: 'gone'\n    at eval (CGame::MessagePump:1)\n");
  EXPECT_EQ(FirstLine(ErrorOf("pump(\"needsInt('b')\")")),
            "ERROR: TypeError: number required, found 'b' (stack index 0)");
}

TEST_F(ScriptErrorTest, ScriptMayCatchAnErrorRethrownByANative) {
  // The script's own try/catch receives the error as a RangeError with its name and message
  // intact, so the outer ErrorOf sees no error at all.
  EXPECT_EQ(ErrorOf("var caught = '';\n"
                    "try { pump(\"throw new RangeError('r')\"); } catch (e) { caught = e.name + ':' + e.message; }"),
            "");
  EXPECT_EQ(Value("caught"), "RangeError:r");
  // Pump's frame was still unwound once, even though script code caught the error.
  EXPECT_EQ(g_unwound, 1);
}

TEST_F(ScriptErrorTest, CatchingCallGivesTheTextBackAtTheOutermostLevel) {
  ASSERT_TRUE(ScriptHost_Eval("var seen = 0;\n"
                              "function onMouseEvent(b) { seen = b; throw new Error('mouse'); }",
                              "main"));
  ASSERT_TRUE(ScriptHost_PushGlobalFunction("onMouseEvent"));
  ScriptHost_PushInt(7);
  std::string error;
  // Unlike Eval, CallCatching reports failure by returning false and filling the string rather
  // than throwing.
  EXPECT_FALSE(ScriptHost_CallCatching(1, &error));
  EXPECT_EQ(FirstLine(error), "ERROR: Error: mouse");
  EXPECT_NE(error.find("at onMouseEvent (main:2)"), std::string::npos) << error;
  // The handler ran up to its throw, so seen holds the argument 7.
  EXPECT_EQ(Value("seen"), "7");
  EXPECT_EQ(duk_get_top(Ctx()), 0);
}

TEST_F(ScriptErrorTest, CatchingCallCatchesInsideANativeToo) {
  ASSERT_TRUE(ScriptHost_Eval("function onMouseEvent() { null.y; }\n"
                              "var text = routeMouse(); var goesOn = true;",
                              "main"));
  // The error is caught inside routeMouse, so the script that called it keeps running and goesOn
  // is set.
  EXPECT_EQ(Value("text.split('\\n')[0]"), "ERROR: TypeError: cannot read property 'y' of null");
  EXPECT_EQ(Value("goesOn"), "true");
}

TEST_F(ScriptErrorTest, CatchingCallReportsSuccess) {
  ASSERT_TRUE(ScriptHost_Eval("var hits = 0; function onResize(w, h) { hits = w * h; }", "main"));
  ASSERT_TRUE(ScriptHost_PushGlobalFunction("onResize"));
  ScriptHost_PushInt(3);
  ScriptHost_PushInt(4);
  std::string error = "untouched";
  // On success the text is left untouched.
  EXPECT_TRUE(ScriptHost_CallCatching(2, &error));
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(Value("hits"), "12");
}

TEST_F(ScriptErrorTest, ErrorTextOfAModuleHeapCarriesItsName) {
  duk_push_error_object(Ctx(), DUK_ERR_ERROR, "%s", "in module");
  // A module name passed in turns the title prefix into "ERROR@menu:" instead of "ERROR:".
  EXPECT_EQ(FirstLine(ScriptHost_ErrorText(Ctx(), -1, "menu")), "ERROR@menu: Error: in module");
  duk_pop(Ctx());
}

TEST_F(ScriptHeapTest, FatalHandlerWithoutAnErrorValueUsesTheMessage) {
  // ScriptHost_FatalHandler reports by throwing the formatted text as a std::string. The lambda
  // turns that throw into a return value.
  auto fatal = [](void* udata, const char* message) -> std::string {
    try {
      ScriptHost_FatalHandler(udata, message);
    } catch (const std::string& text) {
      return text;
    }
    return "did not throw";
  };
  char name[] = "menu";
  EXPECT_EQ(fatal(name, "uncaught: 'm'"), "ERROR@menu: uncaught: 'm'\n");
  // With no message, the handler writes "?".
  EXPECT_EQ(fatal(name, nullptr), "ERROR@menu: ?\n");
  // A module heap's failure leaves the game heap alive.
  EXPECT_TRUE(ScriptHost_Eval("1", "still"));
  // A null udata stands for the game heap. Its fatal error retires that heap, so the Eval after it
  // answers false.
  EXPECT_EQ(fatal(nullptr, nullptr), "ERROR: ?\n");
  EXPECT_FALSE(ScriptHost_Eval("1", "dead"));
}

TEST_F(ScriptHeapTest, ErrorOutsideAnyEntryIsFatalAndRetiresTheHeap) {
  duk_context* ctx = Ctx();
  duk_push_string(ctx, "text");
  std::string text;
  try {
    // No Eval or catching call surrounds this require, so its TypeError goes straight to the fatal
    // handler.
    duk_require_int(ctx, -1);
  } catch (const std::string& thrown) {
    text = thrown;
  }
  EXPECT_EQ(FirstLine(text), "ERROR: TypeError: number required, found 'text' (stack index -1)");
  // Once the heap is retired, Eval and PushGlobalFunction both fail and there is no context.
  EXPECT_FALSE(ScriptHost_Eval("1", "after"));
  EXPECT_FALSE(ScriptHost_PushGlobalFunction("Run"));
  EXPECT_EQ(ScriptHost_GetContext(), nullptr);
}

TEST(ScriptHostModuleHeap, UncaughtErrorNamesTheModule) {
  ASSERT_TRUE(ScriptHost_Init(nullptr));
  char name[] = "inventory";
  // The module heap is left undestroyed after its fatal error, as the game
  // heap would be.
  duk_context* module = duk_create_heap(nullptr, nullptr, nullptr, name, ScriptHost_FatalHandler);
  ASSERT_NE(module, nullptr);
  std::string text;
  try {
    // duk_eval_string is unprotected, so the uncaught Error reaches the fatal handler as a
    // message. That is why it is shown as "uncaught: 'broken'".
    duk_eval_string(module, "throw new Error('broken')");
  } catch (const std::string& thrown) {
    text = thrown;
  }
  EXPECT_EQ(text, "ERROR@inventory: uncaught: 'broken'\n");
  EXPECT_TRUE(ScriptHost_Eval("1", "game heap"));
  // This is a plain TEST without the fixture, so the test shuts the game heap down itself.
  ScriptHost_Shutdown();
}
