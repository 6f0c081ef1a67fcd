// Script modules on a running game: imports and their case rules, module
// heaps and what is copied out of them (shared and cyclic data, strings by
// length), module-heap failures ("ERROR@" and the name), reloads.
#include <gtest/gtest.h>

#include <string>

#include "script/ModuleHeap.h"
#include "support/RunningGame.h"

namespace {

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Write("lib.pzs", "var count = (typeof count === 'number' ? count : 0) + 1;\n");
    game.Write("bad.pzs", "var before = 1;\nthrow new Error('bad import');\n");
    game.Write("mod.pzs",
               "var a = 1; var s = 'x\\u0000y'; function f(n) { return n * 2; } var o = {k: [1, 2]};\n"
               "var performance = 5; var shared = {v: 1}; var twice = [shared, shared, {inner: shared}];\n"
               "var cyc = {name: 'c'}; cyc.self = cyc; cyc.list = [cyc]; var b = true; var u; var n = null;\n"
               "function g() { return a; } var later = function () { return 'old'; };\n");
    ASSERT_TRUE(game.Start());
  }
  static std::string Value(const std::string& expression) { return RunningGame::Value(expression); }
  static std::string ErrorOf(const std::string& code) { return RunningGame::ErrorOf(code); }

  RunningGame game;
};

}  // namespace

TEST_F(ModuleTest, ImportOnceComparesNamesWithoutCase) {
  EXPECT_EQ(ErrorOf("Import('lib')"), "");
  EXPECT_EQ(Value("count"), "1");
  EXPECT_EQ(ErrorOf("ImportOnce('Lib')"), "");
  EXPECT_EQ(Value("count"), "1");
  EXPECT_EQ(ErrorOf("Import('LIB')"), "");  // the file is found whatever the case
  EXPECT_EQ(Value("count"), "2");
  EXPECT_EQ(ErrorOf("Import('lib'); ImportOnce('LIB');"), "");
  EXPECT_EQ(Value("count"), "3");
  EXPECT_EQ(Value("Import('lib')"), "undefined");
}

TEST_F(ModuleTest, ImportErrors) {
  EXPECT_EQ(ErrorOf("Import('missing')"), "ERROR: ReferenceError: Couldn't load script [missing]");
  EXPECT_EQ(ErrorOf("ImportOnce('Missing')"), "ERROR: ReferenceError: Couldn't load script [Missing]");
  EXPECT_EQ(ErrorOf("LoadScript('missing')"), "ERROR: ReferenceError: Couldn't load script [missing]");
  EXPECT_EQ(ErrorOf("Import(5)").substr(0, 17), "ERROR: TypeError:");
  // An error in the imported code reaches the importer; the name is not
  // recorded, so the next ImportOnce runs it again.
  EXPECT_EQ(ErrorOf("ImportOnce('bad')"), "ERROR: Error: bad import");
  EXPECT_EQ(Value("before"), "1");
  EXPECT_EQ(Value("(function () { try { ImportOnce('bad'); } catch (e) { return e.stack.indexOf('(bad:2)') >= 0; } })()"),
            "true");
}

TEST_F(ModuleTest, LoadScriptCopiesTheModulesGlobals) {
  ASSERT_EQ(ErrorOf("var m = LoadScript('mod');"), "");
  EXPECT_EQ(Value("[m.a, m.s.length, m.s.charCodeAt(1), m.s.charAt(2), m.f(4), JSON.stringify(m.o),"
                  " Array.isArray(m.o.k), 'performance' in m, m.b, 'u' in m, m.u, m.n === null].join()"),
            "1,3,0,y,8,{\"k\":[1,2]},true,false,true,true,,true");
  // Each object is copied once: what was shared or cyclic stays so.
  EXPECT_EQ(Value("[m.twice[0] === m.twice[1], m.twice[2].inner === m.shared, m.cyc.self === m.cyc,"
                  " m.cyc.list[0] === m.cyc, m.shared === m.twice[0]].join()"),
            "true,true,true,true,true");
  // Copies are independent of each other.
  EXPECT_EQ(Value("(m.o.k.push(3), LoadScript('mod').o.k.join())"), "1,2");
  // A copied function runs with the game's globals.
  EXPECT_EQ(ErrorOf("m.g()"), "ERROR: ReferenceError: identifier 'a' undefined");
  EXPECT_EQ(Value("(a = 42, m.g())"), "42");
  EXPECT_EQ(Value("Object.keys(m).indexOf('\\xFFscript')"), "-1");
  EXPECT_EQ(Value("[ScriptExists('mod'), ScriptExists('MOD'), ScriptExists('nope'), DestroyScript(m)].join()"),
            "true,true,false,");
}

// Objects a getter makes afresh are gone once copied, and a later one may be
// made at the same address: each is still copied as itself.
TEST_F(ModuleTest, ObjectsMadeByGettersAreCopiedEachAsItself) {
  game.Write("fresh.pzs",
             "var made = 0;\n"
             "for (var i = 0; i < 8; i++) (function (n) {\n"
             "  Object.defineProperty(this, 'p' + n, {enumerable: true, get: function () { made++; return {v: n}; }});\n"
             "}).call(this, i);\n");
  EXPECT_EQ(Value("(function () { var m = LoadScript('fresh'), v = [];"
                  " for (var i = 0; i < 8; i++) v.push(m['p' + i].v); return v.join(); })()"),
            "0,1,2,3,4,5,6,7");
}

TEST_F(ModuleTest, AModuleHeapHasNoNatives) {
  game.Write("natives.pzs", "var x = 1;\nCreateSprite();\n");
  game.Write("syntax.pzs", "var = ;\n");
  EXPECT_EQ(ErrorOf("LoadScript('natives')"), "ERROR@natives: ReferenceError: identifier 'CreateSprite' undefined");
  // A function with no bytecode of its own, wherever it is among the globals.
  const char* const kNotBytecode = "TypeError: compiledfunction required, found [object Function] (stack index -1)";
  game.Write("builtin.pzs", "var max = Math.max;\n");
  game.Write("bound.pzs", "var a = 1; var add = function (x, y) { return x + y; }.bind(null, 1);\n");
  game.Write("deep.pzs", "var o = {list: [1, {parse: parseInt}]};\n");
  for (const char* name : {"builtin", "bound", "deep"}) {
    EXPECT_EQ(ErrorOf(std::string("LoadScript('") + name + "')"),
              std::string("ERROR@") + name + ": " + kNotBytecode);
  }
  EXPECT_EQ(Value("(function () { try { LoadScript('bound'); } catch (e) { return e.name + '|' + e.message; } })()"),
            std::string("Error|") + kNotBytecode);
  EXPECT_EQ(ErrorOf("LoadScript('syntax')").substr(0, 25), "ERROR@syntax: SyntaxError");
  // The game can catch it; the text it would have shown stays with it.
  EXPECT_EQ(Value("(function () { try { LoadScript('natives'); } catch (e) {"
                  " return e instanceof Error && e.message; } })()"),
            "ReferenceError: identifier 'CreateSprite' undefined");
  EXPECT_EQ(ErrorOf("try { LoadScript('natives'); } catch (e) { throw e; }"),
            "ERROR@natives: ReferenceError: identifier 'CreateSprite' undefined");
}

// A plain buffer is no value the copy takes: its key is left out, at any
// depth. A buffer object is an object like any other.
TEST_F(ModuleTest, PlainBuffersAreLeftOutAndBufferObjectsComeAsObjects) {
  game.Write("buffers.pzs",
             "var a = 1; var plain = Uint8Array.allocPlain(4); var decoded = Duktape.dec('hex', '0102');\n"
             "var inner = {b: Uint8Array.allocPlain(2), n: 3}; var typed = new Uint8Array([7, 8]);\n"
             "var whole = new ArrayBuffer(3);\n");
  ASSERT_EQ(ErrorOf("var m = LoadScript('buffers');"), "");
  EXPECT_EQ(Value("Object.keys(m).join()"), "a,inner,typed,whole");
  EXPECT_EQ(Value("[Object.keys(m.inner).join(), JSON.stringify(m.typed), Object.prototype.toString.call(m.typed),"
                  " JSON.stringify(m.whole)].join('|')"),
            "n|{\"0\":7,\"1\":8}|[object Object]|{}");
}

TEST_F(ModuleTest, DataNestedTooDeeplyIsAnError) {
  game.Write("deep.pzs", "var root = {}; var o = root; for (var i = 0; i < 1200; i++) { o.next = {}; o = o.next; }\n");
  game.Write("fine.pzs", "var root = {}; var o = root; for (var i = 0; i < 900; i++) { o.next = {}; o = o.next; }\n");
  EXPECT_EQ(ErrorOf("LoadScript('deep')"), "ERROR@deep: RangeError: script data nested deeper than 1000 levels");
  EXPECT_EQ(Value("(function () { var o = LoadScript('fine').root, d = 0; while (o.next) { o = o.next; d++; } return d; })()"),
            "900");
}

// A copy may make as many values, and carry as many bytes, as the bounds
// allow and not one more; past one it fails as a module error, after which
// the game heap goes on. (tests/games/script_bounds has the getter tree.)
TEST_F(ModuleTest, ACopyMakesAtMostItsBoundsOfValuesAndBytes) {
  const std::string values = std::to_string(MODULE_MAX_VALUES);
  const std::string bytes = std::to_string(MODULE_MAX_BYTES);
  // One global and its elements: n values in all.
  const auto array = [](size_t n) {
    return "var a = (function () { var r = []; for (var i = 0; i < " + std::to_string(n - 1) +
           "; i++) r.push(0); return r; })();\n";
  };
  game.Write("values_at.pzs", array(MODULE_MAX_VALUES));
  game.Write("values_past.pzs", array(MODULE_MAX_VALUES + 1));
  EXPECT_EQ(Value("LoadScript('values_at').a.length"), std::to_string(MODULE_MAX_VALUES - 1));
  EXPECT_EQ(ErrorOf("LoadScript('values_past')"),
            "ERROR@values_past: RangeError: script data of more than " + values + " values");
  // Keys, strings and function code count: "s" and its text, "f" and 1.
  const std::string text = "var s = 'x'.repeat(" + std::to_string(MODULE_MAX_BYTES - 2) + ");\n";
  game.Write("bytes_at.pzs", text + "var f = 1;\n");
  game.Write("bytes_past.pzs", text + "var f = 1, g;\n");
  game.Write("code_past.pzs", text + "function f() {}\n");
  EXPECT_EQ(Value("LoadScript('bytes_at').s.length"), std::to_string(MODULE_MAX_BYTES - 2));
  const std::string tooMany = ": RangeError: script data of more than " + bytes + " bytes of keys, strings and code";
  EXPECT_EQ(ErrorOf("LoadScript('bytes_past')"), "ERROR@bytes_past" + tooMany);
  EXPECT_EQ(ErrorOf("LoadScript('code_past')"), "ERROR@code_past" + tooMany);
  EXPECT_EQ(Value("LoadScript('mod').a"), "1");
}

TEST_F(ModuleTest, ReloadReplacesOnlyTheFunctions) {
  ASSERT_EQ(ErrorOf("var m = LoadScript('mod'); m.a = 99; m.o = 'kept';"), "");
  game.Write("mod.pzs", "var a = 5; var fresh = 1; function f(n) { return n * 3; } function h() { return 'new'; }\n");
  EXPECT_EQ(Value("ReloadScript(m)"), "true");
  EXPECT_EQ(Value("[m.f(4), m.h(), m.a, m.o, 'fresh' in m, m.later()].join()"), "12,new,99,kept,false,old");
  EXPECT_EQ(Value("ReloadScript({})"), "false");
  EXPECT_EQ(ErrorOf("ReloadScript(5)").substr(0, 17), "ERROR: TypeError:");
  game.Write("gone.pzs", "function k() {}\n");
  ASSERT_EQ(ErrorOf("var g = LoadScript('gone');"), "");
  std::filesystem::remove(game.folder() / "DATA" / "gone.pzs");
  EXPECT_EQ(ErrorOf("ReloadScript(g)"), "ERROR: ReferenceError: Couldn't load script [gone]");
  game.Write("mod.pzs", "CreateSprite();\n");
  EXPECT_EQ(ErrorOf("ReloadScript(m)"), "ERROR@mod: ReferenceError: identifier 'CreateSprite' undefined");
}
