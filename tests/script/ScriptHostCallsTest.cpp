// Engine-to-script calls and stored callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ScriptTestHeap.h"
#include "script/ScriptHostErrors.h"

namespace {

// What the engine does while the native "inside" runs, as it pumps messages
// inside "Wait(t)" or routes a key inside "PostKey(code)".
std::function<void()> g_inside;

// Runs whatever the test put in g_inside while the script's call to inside is still on the stack.
// g_inside must be set before a script calls inside, since calling an empty std::function throws
// std::bad_function_call.
duk_ret_t JS_Inside(duk_context*) {
  g_inside();
  return 0;
}

duk_ret_t JS_Store(duk_context* ctx) {
  // Rejects a non-function argument with a script error before anything is stored. Index 0 is
  // passed so that this argument is what gets stored, and its handle goes back to the script as a
  // number.
  duk_require_function(ctx, 0);
  duk_push_number(ctx, ScriptHost_StoreCallback(0));
  return 1;
}

class CallsTest : public ScriptHeapTest {
 protected:
  // Registers store and builds the globals every test here relies on. element inherits onClick
  // from base, so lookup must follow the prototype chain; onBlur is a number, not a function;
  // onFail throws. An empty ErrorOf result means the setup script ran without error.
  void SetUp() override {
    ScriptHeapTest::SetUp();
    ScriptHost_RegisterFunction("store", JS_Store, 1);
    ASSERT_EQ(ErrorOf("var log = [];\n"
                      "var base = { onClick: function (a, b) { log.push('click ' + a + ' ' + b + ' ' + (this === element)); } };\n"
                      "var element = Object.create(base);\n"
                      "element.onBlur = 5;\n"
                      "element.onFail = function () { throw new Error('method'); };\n"),
              "");
  }

  // Runs a method call on the global "element" the way the engine does.
  bool CallElementMethod(const char* name, int a, int b) {
    // On failure the receiver is still on the stack, so it is popped here to bring the stack back
    // to empty, which the tests check.
    duk_get_global_string(Ctx(), "element");
    if (!ScriptHost_PrepareMethodCall(name)) {
      ScriptHost_Pop();
      return false;
    }
    // The two integers become the method's a and b; CallMethod(2) consumes them along with the
    // prepared method.
    ScriptHost_PushInt(a);
    ScriptHost_PushInt(b);
    ScriptHost_CallMethod(2);
    return true;
  }
};

}  // namespace

TEST_F(CallsTest, CallbacksAreKeptInTheStashUnderTheSignedHandle) {
  // The first handle is 0xCB000000. The stash key is that value read as a signed 32-bit number:
  // 3405774848 − 4294967296 = −889192448.
  EXPECT_EQ(Value("store(function () { log.push('first'); })"), std::to_string(0xCB000000u));
  duk_push_heap_stash(Ctx());
  EXPECT_TRUE(duk_has_prop_string(Ctx(), -1, "-889192448"));
  duk_pop(Ctx());
  // Invoking runs the callback without removing the entry. The handle one above and handle 0 both
  // return false and run nothing.
  EXPECT_TRUE(ScriptHost_InvokeCallback(0xCB000000u));
  EXPECT_TRUE(ScriptHost_InvokeCallback(0xCB000000u));  // the entry stays
  EXPECT_EQ(Value("log.join()"), "first,first");
  EXPECT_FALSE(ScriptHost_InvokeCallback(0xCB000001u));
  EXPECT_FALSE(ScriptHost_InvokeCallback(0));
  EXPECT_EQ(duk_get_top(Ctx()), 0);
}

TEST_F(CallsTest, FailingCallbackReportsAtTheOutermostLevel) {
  ASSERT_EQ(Value("store(function () { throw new TypeError('cb'); })"), std::to_string(0xCB000000u));
  std::string text;
  // A script error inside the callback comes out as a thrown std::string whose first line names
  // the error type and message.
  try {
    ScriptHost_InvokeCallback(0xCB000000u);
  } catch (const std::string& thrown) {
    text = thrown;
  }
  EXPECT_EQ(FirstLine(text), "ERROR: TypeError: cb");
  EXPECT_EQ(duk_get_top(Ctx()), 0);
}

TEST_F(CallsTest, MethodCallGetsThisAndArguments) {
  // The logged true shows that this is element, even though onClick was found on base.
  EXPECT_TRUE(CallElementMethod("onClick", 3, -4));  // inherited
  EXPECT_EQ(Value("log.join()"), "click 3 -4 true");
  EXPECT_EQ(duk_get_top(Ctx()), 0);
}

TEST_F(CallsTest, MissingOrUncallableMethodsAreSkippedQuietly) {
  // Neither a missing name nor a non-function value runs anything or throws; both give false.
  EXPECT_FALSE(CallElementMethod("onChange", 1, 2));
  EXPECT_FALSE(CallElementMethod("onBlur", 1, 2));
  ScriptHost_PushScriptObject(nullptr, "gui@");  // an unbound element: undefined
  // PrepareMethodCall on that undefined also returns false, and the value is popped here.
  EXPECT_FALSE(ScriptHost_PrepareMethodCall("onClick"));
  ScriptHost_Pop();
  EXPECT_EQ(Value("log.length"), "0");
  EXPECT_EQ(duk_get_top(Ctx()), 0);
}

TEST_F(CallsTest, FailingMethodLeavesTheStackClean) {
  std::string text;
  try {
    CallElementMethod("onFail", 0, 0);
  } catch (const std::string& thrown) {
    text = thrown;
  }
  EXPECT_EQ(FirstLine(text), "ERROR: Error: method");
  EXPECT_EQ(duk_get_top(Ctx()), 0);
}

TEST_F(CallsTest, ThrowingGetterOfAHandlerIsAScriptError) {
  // A throwing getter met during lookup is reported like an error in the handler itself, and the
  // later Eval shows the context still runs scripts.
  ASSERT_EQ(ErrorOf("Object.defineProperty(element, 'onKey', { get: function () { throw new Error('getter'); } })"),
            "");
  std::string text;
  try {
    CallElementMethod("onKey", 0, 0);
  } catch (const std::string& thrown) {
    text = thrown;
  }
  EXPECT_EQ(FirstLine(text), "ERROR: Error: getter");
  EXPECT_TRUE(ScriptHost_Eval("1", "still usable"));
}

TEST_F(CallsTest, GlobalFunctionsArePushedOnlyWhenCallable) {
  ASSERT_EQ(ErrorOf("var notAFunction = 1; function onResize(w, h) { log.push(w + 'x' + h); }"), "");
  // Neither failure leaves anything on the stack.
  EXPECT_FALSE(ScriptHost_PushGlobalFunction("notAFunction"));
  EXPECT_FALSE(ScriptHost_PushGlobalFunction("missing"));
  EXPECT_EQ(duk_get_top(Ctx()), 0);
  // On success the function alone is pushed, so the two ints and Call(2) run onResize(640, 480).
  ASSERT_TRUE(ScriptHost_PushGlobalFunction("onResize"));
  ScriptHost_PushInt(640);
  ScriptHost_PushInt(480);
  ScriptHost_Call(2);
  EXPECT_EQ(Value("log.join()"), "640x480");
  EXPECT_EQ(duk_get_top(Ctx()), 0);
}

// A native's own arguments lie at the bottom of the stack the engine's calls
// work on: every lookup takes its value from the top, whatever the first
// argument is (a decoy object with the same names included).
TEST_F(CallsTest, CallsFromInsideANativeLookAtTheTopOfTheStack) {
  ScriptHost_RegisterFunction("inside", JS_Inside, 1);
  ASSERT_EQ(ErrorOf("function onResize(w, h) { log.push('resize ' + w + 'x' + h); }\n"
                    "var decoy = { onClick: function () { log.push('decoy'); }, onResize: 5 };"),
            "");
  std::string description;
  // Runs inside the native with its argument at the stack bottom. Each lookup must take its value
  // from the top, so the decoy's onClick and onResize are never used. DescribeError on a fresh
  // array must give "uncaught: [object Array]".
  g_inside = [&] {
    EXPECT_TRUE(CallElementMethod("onClick", 1, 2));
    EXPECT_FALSE(CallElementMethod("onChange", 1, 2));
    ASSERT_TRUE(ScriptHost_PushGlobalFunction("onResize"));
    ScriptHost_PushInt(3);
    ScriptHost_PushInt(4);
    ScriptHost_Call(2);
    duk_push_array(Ctx());
    description = ScriptHost_DescribeError(Ctx(), -1);
    duk_pop(Ctx());
  };
  // log is reset before each argument kind, and the same two entries must result every time.
  for (const char* argument : {"1 / 60", "'text'", "undefined", "null", "decoy"}) {
    SCOPED_TRACE(argument);
    ASSERT_EQ(ErrorOf("log = []"), "");
    ASSERT_EQ(ErrorOf((std::string("inside(") + argument + ")").c_str()), "");
    EXPECT_EQ(Value("log.join()"), "click 1 2 true,resize 3x4");
    EXPECT_EQ(description, "uncaught: [object Array]");
  }
  // Cleared so no later call to inside runs a lambda that captured this test's local description.
  g_inside = nullptr;
  EXPECT_EQ(duk_get_top(Ctx()), 0);
}
