// Binding conventions: constants, functions, accessors, native pointers with
// their class check, finalizers, error codes and binding keys; and that what
// destroys a collected object is its class's, whatever scripts did to the
// prototypes, for a test class family and for every engine class.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "ScriptTestHeap.h"
#include "core/CGame.h"
#include "support/RunningGame.h"

namespace {

// A native object of a small test class family: Gadget, and Gizmo derived
// from it; Widget is unrelated.
struct Gadget {
  explicit Gadget(int v) : value(v) {
    live.insert(this);
    ++made;
  }
  ~Gadget() {
    live.erase(this);
    ++deleted;
  }
  int value;
  static std::set<Gadget*> live;
  static int made, deleted;
};
std::set<Gadget*> Gadget::live;
int Gadget::made = 0;
int Gadget::deleted = 0;

// A Token's native belongs to the test, not to the script object: its class
// has no destroy.
int g_tokenNative;

duk_ret_t DestroyBoundGadget(duk_context* ctx);
duk_ret_t DestroyBoundWidget(duk_context* ctx);

const ScriptClass kGadgetClass = {"Gadget", nullptr, DestroyBoundGadget};
const ScriptClass kGizmoClass = {"Gizmo", &kGadgetClass};  // takes Gadget's destroy
const ScriptClass kWidgetClass = {"Widget", nullptr, DestroyBoundWidget};

duk_ret_t Construct(duk_context* ctx, const ScriptClass& cls) {
  if (!duk_is_constructor_call(ctx)) return -6;
  ScriptHost_SetNativePtr(new Gadget(duk_require_int(ctx, 0)), kScriptThis, cls);
  return 0;
}
duk_ret_t JS_Gadget(duk_context* ctx) { return Construct(ctx, kGadgetClass); }
duk_ret_t JS_Gizmo(duk_context* ctx) { return Construct(ctx, kGizmoClass); }
duk_ret_t JS_Widget(duk_context* ctx) { return Construct(ctx, kWidgetClass); }

const ScriptClass kTokenClass = {"Token", nullptr};
duk_ret_t JS_Token(duk_context* ctx) {
  if (!duk_is_constructor_call(ctx)) return -6;
  ScriptHost_SetNativePtr(&g_tokenNative, kScriptThis, kTokenClass);
  return 0;
}

// The classes' destroys, as the host's record runs them: no class test.
duk_ret_t DestroyBound(duk_context* ctx, const ScriptClass& cls) {
  auto* gadget = static_cast<Gadget*>(ScriptHost_GetNativePtr(0, cls));
  if (!gadget) return 0;
  ScriptHost_ClearNativePtr(0);
  delete gadget;
  return 0;
}
duk_ret_t DestroyBoundGadget(duk_context* ctx) { return DestroyBound(ctx, kGadgetClass); }
duk_ret_t DestroyBoundWidget(duk_context* ctx) { return DestroyBound(ctx, kWidgetClass); }

// The Destroy functions scripts call, also the prototypes' finalizers.
duk_ret_t Destroy(duk_context* ctx, const char* constructor, const ScriptClass& cls) {
  if (!ScriptHost_IsInstanceOf(ctx, 0, constructor)) return -6;
  return DestroyBound(ctx, cls);
}
duk_ret_t JS_DestroyGadget(duk_context* ctx) { return Destroy(ctx, "Gadget", kGadgetClass); }
duk_ret_t JS_DestroyWidget(duk_context* ctx) { return Destroy(ctx, "Widget", kWidgetClass); }

duk_ret_t JS_Gadget_GetValue(duk_context* ctx) {
  auto* gadget = static_cast<Gadget*>(ScriptHost_GetNativePtr(kScriptThis, kGadgetClass));
  if (!gadget) return -4;
  duk_push_int(ctx, gadget->value);
  return 1;
}

duk_ret_t JS_Gadget_value_set(duk_context* ctx) {
  auto* gadget = static_cast<Gadget*>(ScriptHost_GetNativePtr(kScriptThis, kGadgetClass));
  if (!gadget) return -4;
  int value = duk_require_int(ctx, 0);
  if (value < 0) return -3;
  gadget->value = value;
  return 0;
}

duk_ret_t JS_WantsTwo(duk_context* ctx) { return duk_get_top(ctx) == 2 ? 0 : -5; }
duk_ret_t JS_Fails(duk_context* ctx) { return -1; }

duk_ret_t JS_Bind(duk_context* ctx) {
  // bind(object, address, prefix)
  void* key = ScriptHost_BindScriptObject(0, reinterpret_cast<void*>(
                                                 static_cast<uintptr_t>(duk_require_number(ctx, 1))),
                                          duk_require_string(ctx, 2));
  duk_push_boolean(ctx, key != nullptr);
  return 1;
}

// AddressSanitizer keeps freed memory from being handed out again soon.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressesAreReused = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressesAreReused = false;
#else
constexpr bool kAddressesAreReused = true;
#endif
#else
constexpr bool kAddressesAreReused = true;
#endif

// copyAll(from, to): copies every own property, hidden symbols included, as a
// script that could name every hidden key would.
duk_ret_t JS_CopyAll(duk_context* ctx) {
  duk_enum(ctx, 0, DUK_ENUM_OWN_PROPERTIES_ONLY | DUK_ENUM_INCLUDE_NONENUMERABLE |
                       DUK_ENUM_INCLUDE_HIDDEN | DUK_ENUM_INCLUDE_SYMBOLS);
  while (duk_next(ctx, -1, 1)) duk_put_prop(ctx, 1);
  duk_pop(ctx);
  return 0;
}

void RegisterClass(const char* name, duk_c_function constructor, const char* parent,
                   duk_c_function finalizer) {
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_object(ctx);
  if (parent) {
    duk_get_global_string(ctx, (std::string("\xFF") + parent + ":proto").c_str());
    duk_set_prototype(ctx, -2);
  }
  if (finalizer) {
    duk_push_c_function(ctx, finalizer, 1);
    duk_set_finalizer(ctx, -2);
  }
  ScriptHost_DefineAccessor(-1, "value", JS_Gadget_GetValue, JS_Gadget_value_set);
  ScriptHost_DefineAccessor(-1, "constant", JS_Gadget_GetValue, nullptr);
  const duk_function_list_entry methods[] = {{"GetValue", JS_Gadget_GetValue, 0}, {nullptr, nullptr, 0}};
  duk_put_function_list(ctx, -1, methods);
  duk_put_global_string(ctx, (std::string("\xFF") + name + ":proto").c_str());
  duk_push_c_function(ctx, constructor, 1);
  duk_get_global_string(ctx, (std::string("\xFF") + name + ":proto").c_str());
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, name);
}

class BindingTest : public ScriptHeapTest {
 protected:
  void SetUp() override {
    ScriptHeapTest::SetUp();
    RegisterClass("Gadget", JS_Gadget, nullptr, JS_DestroyGadget);
    RegisterClass("Gizmo", JS_Gizmo, "Gadget", nullptr);  // inherits the finalizer
    RegisterClass("Widget", JS_Widget, nullptr, JS_DestroyWidget);
    RegisterClass("Token", JS_Token, nullptr, nullptr);
    ScriptHost_RegisterFunction("DestroyGadget", JS_DestroyGadget, 1);
    ScriptHost_RegisterFunction("wantsTwo", JS_WantsTwo, DUK_VARARGS);
    ScriptHost_RegisterFunction("fails", JS_Fails, 0);
    ScriptHost_RegisterFunction("bind", JS_Bind, 3);
    ScriptHost_RegisterFunction("copyAll", JS_CopyAll, 2);
  }
  void TearDown() override {
    ScriptHeapTest::TearDown();
    EXPECT_TRUE(Gadget::live.empty()) << "the heap's destruction finalizes every gadget";
    EXPECT_EQ(Gadget::deleted - deletedBefore_, Gadget::made - madeBefore_ - static_cast<int>(Gadget::live.size()))
        << "a gadget is deleted once";
    for (Gadget* left : std::set<Gadget*>(Gadget::live)) delete left;
  }

 private:
  const int madeBefore_ = Gadget::made, deletedBefore_ = Gadget::deleted;
};

}  // namespace

TEST_F(BindingTest, ConstantsCanBeRedefinedByTheHostButNotAssigned) {
  ScriptHost_SetConstNumber("WIDTH", 320);
  ScriptHost_SetConstString("PARAMS", "-x \"a b\" ");
  EXPECT_EQ(ErrorOf("WIDTH = 1; PARAMS = 'no'"), "");
  EXPECT_EQ(Value("WIDTH + '|' + PARAMS + '|'"), "320|-x \"a b\" |");
  EXPECT_EQ(FirstLine(ErrorOf("(function () { 'use strict'; WIDTH = 2; })()")).substr(0, 17),
            "ERROR: TypeError:");
  ScriptHost_SetConstNumber("WIDTH", 640);
  EXPECT_EQ(Value("WIDTH"), "640");
  EXPECT_EQ(Value("Object.keys(this).indexOf('WIDTH') >= 0"), "true");
  EXPECT_EQ(Value("delete WIDTH"), "false");
}

TEST_F(BindingTest, RegisteredFunctionsAreOrdinaryGlobals) {
  EXPECT_EQ(ErrorOf("fails = function () { return 'replaced'; }"), "");
  EXPECT_EQ(Value("fails()"), "replaced");
}

TEST_F(BindingTest, AccessorsReadAndWriteThroughTheNative) {
  ASSERT_EQ(ErrorOf("var g = new Gadget(5); g.value = 9; g.constant = 1;"), "");
  EXPECT_EQ(Value("g.value + ',' + g.constant + ',' + g.GetValue()"), "9,9,9");
  EXPECT_EQ(Value("Object.keys(Object.getPrototypeOf(g)).join()"), "value,constant,GetValue");
}

struct RcCase {
  const char* code;
  const char* firstLine;
};

class ErrorCodes : public BindingTest, public ::testing::WithParamInterface<RcCase> {};

TEST_P(ErrorCodes, BecomeErrorsWithTheCodeInTheText) {
  EXPECT_EQ(FirstLine(ErrorOf(GetParam().code)), GetParam().firstLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorCodes,
    ::testing::Values(
        RcCase{"var g = new Gadget(1); DestroyGadget(g); g.GetValue()",
               "ERROR: ReferenceError: error (rc -4)"},
        RcCase{"var g = new Gadget(1); DestroyGadget(g); g.value", "ERROR: ReferenceError: error (rc -4)"},
        RcCase{"Gadget(1)", "ERROR: TypeError: error (rc -6)"},
        RcCase{"DestroyGadget({})", "ERROR: TypeError: error (rc -6)"},
        RcCase{"wantsTwo(1)", "ERROR: SyntaxError: error (rc -5)"},
        RcCase{"new Gadget(1).value = -1", "ERROR: RangeError: error (rc -3)"},
        RcCase{"fails()", "ERROR: Error: error (rc -1)"},
        RcCase{"new Gadget('3')", "ERROR: TypeError: number required, found '3' (stack index 0)"}));

TEST_F(BindingTest, IntegerArgumentsTruncateTowardZero) {
  EXPECT_EQ(Value("[new Gadget(3.9).value, new Gadget(-3.9).value, new Gadget(NaN).value].join()"),
            "3,-3,0");
}

TEST_F(BindingTest, DestroyTwiceIsHarmless) {
  EXPECT_EQ(Value("(function () { var g = new Gadget(1); DestroyGadget(g); return DestroyGadget(g); })()"),
            "undefined");
  EXPECT_TRUE(Gadget::live.empty());
}

TEST_F(BindingTest, FinalizerDestroysTheNativeOfGarbage) {
  ASSERT_EQ(ErrorOf("(function () { new Gadget(1); })()"), "");
  duk_gc(Ctx(), 0);
  duk_gc(Ctx(), 0);
  EXPECT_TRUE(Gadget::live.empty());
}

TEST_F(BindingTest, HeapDestructionFinalizesWhatScriptsKept) {
  ASSERT_EQ(ErrorOf("var kept = [new Gadget(1), new Gadget(2)]"), "");
  EXPECT_EQ(Gadget::live.size(), 2u);
  // TearDown checks that Shutdown deleted them.
}

class WrongObjects : public BindingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WrongObjects, GiveATypeErrorNotACrash) {
  ASSERT_EQ(ErrorOf("var g = new Gadget(1), w = new Widget(2)"), "");
  EXPECT_EQ(FirstLine(ErrorOf(GetParam())).substr(0, 17), "ERROR: TypeError:") << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongObjects,
    ::testing::Values("Gadget.prototype.GetValue.call(w)",          // another class
                      "Gadget.prototype.GetValue.call({})",         // no native at all
                      "var o = {}; o._ptr = g._ptr; Gadget.prototype.GetValue.call(o)",  // copied
                      "Object.create(g).GetValue()",                // inherits a bound object
                      "Gadget.prototype.GetValue()",                // the prototype itself
                      "DestroyGadget(Object.create(g))"));

// Objects made to look bound: every property of a bound object copied, its
// heap address among them, or a bound object of another class given the
// properties of one of the expected class.
INSTANTIATE_TEST_SUITE_P(
    Forged, WrongObjects,
    ::testing::Values(
        "var o = {}; copyAll(g, o); o.hptr = Duktape.info(o).hptr; Gadget.prototype.GetValue.call(o)",
        "var o = Object.create(Object.getPrototypeOf(g)); copyAll(g, o); o.GetValue()",
        "copyAll(g, w); Gadget.prototype.GetValue.call(w)",
        "var p = g._ptr; DestroyGadget(g); var o = Object.create(Gadget.prototype); "
        "Object.defineProperty(o, '_ptr', {value: p}); o.GetValue()"));

// A bound object's finalizer is its own: a script can neither replace it nor
// remove it.
TEST_F(BindingTest, FinalizerOfABoundObjectCannotBeReplaced) {
  ASSERT_EQ(ErrorOf("var g = new Gadget(1)"), "");
  EXPECT_EQ(FirstLine(ErrorOf("Duktape.fin(g, function () {})")).substr(0, 17), "ERROR: TypeError:");
  EXPECT_EQ(FirstLine(ErrorOf("Duktape.fin(g, undefined)")).substr(0, 17), "ERROR: TypeError:");
  EXPECT_EQ(Value("g.GetValue()"), "1");
}

// Objects made where collected bound objects were, given their pointers, are
// not taken for them: the record forgets an object when it is finalized, also
// one that lost its prototype (which its class's destroy still destroys).
TEST_F(BindingTest, NewObjectsAtTheAddressesOfCollectedOnesAreNotBound) {
  ASSERT_EQ(ErrorOf(kAddressesAreReused ? "var addressesAreReused = true" : "var addressesAreReused = false"), "");
  EXPECT_EQ(Value("(function () {\n"
                  "  var ptrs = [], addresses = {};\n"
                  "  (function () {\n"
                  "    for (var i = 0; i < 50; i++) {\n"
                  "      var g = new Gadget(i); ptrs.push(g._ptr); addresses[Duktape.info(g).hptr] = 1;\n"
                  "      if (i % 2) Object.setPrototypeOf(g, null);\n"
                  "    }\n"
                  "  })();\n"
                  "  Duktape.gc(); Duktape.gc();\n"
                  "  var reused = 0, passed = 0;\n"
                  "  for (var i = 0; i < 500; i++) {\n"
                  "    var o = Object.create(Gadget.prototype);\n"
                  "    Object.defineProperty(o, '_ptr', {value: ptrs[i % ptrs.length]});\n"
                  "    if (addresses[Duktape.info(o).hptr]) reused++;\n"
                  "    try { o.GetValue(); passed++; } catch (e) { if (!(e instanceof TypeError)) throw e; }\n"
                  "  }\n"
                  "  return (reused > 0 || !addressesAreReused) + ',' + passed;\n"
                  "})()"),
            "true,0");
  EXPECT_TRUE(Gadget::live.empty()) << "the gadgets without a prototype are destroyed too";
}

// Duktape.fin(object) hands the finalizer to a script; calling it on a live
// object destroys it, and the object is no longer taken for a Gadget.
TEST_F(BindingTest, FinalizerCalledByAScriptDestroysTheObject) {
  ASSERT_EQ(ErrorOf("var g = new Gadget(3); Duktape.fin(g)(g);"), "");
  EXPECT_TRUE(Gadget::live.empty());
  EXPECT_EQ(FirstLine(ErrorOf("g.GetValue()")), "ERROR: TypeError: Gadget expected");
  EXPECT_EQ(Value("DestroyGadget(new Gadget(4)) + ',' + typeof Duktape.fin(new Gizmo(5))"),
            "undefined,function");
}

// Whatever a script does to the prototypes, a collected object is destroyed
// once, by the destroy its class names in the host's record: a prototype's
// finalizer replaced by a bound object's own (which then met itself), by a
// script's function or by another class's Destroy; the prototype taken away
// or replaced; the global constructor that the Destroy functions' instanceof
// test reads replaced. Objects made afterwards are destroyed too, and the
// objects of a class without a destroy (Token) go without a fault.
struct Redirect {
  const char* name;
  const char* script;
};

class RedirectedFinalizers : public BindingTest, public ::testing::WithParamInterface<Redirect> {};

TEST_P(RedirectedFinalizers, NeitherRecurseNorLeaveTheNative) {
  ASSERT_EQ(ErrorOf(GetParam().script), "");
  ASSERT_EQ(ErrorOf("Duktape.gc(); Duktape.gc();"
                    "(function () { new Gadget(8); new Gizmo(9); })(); Duktape.gc(); Duktape.gc();"),
            "");
  EXPECT_TRUE(Gadget::live.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RedirectedFinalizers,
    ::testing::Values(
        Redirect{"TheBoundFinalizerOnThePrototypeCalled",
                 "var a = new Gadget(1); Duktape.fin(Gadget.prototype, Duktape.fin(a));"
                 " var b = new Gadget(2); Duktape.fin(b)(b);"
                 " if (b._ptr) throw new Error('not destroyed'); a = b = null;"},
        Redirect{"TheBoundFinalizerOnThePrototypeCollected",
                 "Duktape.fin(Gadget.prototype, Duktape.fin(new Gadget(1))); var b = new Gadget(2); b = null;"},
        Redirect{"TheBoundFinalizerOnADerivedPrototype",
                 "Duktape.fin(Gizmo.prototype, Duktape.fin(new Gizmo(1))); var b = new Gizmo(2); b = null;"},
        Redirect{"TheBoundFinalizerOnAClassWithoutDestroy",
                 "Duktape.fin(Token.prototype, Duktape.fin(new Gadget(1))); var t = new Token(); t = null;"},
        Redirect{"AScriptFunction",
                 "Duktape.fin(Gadget.prototype, function () {}); var b = new Gadget(2); b = null;"},
        Redirect{"AnotherClassesDestroy",
                 "Duktape.fin(Gadget.prototype, Duktape.fin(Widget.prototype)); var b = new Gadget(2); b = null;"},
        Redirect{"NoPrototype", "var b = new Gadget(2); Object.setPrototypeOf(b, null); b = null;"},
        Redirect{"AnotherClassesPrototype",
                 "var b = new Gizmo(2); Object.setPrototypeOf(b, Widget.prototype); b = null;"},
        Redirect{"TheGlobalConstructorReplaced",
                 "var G = Gadget; Gadget = null; var b = new G(2); b = null; Duktape.gc(); Gadget = G;"}),
    [](const ::testing::TestParamInfo<Redirect>& info) { return std::string(info.param.name); });

// At the heap's destruction every bound object is finalized once, also those
// whose prototypes a script changed and those made by finalizers meanwhile.
TEST_F(BindingTest, HeapDestructionDestroysEveryBoundObjectOnce) {
  ASSERT_EQ(ErrorOf("var kept = [new Gadget(1), new Gizmo(2), new Gadget(3), new Gadget(4)];"
                    "Object.setPrototypeOf(kept[2], null); Object.setPrototypeOf(kept[3], Widget.prototype);"
                    "Duktape.fin(Gadget.prototype, Duktape.fin(kept[0]));"
                    "var keeper = {}; Duktape.fin(keeper, function () { kept.push(new Gadget(5), new Gizmo(6)); });"),
            "");
  EXPECT_EQ(Gadget::live.size(), 4u);
  // TearDown checks that Shutdown deleted every one once.
}

TEST_F(BindingTest, WrongClassErrorNamesTheExpectedClass) {
  EXPECT_EQ(FirstLine(ErrorOf("Gadget.prototype.GetValue.call(new Widget(1))")),
            "ERROR: TypeError: Gadget expected");
}

TEST_F(BindingTest, DerivedClassPassesTheCheckOfItsBase) {
  EXPECT_EQ(Value("new Gizmo(4).GetValue()"), "4");
}

TEST_F(BindingTest, ScriptsCannotChangeTheNativePointer) {
  ASSERT_EQ(ErrorOf("var g = new Gadget(6), h = new Gadget(7); g._ptr = h._ptr; delete g._ptr;"), "");
  EXPECT_EQ(Value("g.GetValue()"), "6");
  EXPECT_EQ(Value("typeof g._ptr"), "pointer");
}

TEST_F(BindingTest, ClassTestsFollowTheGlobalConstructor) {
  ASSERT_EQ(ErrorOf("var g = new Gadget(1); var Saved = Gadget;"), "");
  duk_get_global_string(Ctx(), "g");
  EXPECT_TRUE(ScriptHost_IsInstanceOf(Ctx(), -1, "Gadget"));
  EXPECT_FALSE(ScriptHost_IsInstanceOf(Ctx(), -1, "Widget"));
  ASSERT_EQ(ErrorOf("Gadget = function () {}"), "");
  EXPECT_FALSE(ScriptHost_IsInstanceOf(Ctx(), -1, "Gadget"));
  duk_pop(Ctx());
  ASSERT_EQ(ErrorOf("Gadget = 3"), "");
  EXPECT_EQ(FirstLine(ErrorOf("DestroyGadget(g)")).substr(0, 17), "ERROR: TypeError:");
  ASSERT_EQ(ErrorOf("Gadget = Saved"), "");  // so that the finalizer recognises g again
}

TEST_F(BindingTest, BindingKeysCarryThePrefixAndTheWholePointer) {
  const void* address = reinterpret_cast<const void*>(uintptr_t{0x12345678ABCDEF01});
  EXPECT_EQ(ScriptHost_BindingKey("gui@", address), "gui@12345678ABCDEF01");
  EXPECT_EQ(ScriptHost_BindingKey("layer@", reinterpret_cast<const void*>(uintptr_t{0xAB})),
            "layer@00000000000000AB");
}

TEST_F(BindingTest, TwoPrefixesAtOneAddressAreSeparateBindings) {
  ASSERT_EQ(ErrorOf("var element = new Gadget(1), layer = new Gadget(2);\n"
                    "bind(element, 4096, 'gui@'); bind(layer, 4096, 'layer@');"),
            "");
  void* key = reinterpret_cast<void*>(uintptr_t{4096});
  ScriptHost_PushScriptObject(key, "gui@");
  ScriptHost_PushScriptObject(key, "layer@");
  duk_get_global_string(Ctx(), "element");
  duk_get_global_string(Ctx(), "layer");
  EXPECT_TRUE(duk_strict_equals(Ctx(), -4, -2));
  EXPECT_TRUE(duk_strict_equals(Ctx(), -3, -1));
  duk_pop_n(Ctx(), 4);

  ScriptHost_UnbindScriptObject(key, "gui@");
  ScriptHost_PushScriptObject(key, "gui@");
  EXPECT_TRUE(duk_is_undefined(Ctx(), -1));
  ScriptHost_PushScriptObject(key, "layer@");
  EXPECT_TRUE(duk_is_object(Ctx(), -1));
  duk_pop_2(Ctx());
  // Unbinding cleared the native pointer of the script object.
  EXPECT_EQ(FirstLine(ErrorOf("element.GetValue()")), "ERROR: ReferenceError: error (rc -4)");
  EXPECT_EQ(Value("layer.GetValue()"), "2");
  // The native of "element" was only unbound, not destroyed: delete it here.
  for (Gadget* g : std::set<Gadget*>(Gadget::live)) {
    if (g->value == 1) delete g;
  }
}

TEST_F(BindingTest, NullKeysAndNativesBindNothing) {
  EXPECT_EQ(Value("bind({}, 0, 'gui@')"), "false");
  ScriptHost_PushScriptObject(nullptr, "gui@");
  EXPECT_TRUE(duk_is_undefined(Ctx(), -1));
  duk_pop(Ctx());
  ScriptHost_UnbindScriptObject(nullptr, "gui@");
  EXPECT_EQ(duk_get_top(Ctx()), 0);
}

TEST_F(BindingTest, PointIsABareObjectWithIntegers) {
  ScriptHost_PushPoint(Ctx(), -3, 7);
  duk_put_global_string(Ctx(), "p");
  EXPECT_EQ(Value("p.x + ',' + p.y + ',' + Object.getPrototypeOf(p) + ',' + Object.keys(p)"),
            "-3,7,null,x,y");
}

namespace {

// Every engine class whose prototype has a finalizer, and an expression that
// makes one (a writer with a record in it).
struct EngineClass {
  const char* name;
  const char* make;
};

const EngineClass kEngineClasses[] = {
    {"Sprite", "new Sprite()"},
    {"Image", "new Image(2, 2)"},
    {"Line", "new Line()"},
    {"Rectangle", "new Rectangle()"},
    {"View", "new View()"},
    {"Buckets", "new Buckets(4)"},
    {"FileReader", "new FileReader('DATA/main.pzs')"},
    {"FileWriter", "(function () { var w = new FileWriter('w.dat'); w.Write(1); return w; })()"},
    {"Window", "new Window()"},
    {"Label", "new Label()"},
    {"Checkbox", "new Checkbox()"},
    {"Button", "new Button()"},
    {"GraphicButton", "new GraphicButton()"},
    {"TextInput", "new TextInput()"},
    {"ListBox", "new ListBox()"},
    {"MessageBox", "new MessageBox()"},
    {"NinePatchRect", "new NinePatchRect(new Image(4, 4), 1)"},
};

// What scripts did to the prototype of the class (CLASS) before an object of
// it (MAKE) went.
const Redirect kEngineRedirects[] = {
    {"TheBoundFinalizerOnThePrototypeCalled",
     "var a = MAKE; Duktape.fin(CLASS.prototype, Duktape.fin(a)); var b = MAKE; Duktape.fin(b)(b);"
     " if (b._ptr) throw new Error('not destroyed'); a = b = null;"},
    {"TheBoundFinalizerOnThePrototypeCollected",
     "Duktape.fin(CLASS.prototype, Duktape.fin(MAKE)); var b = MAKE; b = null;"},
    {"AScriptFunction", "Duktape.fin(CLASS.prototype, function () {}); var b = MAKE; b = null;"},
    {"NoPrototype", "var b = MAKE; Object.setPrototypeOf(b, null); b = null;"},
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class EngineFinalizers : public ::testing::TestWithParam<std::tuple<EngineClass, Redirect>> {
 protected:
  void SetUp() override { ASSERT_TRUE(run.Start()); }
  void TearDown() override {
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  // Sprites and drawing elements go when collected; GUI elements and
  // nine-patches are held by their bindings until destroyed or the heap goes.
  bool NoCollectableNativeLeft() {
    return run.game().GetSprites().empty() && run.game().GetDrawingElements().empty();
  }
  bool NoTemporaryFileLeft() const {
    for (const auto& entry : std::filesystem::directory_iterator(run.folder())) {
      if (entry.path().filename().string().rfind(".pze-save-", 0) == 0) return false;
    }
    return true;
  }

  RunningGame run;
};

// The native goes once: the game's lists are empty (LeakSanitizer finds the
// other natives), a writer is saved and leaves no temporary file, and the
// objects made afterwards, of this class and others, go too.
TEST_P(EngineFinalizers, DestroyTheNativeOnceByItsClass) {
  const auto& [engineClass, redirect] = GetParam();
  const std::string script = Replaced(Replaced(redirect.script, "MAKE", engineClass.make), "CLASS", engineClass.name);
  ASSERT_EQ(RunningGame::ErrorOf(script + " Duktape.gc(); Duktape.gc();"), "") << script;
  EXPECT_TRUE(NoCollectableNativeLeft());
  ASSERT_EQ(RunningGame::ErrorOf(Replaced("(function () { MAKE; new Sprite(); new Line(); new Image(1, 1); })();"
                                          " Duktape.gc(); Duktape.gc();",
                                          "MAKE", engineClass.make)),
            "");
  EXPECT_TRUE(NoCollectableNativeLeft());
  EXPECT_TRUE(NoTemporaryFileLeft());
  ScriptHost_Shutdown();
  EXPECT_TRUE(NoCollectableNativeLeft());
  EXPECT_TRUE(run.game().GetGUIElements().empty());
  EXPECT_TRUE(NoTemporaryFileLeft());
  if (std::string(engineClass.name) == "FileWriter") {
    std::error_code missing;
    EXPECT_EQ(std::filesystem::file_size(run.folder() / "w.dat", missing), 5u) << "one record saved";
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, EngineFinalizers,
                         ::testing::Combine(::testing::ValuesIn(kEngineClasses), ::testing::ValuesIn(kEngineRedirects)),
                         [](const ::testing::TestParamInfo<std::tuple<EngineClass, Redirect>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
