// The TileLayer and TileLayers script classes on a running game: layer
// properties and their checks (edge modes, scale), tile descriptions, the
// conversions, the view setter's forms, "Data" (also after "CopyFrom" and
// "Load"), the layer list methods, saving and loading sets with their
// properties and data (and files that fail part way), "DestroyLayers" and
// every member used afterwards, and "SetLayers".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "pzpack/ViewWriter.h"
#include "render/CSprite.h"
#include "render/CTileLayer.h"
#include "render/CTileLayers.h"
#include "script/ScriptHost.h"
#include "support/ChildProcess.h"
#include "support/RunningGame.h"
#include "support/SpriteFixtures.h"
#include "ScriptErrorTexts.h"

namespace {

using spritetest::SolidCel;

// Loop 0: three 8 x 8 cels (red, green, blue); loop 1: two (white, grey).
std::vector<uint8_t> TileView() {
  // Each loop's cels are all 8 x 8, so a layer given this view reports a cel size of 8 x 8, and a
  // 4 x 3 layer is 32 x 24 pixels wide and high.
  pzpack::ViewFile file;
  file.loops = {pzpack::MakeLoop({SolidCel(8, 8, 0xFFFF0000u), SolidCel(8, 8, 0xFF00FF00u), SolidCel(8, 8, 0xFF0000FFu)}),
                pzpack::MakeLoop({SolidCel(8, 8, 0xFFFFFFFFu), SolidCel(8, 8, 0xFF808080u)})};
  return pzpack::WriteView(file);
}

// Cels of two sizes: no tile layer takes it.
std::vector<uint8_t> OddView() {
  pzpack::ViewFile file;
  // The second cel is 4 pixels wide against the first's 8, which is what makes the view setter
  // keep the layer's previous view.
  file.loops = {pzpack::MakeLoop({SolidCel(8, 8, 0xFFFF0000u), SolidCel(4, 8, 0xFF00FF00u)})};
  return pzpack::WriteView(file);
}

std::string ReadFile(const std::filesystem::path& path) {
  // Opened in binary mode, so the string holds the file's bytes unchanged, which the trailer and
  // record checks rely on.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the next script call reads it.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class TilesScript : public ::testing::Test {
 protected:
  // Every test starts from the same game: a 64 x 48 screen, the tile views and a set named set
  // holding one 4 x 3 layer named ground.
  void SetUp() override {
    // The 64 x 48 size is what screenwidth, screenheight and the centring arithmetic below are
    // checked against.
    run.Write("settings.xml", "<settings><game width=\"64\" height=\"48\"/></settings>");
    run.Write("tiles.PZV", TileView());
    // A copy of the tile view under a numeric name, so that assigning the number 0 to a layer's
    // view finds a file.
    run.Write("0.PZV", TileView());
    run.Write("odd.PZV", OddView());
    ASSERT_TRUE(run.Start());
    // set and ground are script globals shared by every statement a test runs; tests that destroy
    // the set assign a new one before they end.
    ASSERT_EQ(Error("var set = new TileLayers(); var ground = set.AddLayer('ground', 4, 3);"), "");
  }
  void TearDown() override {
    // DestroyLayers needs a live TileLayers in set, so tests that destroy it leave a fresh one
    // behind.
    ASSERT_EQ(Error("DestroyLayers(set)"), "");
    // A message box shown at any point in a test counts as a failure, with its caption and text in
    // the report.
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  static std::string Error(const std::string& code) { return RunningGame::ErrorOf(code); }
  static std::string Value(const std::string& expression) { return RunningGame::Value(expression); }
  static std::string Json(const std::string& expression) { return Value("JSON.stringify(" + expression + ")"); }
  // Wraps the code in a function so a throw is caught and returned as [name, message, fileName].
  // Value turns that array into comma-joined text; 'nothing' means the code did not throw.
  static std::string Thrown(const std::string& code) {
    return Value("(function () { try { " + code +
                 "; } catch (e) { return [e.name, e.message, e.fileName]; } return 'nothing'; })()");
  }
  template <class T>
  static T* Native(const char* global) {
    // Reads the native pointer kept in the script object's _ptr property. Both pushed values are
    // popped so the stack is left as it was found.
    duk_context* ctx = ScriptHost_GetContext();
    duk_get_global_string(ctx, global);
    duk_get_prop_string(ctx, -1, "_ptr");
    auto* native = static_cast<T*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return native;
  }

  RunningGame run;
};

struct Expect {
  const char* expression;
  const char* value;
};

TEST_F(TilesScript, ALayerReadsItsSizesAndSettings) {
  // Before a view is set, the pixel and cel sizes read 0 and view reads null. Both edge modes
  // start at 1, which is LIMIT in the constant list checked last.
  const Expect before[] = {
      {"ground.name", "ground"}, {"ground.columns + ',' + ground.rows", "4,3"},
      {"ground.width + ',' + ground.height", "0,0"}, {"ground.celwidth", "0"}, {"ground.view", "null"},
      {"ground.priority + ',' + ground.delay + ',' + ground.visible", "0,0,true"},
      {"ground.mode_x + ',' + ground.mode_y", "1,1"}, {"ground.scale", "1"},
      {"typeof TileLayer", "undefined"}, {"set.count", "1"},
      {"[FIXED, LIMIT, CLAMP, REPEAT].join()", "0,1,2,3"},
  };
  for (const Expect& e : before) EXPECT_EQ(Value(e.expression), e.value) << e.expression;
  // scale is set to 2 here, yet width and height below still read 4 x 8 and 3 x 8, so those sizes
  // do not include the scale.
  ASSERT_EQ(Error("ground.view = 'tiles'; ground.scale = 2; ground.priority = 20; ground.offset_x = -3;"
                  "ground.visible = false; ground.name = '';"),
            "");
  // Assigning an empty name makes name read back as null, not as an empty string.
  const Expect after[] = {
      {"ground.width + ',' + ground.height", "32,24"}, {"ground.celwidth + ',' + ground.celheight", "8,8"},
      {"ground.screenwidth + ',' + ground.screenheight", "64,48"}, {"ground.view", "tiles"},
      {"ground.priority + ',' + ground.offset_x + ',' + ground.visible", "20,-3,false"}, {"ground.name", "null"},
  };
  for (const Expect& e : after) EXPECT_EQ(Value(e.expression), e.value) << e.expression;
}

TEST_F(TilesScript, EdgeModesAndScaleAreChecked) {
  // Out-of-range modes and scales give kRange. Among the scales, 0, negatives, NaN, infinity and
  // both extremes are refused, while 0.5 is taken.
  struct Case {
    const char* code;
    const std::string* error;  // null when accepted
  } cases[] = {
      {"ground.mode_x = 4", &kRange},       {"ground.mode_y = -1", &kRange},  {"ground.mode_x = REPEAT", nullptr},
      {"ground.mode_y = FIXED", nullptr},   {"ground.scale = 0", &kRange},    {"ground.scale = -1", &kRange},
      {"ground.scale = NaN", &kRange},      {"ground.scale = Infinity", &kRange},
      {"ground.scale = 1e300", &kRange},    {"ground.scale = 1e-50", &kRange}, {"ground.scale = 0.5", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(Error(c.code), c.error ? *c.error : "") << c.code;
  // Only the accepted assignments stick: mode_x ends at REPEAT (3), mode_y at FIXED (0) and scale
  // at 0.5.
  EXPECT_EQ(Value("ground.mode_x + ',' + ground.mode_y + ',' + ground.scale"), "3,0,0.5");
  // A numeric string is not converted to a number for scale; it raises a TypeError.
  EXPECT_TRUE(Error("ground.scale = '2'").rfind("ERROR: TypeError", 0) == 0);

  ASSERT_EQ(Error("ground.view = 'tiles'; ground.SetTile(3, 0, 1, 1);"), "");
  // With 4 columns and REPEAT on x, column -1 wraps to column 3, where the tile was just placed.
  EXPECT_EQ(Json("ground.GetTile(-1, 0)"), R"({"loop":1,"base_cel":1,"current_cel":1,"animated":false})")
      << "REPEAT: the last column";
  // Row -1 on the FIXED y axis lies outside the grid, so no tile is returned.
  EXPECT_EQ(Value("ground.GetTile(0, -1)"), "undefined") << "FIXED: nothing beyond the grid";
}

TEST_F(TilesScript, TileDescriptionForms) {
  ASSERT_EQ(Error("ground.view = 'tiles'"), "");
  struct Case {
    const char* arguments;
    // Numbered forms are (col, row, loop[, cel[, animated[, current_cel]]]). A loop alone means an
    // animated tile at cel 0, and a given cel means a still one unless animated is passed.
    const char* tile;  // GetTile(1, 2) afterwards as JSON, or an error's start
  } cases[] = {
      {"1, 2, 1", R"({"loop":1,"base_cel":0,"current_cel":0,"animated":true})"},
      {"1, 2, 1, 0", R"({"loop":1,"base_cel":0,"current_cel":0,"animated":false})"},
      {"1, 2, 0, 2", R"({"loop":0,"base_cel":2,"current_cel":2,"animated":false})"},
      {"1, 2, 0, 1, true", R"({"loop":0,"base_cel":1,"current_cel":1,"animated":true})"},
      {"1, 2, 0, 1, true, 2", R"({"loop":0,"base_cel":1,"current_cel":2,"animated":true})"},
      {"{col: 1, row: 2}, {loop: 0, base_cel: 2}", R"({"loop":0,"base_cel":2,"current_cel":2,"animated":false})"},
      {"{col: 1, row: 2}, {loop: 0, animated: true, current_cel: 1}",
       R"({"loop":0,"base_cel":0,"current_cel":1,"animated":true})"},
      {"{col: 1, row: 2}, {loop: 0, current_cel: 1}", R"({"loop":0,"base_cel":0,"current_cel":0,"animated":false})"},
      {"1, 2, 5", R"({"loop":0,"base_cel":1,"current_cel":1,"animated":false})"},  // no loop 5: unchanged
      {"{col: 1, row: 2}, null", "undefined"},
      {"1, 2, undefined", "undefined"},
      {"1, 2", "ERROR: SyntaxError: error (rc -5)"},
      {"1", "ERROR: SyntaxError: error (rc -5)"},
      {"1, 2, 'a'", "ERROR: SyntaxError: error (rc -5)"},
      {"{col: 1, row: 2}, {base_cel: 1}", "ERROR: TypeError"},
  };
  // The tile at (1, 2) is reset to loop 0, cel 1 before each case, so an "unchanged" result such
  // as the no-loop-5 case reads back as that tile.
  for (const Case& c : cases) {
    ASSERT_EQ(Error("ground.SetTile(1, 2, 0, 1)"), "");
    const std::string error = Error(std::string("ground.SetTile(") + c.arguments + ")");
    // Error cases are matched on their leading text only, so a TypeError case passes whatever
    // message follows.
    if (std::string(c.tile).rfind("ERROR", 0) == 0) {
      EXPECT_EQ(error.rfind(c.tile, 0), 0u) << c.arguments << ": " << error;
    } else {
      EXPECT_EQ(error, "") << c.arguments;
      const std::string tile = Json("ground.GetTile(1, 2)");
      // JSON.stringify of undefined yields no text, so an empty result is read as a cleared cell.
      EXPECT_EQ(tile == "" ? "undefined" : tile, c.tile) << c.arguments;
    }
  }
  // The tile at (0, 0) is placed so that the Clear call below has something to remove.
  ASSERT_EQ(Error("ground.ClearTile({col: 1, row: 2}); ground.SetTile(0, 0, 0, 1);"), "");
  EXPECT_EQ(Value("ground.GetTile(1, 2)"), "undefined");
  // A single number is neither a column and row pair nor a cell object, so it is a shape error.
  EXPECT_EQ(Error("ground.ClearTile(1)"), kShape);
  ASSERT_EQ(Error("ground.Clear()"), "");
  EXPECT_EQ(Value("ground.GetTile(0, 0)"), "undefined");
}

TEST_F(TilesScript, ConversionsCentringAndPixels) {
  // FIXED on both axes keeps the offset and shift out of any wrapping or clamping, so the numbers
  // below are plain sums.
  ASSERT_EQ(Error("ground.view = 'tiles'; ground.mode_x = FIXED; ground.mode_y = FIXED;"
                  "ground.offset_x = 10; ground.shift_y = -4; ground.SetTile(2, 1, 0, 2);"),
            "");
  const Expect cases[] = {
      {"ground.WorldToTile(17, 9)", R"({"col":2,"row":1})"},
      {"ground.WorldToTile({x: -1, y: 0})", R"({"col":-1,"row":0})"},
      {"ground.TileToWorld(2, 1)", R"({"x":16,"y":8})"},
      {"ground.TileToScreen({col: 2, row: 1})", R"({"x":26,"y":4})"},
      {"ground.WorldToScreen(0, 0)", R"({"x":10,"y":-4})"},
      {"ground.ScreenToWorld(26, 4)", R"({"x":16,"y":8})"},
      {"ground.ScreenToTile(26, 4)", R"({"col":2,"row":1})"},
      {"ground.GetWorldTile(17, 9)", R"({"loop":0,"base_cel":2,"current_cel":2,"animated":false})"},
      {"ground.GetScreenTile({x: 27, y: 5})", R"({"loop":0,"base_cel":2,"current_cel":2,"animated":false})"},
      {"ground.ReadWorldPixel(17, 9).rgba", "4278190335"},
      {"ground.ReadWorldPixel(0, 0).rgba", "0"},
  };
  for (const Expect& e : cases) EXPECT_EQ(Json(e.expression), e.value) << e.expression;
  // A string is not a point, and here the getters return undefined instead of raising a shape
  // error.
  EXPECT_EQ(Value("ground.GetScreenTile('nowhere')"), "undefined");
  EXPECT_EQ(Value("ground.GetTile()"), "undefined");
  // Each call has too few arguments or the wrong type; every one must give kShape.
  for (const char* call : {"ground.ScreenToWorld(1)", "ground.WorldToTile()", "ground.TileToWorld('a')",
                           "ground.ReadWorldPixel()", "ground.CenterOnScreen()", "ground.CenterOnTile(true)",
                           "ground.CenterOnWorld(1)", "ground.center = 5"})
    EXPECT_EQ(Error(call), kShape) << call;

  // The screen is 64 x 48: a point at the centre of the layer's world.
  ASSERT_EQ(Error("ground.shift_y = 0; ground.offset_x = 0; ground.CenterOnWorld(16, 12);"), "");
  // The getter takes the screen point ((64 - 1) >> 1, (48 - 1) >> 1) = (31, 23) and subtracts
  // shift (16, 12), giving (15, 11).
  EXPECT_EQ(Json("ground.center"), R"({"x":15,"y":11})") << "(63 >> 1, 47 >> 1) on the screen";
  EXPECT_EQ(Value("ground.shift_x + ',' + ground.shift_y"), "16,12");
  ASSERT_EQ(Error("ground.center = {x: 0, y: 0}"), "");
  // Setting center to (0, 0) gives a shift of (32, 24), which is half of 64 and half of 48.
  EXPECT_EQ(Value("ground.shift_x + ',' + ground.shift_y"), "32,24");
  ASSERT_EQ(Error("ground.CenterOnWorld()"), "");
  EXPECT_EQ(Value("ground.shift_x + ',' + ground.shift_y"), "16,12") << "the layer's own centre (16, 12)";
  ASSERT_EQ(Error("ground.CenterOnTile(0, 0)"), "");
  // Cell (0, 0)'s middle is world (4, 4), and 32 - 4 and 24 - 4 give (28, 20).
  EXPECT_EQ(Value("ground.shift_x + ',' + ground.shift_y"), "28,20");
  ASSERT_EQ(Error("ground.CenterOnScreen(40, 30)"), "");
  // The expected shift equals 28 + (32 - 40) and 20 + (24 - 30), the screen point moved to (32,
  // 24).
  EXPECT_EQ(Value("ground.shift_x + ',' + ground.shift_y"), "20,14");
  ASSERT_EQ(Error("ground.mode_x = LIMIT; ground.shift_x = 50"), "");
  // Under LIMIT, shift_x 50 would pull the 32-pixel layer past the screen, so it is held at 0.
  EXPECT_EQ(Value("ground.shift_x"), "0") << "a LIMIT axis keeps the layer over the screen";
}

TEST_F(TilesScript, TheViewSetterTakesANameANumberOrAView) {
  // A number names the view file 0.PZV and reads back as the text "0".
  ASSERT_EQ(Error("ground.view = 0"), "");
  EXPECT_EQ(Value("ground.view"), "0");
  ASSERT_EQ(Error("ground.view = 'odd'"), "");
  EXPECT_EQ(Value("ground.view"), "0") << "cels of two sizes are refused without an error";
  // A name with no file raises a ReferenceError from the view setter. A value that is not a name
  // is reported as [unknown].
  EXPECT_EQ(Thrown("ground.view = 'missing'"), "ReferenceError,Couldn't load sprite [missing],.\\JSTiles");
  EXPECT_EQ(Thrown("ground.view = true"), "ReferenceError,Couldn't load sprite [[unknown]],.\\JSTiles");
  EXPECT_EQ(Thrown("ground.view = new Sprite()"), "TypeError,ViewConstructor expected,.\\JSViewConstructor");
  // A view built in script from two 8 x 8 regions of one image is taken. The layer still reads
  // [generated] after DestroyView, so the view setter does not depend on the script View staying
  // alive.
  ASSERT_EQ(Error("var img = new Image(16, 8); var v = new View(); v.NewLoop(); v.NewCel(img, 0, 0, 8, 8);"
                  "v.NewCel(img, 8, 0, 8, 8); ground.view = v; DestroyView(v);"),
            "");
  EXPECT_EQ(Value("ground.view + ',' + ground.celwidth"), "[generated],8");
}

TEST_F(TilesScript, DataOfLayersAndSets) {
  // With no stored text, Data() gives an empty object, and repeat calls return that same cached
  // object.
  EXPECT_EQ(Json("ground.Data()"), "{}");
  EXPECT_EQ(Value("ground.Data() === ground.Data()"), "true") << "the same object every time";
  ASSERT_EQ(Error("ground.Data('a', 1); set.Data({level: 'one'});"), "");
  EXPECT_EQ(Value("ground.Data('a') + ',' + set.Data('level')"), "1,one");
  // Data(key, value) and Data(object) store JSON text on the native layer and set, which GetExtra
  // exposes.
  EXPECT_STREQ(Native<CTileLayers>("set")->GetLayer(0)->GetExtra(), R"({"a":1})");
  EXPECT_STREQ(Native<CTileLayers>("set")->GetExtra(), R"({"level":"one"})");
  ASSERT_EQ(Error("ground.Data().b = 2"), "");
  EXPECT_EQ(Value("ground.Data('b')"), "2") << "a change to the object is seen by later calls";
  // Changing the cached object directly changes only what script sees; the native text is updated
  // only through Data's setting forms.
  EXPECT_STREQ(Native<CTileLayers>("set")->GetLayer(0)->GetExtra(), R"({"a":1})") << "...but not stored";
  ASSERT_EQ(Error("ground.Data('a', undefined); ground.Data('b', undefined);"), "");
  // Once every key is removed with undefined, the stored text becomes null rather than "{}".
  EXPECT_EQ(Native<CTileLayers>("set")->GetLayer(0)->GetExtra(), nullptr) << "an empty object stores no text";
  for (const char* call : {"ground.Data(1)", "ground.Data(1, 2, 3)", "set.Data(true)", "set.Data(null)"})
    EXPECT_EQ(Error(call), kShape) << call;
  // A numeric key with a value is a TypeError, not the shape error that the one- and
  // three-argument forms give.
  EXPECT_TRUE(Error("ground.Data(1, 2)").rfind("ERROR: TypeError", 0) == 0);

  // Data reflects CopyFrom: the copy's cached object follows its new text.
  ASSERT_EQ(Error("var other = set.AddLayer('other', 1, 1); other.Data(); ground.Data('k', 'A'); other.CopyFrom(ground);"),
            "");
  EXPECT_EQ(Value("other.Data('k') + ',' + other.name"), "A,ground");
}

TEST_F(TilesScript, CopyFromAndTheLayerListMethods) {
  // Copying a layer onto itself must leave its tile and its 4 columns as they were.
  ASSERT_EQ(Error("ground.view = 'tiles'; ground.SetTile(0, 0, 1, 1); ground.CopyFrom(ground);"), "");
  EXPECT_EQ(Value("ground.GetTile(0, 0).loop + ',' + ground.columns"), "1,4") << "a copy onto itself does nothing";
  // A number, a sprite or a set passed where a layer is needed gives kWrongClass.
  for (const char* wrong : {"ground.CopyFrom(5)", "ground.CopyFrom(new Sprite())", "ground.CopyFrom(set)"})
    EXPECT_EQ(Error(wrong), kWrongClass) << wrong;

  // Results are compared on their leading text only, so an error whose message continues past the
  // listed text still matches.
  const Expect adds[] = {
      {"set.AddLayer('a', 5000, 5000)", "ERROR: RangeError: error (rc -3)"},
      {"set.AddLayer('a', 4294967295, 1)", "ERROR: RangeError: error (rc -3)"},
      {"set.AddLayer(ground).name + ',' + set.GetLayer(1).GetTile(0, 0).loop", "ground,1"},
      {"set.AddLayer(new Sprite())", "ERROR: TypeError: error (rc -6)"},
      {"set.AddLayer(5, 1, 1)", "ERROR: TypeError"},
      {"set.GetLayer('ground') === ground", "true"},
      {"set.GetLayer(0) === ground", "true"},
      {"set.GetLayer(9)", "undefined"},
      {"set.GetLayer('missing')", "undefined"},
      {"set.count", "2"},
  };
  for (const Expect& e : adds) {
    const std::string value = Value(e.expression);
    EXPECT_EQ(value.substr(0, std::string(e.value).size()), e.value) << e.expression;
  }

  // InsertLayerBefore and InsertLayerAfter take an index, a name or a layer object as the anchor,
  // and then either a name with a size or a layer to copy.
  ASSERT_EQ(Error("var b = set.InsertLayerBefore(ground, 'b', 1, 1); var a = set.InsertLayerAfter(0, 'a', 1, 1);"
                  "var c = set.InsertLayerAfter('ground', ground); var d = set.InsertLayerBefore(-4, 'd', 2, 2);"),
            "");
  auto names = [] {
    return Value("(function () { var n = []; for (var i = 0; i < set.count; ++i) n.push(set.GetLayer(i).name); return n.join(); })()");
  };
  // Three layers are named ground here: the original, the copy added earlier and the copy c.
  EXPECT_EQ(names(), "d,b,a,ground,ground,ground");
  const Expect inserts[] = {
      {"set.InsertLayerAfter('missing', 'x', 1, 1)", "ERROR: ReferenceError: error (rc -4)"},
      {"set.InsertLayerAfter(99, 'x', 1, 1)", "ERROR: ReferenceError: error (rc -4)"},
      {"set.InsertLayerAfter(true, 'x', 1, 1)", "ERROR: ReferenceError: error (rc -4)"},
      {"set.InsertLayerAfter(new Line(), 'x', 1, 1)", "ERROR: TypeError: error (rc -6)"},
      {"set.InsertLayerAfter(0, 'x', 5000, 5000)", "ERROR: RangeError: error (rc -3)"},
      {"set.InsertLayerAfter(0, 5)", "ERROR: TypeError"},
  };
  for (const Expect& e : inserts) EXPECT_EQ(Error(e.expression).rfind(e.value, 0), 0u) << e.expression;

  ASSERT_EQ(Error("var elsewhere = new TileLayers(); var foreign = elsewhere.AddLayer('f', 1, 1);"), "");
  // A name or index that matches nothing returns false. A layer from another set, or one already
  // deleted, raises rc -4.
  const Expect deletes[] = {
      {"set.DeleteLayer('missing')", "false"}, {"set.DeleteLayer(99)", "false"},
      {"set.DeleteLayer(foreign)", "ERROR: ReferenceError: error (rc -4)"},
      {"set.DeleteLayer(true)", "ERROR: TypeError: error (rc -6)"},
      {"set.DeleteLayer(new Sprite())", "ERROR: TypeError: error (rc -6)"},
      {"set.DeleteLayer(d)", "true"}, {"set.DeleteLayer(d)", "ERROR: ReferenceError: error (rc -4)"},
      {"set.DeleteLayer(0)", "true"}, {"set.DeleteLayer('a')", "true"},
  };
  for (const Expect& e : deletes) EXPECT_EQ(Value(e.expression), e.value) << e.expression;
  EXPECT_EQ(names(), "ground,ground,ground");
  // The script object of a deleted layer reports kDestroyed on any member.
  EXPECT_EQ(Error("b.name"), kDestroyed) << "a deleted layer's object";
  // The second set holds the foreign layer and is destroyed here, so TearDown only handles set.
  EXPECT_EQ(Error("DestroyLayers(elsewhere)"), "");
}

TEST_F(TilesScript, ASavedSetLoadsBackWithItsPropertiesAndData) {
  // loaded.properties.stale is set before Load, and the check that follows shows Load replaces
  // properties with the file's.
  ASSERT_EQ(Error(R"(
      ground.view = 'tiles'; ground.mode_x = REPEAT; ground.priority = 3; ground.delay = 2; ground.scale = 1.5;
      ground.SetTile(0, 0, 1, 1); ground.SetTile(3, 2, 0); ground.Data('spawn', {x: 4, y: 5});
      var sky = set.AddLayer('sky', 2, 1); sky.visible = false;
      set.Data('music', 'theme'); set.properties.level = 3; set.properties.title = 'Caves';
      set.Save('level.pzt');
      var loaded = CreateLayers(); loaded.properties.stale = true; loaded.Load('level.pzt');)"),
            "");
  const Expect cases[] = {
      {"loaded.count", "2"},
      {"loaded.GetLayer(0).name + ',' + loaded.GetLayer(1).name", "ground,sky"},
      {"loaded.GetLayer('ground').view + ',' + loaded.GetLayer('ground').mode_x", "tiles,3"},
      {"[loaded.GetLayer(0).priority, loaded.GetLayer(0).delay, loaded.GetLayer(0).scale].join()", "3,2,1.5"},
      {"JSON.stringify(loaded.GetLayer(0).GetTile(0, 0))", R"({"loop":1,"base_cel":1,"current_cel":1,"animated":false})"},
      {"JSON.stringify(loaded.GetLayer(0).GetTile(3, 2))", R"({"loop":0,"base_cel":0,"current_cel":0,"animated":true})"},
      {"loaded.GetLayer(0).GetTile(1, 0)", "undefined"},
      {"loaded.GetLayer('sky').visible", "false"},
      {"JSON.stringify(loaded.GetLayer(0).Data('spawn'))", R"({"x":4,"y":5})"},
      {"loaded.Data('music')", "theme"},
      {"JSON.stringify(loaded.properties)", R"({"level":3,"title":"Caves"})"},
  };
  for (const Expect& e : cases) EXPECT_EQ(Value(e.expression), e.value) << e.expression;

  // The file ends in "PROP", a four-byte length and the properties JSON. The check reads the tag 8
  // bytes before the JSON, which spans the tag and the length.
  const std::string file = ReadFile(run.folder() / "level.pzt");
  const std::string trailer = R"({"level":3,"title":"Caves"})";
  ASSERT_GT(file.size(), trailer.size() + 8);
  EXPECT_EQ(file.substr(file.size() - trailer.size() - 8, 4), "PROP");
  EXPECT_EQ(file.substr(file.size() - trailer.size()), trailer);
  // A layer's data is stored as "XTRA", a four-byte length with the low byte first, and the text.
  // 23 is the length of {"spawn":{"x":4,"y":5}}.
  EXPECT_NE(file.find(std::string("XTRA") + char(23) + '\0' + '\0' + '\0' + R"({"spawn":{"x":4,"y":5}})"), std::string::npos);

  // Empty properties: no trailer; a file without one leaves "properties" as it was.
  ASSERT_EQ(Error("set.properties = {}; set.Save('bare.pzt'); loaded.Load('bare.pzt');"), "");
  // With empty properties no trailer is written. Loading such a file leaves both properties and
  // Data as they were before the load.
  EXPECT_EQ(ReadFile(run.folder() / "bare.pzt").find("PROP"), std::string::npos);
  EXPECT_EQ(Json("loaded.properties"), R"({"level":3,"title":"Caves"})");
  EXPECT_EQ(Value("loaded.Data('music')"), "theme");

  // Through the data source, and as the resource LayersetExists asks for.
  std::filesystem::rename(run.folder() / "level.pzt", run.folder() / "DATA" / "level.PZT");
  EXPECT_EQ(Value("LayersetExists('level') + ',' + LayersetExists('nothing')"), "true,false");
  ASSERT_EQ(Error("var third = new TileLayers(); third.Load('level.PZT');"), "");
  EXPECT_EQ(Value("third.count + ',' + third.properties.title"), "2,Caves");
  EXPECT_EQ(Error("DestroyLayers(loaded); DestroyLayers(third);"), "");
}

// A file that cannot be made, or that the disk refuses part way (a file-size
// limit), is an Error (rc -1), and the previous file stays byte for byte,
// with no temporary file beside it.
TEST_F(TilesScript, ASaveThatFailsKeepsTheOldFile) {
  // The saved file holds one 4 x 3 layer and level 1; it is kept to compare bytes after the failed
  // save.
  ASSERT_EQ(Error("ground.SetTile(1, 1, 0, 0); set.properties.level = 1; set.Save('level.pzt');"), "");
  const std::string old = ReadFile(run.folder() / "level.pzt");
  ASSERT_GT(old.size(), 40u);
  ASSERT_EQ(Error("set.AddLayer('big', 64, 64); set.properties.level = 2;"), "");
  // A 64 x 64 layer makes the new file larger than the old one plus 100 bytes. Under that size
  // limit, the child process returns 0 only when Save reports kFailed.
  EXPECT_EQ(testsupport::InChildWithFileSizeLimit(old.size() + 100, [&] {
              return Error("set.Save('level.pzt')") == kFailed ? 0 : 1;
            }),
            0);
  // The file written before the limit was hit must be byte for byte the same.
  EXPECT_EQ(ReadFile(run.folder() / "level.pzt"), old);
  EXPECT_EQ(Error("set.Save('no/such/folder/level.pzt')"), kFailed);
  std::filesystem::create_directories(run.folder() / "folder.pzt");
  // A directory at the target path also makes Save fail with kFailed.
  EXPECT_EQ(Error("set.Save('folder.pzt')"), kFailed);
  // No file whose name starts with ".pze-save-" may remain anywhere under the folder after the
  // failed saves.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(run.folder())) {
    EXPECT_NE(entry.path().filename().string().rfind(".pze-save-", 0), 0u) << entry.path();
  }
  ASSERT_EQ(Error("var back = new TileLayers(); back.Load('level.pzt');"), "");
  // The old file still loads as the one-layer set with level 1.
  EXPECT_EQ(Value("back.count + ',' + back.properties.level"), "1,1");
  EXPECT_EQ(Error("DestroyLayers(back)"), "");
}

TEST_F(TilesScript, LoadReplacesTheLayersAndKeepsWhatAFailedFileGave) {
  // copy.Data() caches copy's object before Load, and the check below shows the loaded data is
  // read rather than the cache.
  ASSERT_EQ(Error("ground.Data('which', 'old'); set.AddLayer('second', 2, 2); set.Save('two.pzt');"
                  "var copy = new TileLayers(); copy.AddLayer('doomed', 1, 1); var doomed = copy.GetLayer(0);"
                  "copy.Data(); copy.Load('two.pzt');"),
            "");
  // Load destroys the objects of the layers it replaces.
  EXPECT_EQ(Error("doomed.name"), kDestroyed) << "the replaced layers' objects";
  EXPECT_EQ(Value("copy.count + ',' + copy.GetLayer(0).Data('which')"), "2,old");

  // A file cut inside its second layer: the first layer and the failing one stay, each with its object.
  const std::string whole = ReadFile(run.folder() / "two.pzt");
  // Cutting 6 bytes leaves the second layer's record incomplete.
  WriteFile(run.folder() / "cut.pzt", whole.substr(0, whole.size() - 6));
  EXPECT_EQ(Error("copy.Load('cut.pzt')"), kFailed);
  // The second layer's record is refused before its name is taken: it stays, empty and unnamed.
  EXPECT_EQ(Value("copy.count + ',' + copy.GetLayer(0).name + ',' + copy.GetLayer(1).name"), "2,ground,null");
  // The failed layer is still bound to a script object, since its binding key is the layer itself.
  EXPECT_EQ(Native<CTileLayers>("copy")->GetLayer(1)->GetBindingKey(), Native<CTileLayers>("copy")->GetLayer(1));

  EXPECT_EQ(Error("copy.Load('missing.pzt')"), kFailed);
  EXPECT_EQ(Value("copy.count"), "2") << "a file that cannot be read changes nothing";
  // Text that starts with something other than a tile-map header is refused before any layer is
  // touched, so kept still names ground.
  WriteFile(run.folder() / "junk.pzt", "LYRX and more");
  ASSERT_EQ(Error("var kept = copy.GetLayer(0);"), "");
  EXPECT_EQ(Error("copy.Load('junk.pzt')"), kFailed);
  EXPECT_EQ(Value("kept.name + ',' + copy.count"), "ground,2") << "a file that is no tile map changes nothing";

  // A trailer that is no JSON: the layers are loaded, the SyntaxError reaches the script.
  WriteFile(run.folder() / "badprop.pzt", whole + "PROP" + std::string("\x05\0\0\0", 4) + "{nope");
  EXPECT_EQ(Error("copy.Load('badprop.pzt')").rfind("ERROR: SyntaxError", 0), 0u);
  EXPECT_EQ(Value("copy.count + ',' + copy.GetLayer(1).name"), "2,second");
  // A trailer whose length runs past the file is no trailer.
  WriteFile(run.folder() / "longprop.pzt", whole + "PROP" + std::string("\xFF\xFF\xFF\x7F", 4) + "{}");
  EXPECT_EQ(Error("copy.properties = {kept: 1}; copy.Load('longprop.pzt')"), "");
  EXPECT_EQ(Json("copy.properties"), R"({"kept":1})");

  // Data reflects a Load into a set whose object was cached.
  ASSERT_EQ(Error("set.Data('which', 'new'); set.Save('three.pzt'); copy.Data(); copy.Load('three.pzt');"), "");
  EXPECT_EQ(Value("copy.Data('which')"), "new");
  EXPECT_EQ(Error("DestroyLayers(copy)"), "");
}

TEST_F(TilesScript, AfterDestroyLayersEveryMemberIsAReferenceError) {
  // The set is made current and the sprite is placed on ground before the set is destroyed.
  ASSERT_EQ(Error("SetLayers(set); var s = new Sprite(); s.SetPlacement(ground); DestroyLayers(set);"), "");
  EXPECT_EQ(run.game().GetLayers(), nullptr) << "the current set leaves the screen";
  // Destroying the set puts the sprite placed on its layer back on the screen.
  EXPECT_EQ(Native<CSprite>("s")->GetPlacement(), PLACEMENT_SCREEN);
  for (const char* call : {"set.count", "set.AddLayer('a', 1, 1)", "set.Data()", "set.DeleteLayer(0)", "set.GetLayer(0)",
                           "set.InsertLayerAfter(0, 'a', 1, 1)", "set.InsertLayerBefore(0, 'a', 1, 1)",
                           "set.Load('x')", "set.Save('x')", "SetLayers(set)"})
    EXPECT_EQ(Error(call), kDestroyed) << call;
  // Each property read on the layer of a destroyed set gives kDestroyed.
  const char* layerMembers[] = {"name", "columns", "rows", "width", "height", "screenwidth", "screenheight", "celwidth",
                                "celheight", "priority", "mode_x", "mode_y", "offset_x", "offset_y", "shift_x",
                                "shift_y", "scale", "center", "delay", "visible", "view"};
  for (const char* name : layerMembers) EXPECT_EQ(Error(std::string("ground.") + name), kDestroyed) << name;
  for (const char* call : {"ground.name = 'x'", "ground.mode_x = 0", "ground.scale = 2", "ground.view = 'tiles'",
                           "ground.center = {x: 0, y: 0}", "ground.CenterOnScreen(0, 0)", "ground.CenterOnTile(0, 0)",
                           "ground.CenterOnWorld()", "ground.Clear()", "ground.ClearTile(0, 0)", "ground.CopyFrom(ground)",
                           "ground.Data()", "ground.GetScreenTile(0, 0)", "ground.GetTile(0, 0)", "ground.GetWorldTile(0, 0)",
                           "ground.ReadWorldPixel(0, 0)", "ground.ScreenToTile(0, 0)", "ground.ScreenToWorld(0, 0)",
                           "ground.SetTile(0, 0, 0)", "ground.TileToScreen(0, 0)", "ground.TileToWorld(0, 0)",
                           "ground.WorldToScreen(0, 0)", "ground.WorldToTile(0, 0)"})
    EXPECT_EQ(Error(call), kDestroyed) << call;
  // Destroying an already destroyed set returns undefined and raises nothing.
  EXPECT_EQ(Value("DestroyLayers(set)"), "undefined") << "a second destroy does nothing";
  for (const char* wrong : {"5", "ground", "new Sprite()", "{}"})
    EXPECT_EQ(Error(std::string("DestroyLayers(") + wrong + ")"), kWrongClass) << wrong;
  // Calling the constructor without new gives the same error as a wrong argument class.
  EXPECT_EQ(Error("TileLayers()"), kWrongClass) << "without new";
  ASSERT_EQ(Error("set = new TileLayers()"), "");  // for TearDown
}

// A point, a cell or a tile description whose getter deletes the layer, and
// data whose toJSON destroys the set: the method answers -4 and touches
// nothing that is gone (the sanitizer build sees any such touch).
TEST_F(TilesScript, AGetterThatDeletesTheLayerLeavesAReferenceError) {
  // Each getter and toJSON deletes the layer, then gives 1.
  ASSERT_EQ(Error("function gone() { set.DeleteLayer(ground); return 1; }"), "");
  const char* calls[] = {
      "ground.WorldToTile({x: 1, get y() { return gone(); }})",
      "ground.TileToWorld({get col() { return gone(); }, row: 1})",
      "ground.GetTile({col: 1, get row() { return gone(); }})",
      "ground.ReadWorldPixel({get x() { return gone(); }, y: 0})",
      "ground.CenterOnTile({col: 1, get row() { return gone(); }})",
      "ground.SetTile(1, 1, {get loop() { return gone(); }})",
      "ground.center = {x: 1, get y() { return gone(); }}",
      "ground.Data({toJSON: gone})",
      "ground.Data('k', {toJSON: gone})",
  };
  for (const char* call : calls) {
    // A new set and layer are built for each case, since the previous case deleted ground.
    ASSERT_EQ(Error("DestroyLayers(set); set = new TileLayers();"
                    "ground = set.AddLayer('ground', 4, 3); ground.view = 'tiles';"),
              "");
    EXPECT_EQ(Error(call), kDestroyed) << call;
    // After each call set must hold no layers, so the deletion inside the getter did take place.
    EXPECT_EQ(Value("set.count"), "0") << call;
  }
  // toJSON runs while Save turns properties into text, so the set is gone before any file is
  // written.
  ASSERT_EQ(Error("set.properties = {toJSON: function () { DestroyLayers(set); return 1; }};"), "");
  EXPECT_EQ(Error("set.Save('never.pzt')"), kDestroyed);
  EXPECT_FALSE(std::filesystem::exists(run.folder() / "never.pzt")) << "nothing is written for a destroyed set";
  ASSERT_EQ(Error("set = new TileLayers()"), "");  // for TearDown
}

TEST_F(TilesScript, SetLayersForms) {
  ASSERT_EQ(Error("SetLayers(set)"), "");
  EXPECT_EQ(run.game().GetLayers(), Native<CTileLayers>("set"));
  // null, undefined, false and no argument all clear the current set; the set is made current
  // again before each form.
  for (const char* none : {"SetLayers(null)", "SetLayers(undefined)", "SetLayers(false)", "SetLayers()"}) {
    ASSERT_EQ(Error("SetLayers(set)"), "");
    EXPECT_EQ(Error(none), "") << none;
    EXPECT_EQ(run.game().GetLayers(), nullptr) << none;
  }
  // Objects of the wrong class give kWrongClass, while primitives other than the clearing forms
  // give a TypeError.
  EXPECT_EQ(Error("SetLayers(new Sprite())"), kWrongClass);
  EXPECT_EQ(Error("SetLayers(ground)"), kWrongClass);
  for (const char* wrong : {"SetLayers(5)", "SetLayers(true)", "SetLayers('set')"})
    EXPECT_EQ(Error(wrong).rfind("ERROR: TypeError", 0), 0u) << wrong;
  // The current set is animated by Animate.
  ASSERT_EQ(Error("ground.view = 'tiles'; ground.SetTile(0, 0, 0); SetLayers(set); Animate(); Animate();"), "");
  EXPECT_EQ(Value("ground.GetTile(0, 0).current_cel"), "2");
}

}  // namespace
