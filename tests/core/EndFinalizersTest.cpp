// Finalizers that draw text as the game ends, for every way a game ends,
// above all the ways it cannot start: the labels they draw and the font they
// take go before the first service does, so nothing they made outlives the
// fonts it holds (a label left then was destroyed after the resource cache
// had deleted its font, or never).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "StartupTestSupport.h"
#include "core/CGame.h"
#include "pzpack/FontWriter.h"
#include "pzpack/ViewWriter.h"
#include "render/CFont.h"
#include "render/CResourceCache.h"
#include "script/ScriptHost.h"

namespace {

// Texts drawn while the game runs, and an object whose finalizer, run as the
// heap goes, draws more in another font, makes an object of each kind that
// the scene and the GUI hold, and shows them.
const char* const kDrawAndKeep =
    "var keeper = {};\n"
    "function DrawAndKeep() {\n"
    "  DrawTextAt(5, 5, 'hello'); DrawTextAt(5, 15, 'again');\n"
    "  Duktape.fin(keeper, function () {\n"
    "    note('finalized');\n"
    "    DrawTextAt(1, 1, 'bye');\n"
    "    SetTextFont('small');\n"
    "    DrawTextAt(1, 9, 'bye again'); DrawTextAt(1, 17, 'and again');\n"
    "    var image = new Image(4, 4), view = new View(); view.NewLoop(); view.NewCel(image, 0, 0, 4, 4);\n"
    "    var win = new Window(); new Label(win).text = 'label';\n"
    "    new Sprite().view = view; new Line(); RegisterImageLayer(image);\n"
    "    Display();\n"
    "  });\n"
    "}\n";

// What the probe does at a step, besides the script.
enum class Probe { Nothing, CloseRequestAtInit, CloseRequestAtRun, HeapFailsAtInit, FailAfterInit };

struct Ending {
  const char* name;
  const char* script;  // after kDrawAndKeep; null: no main script at all
  Probe probe;
  const char* box;  // the one "Error" box's first line, or null for none
  bool finalized;   // the keeper's finalizer runs
};

const Ending kEndings[] = {
    {"MainScriptMissing", nullptr, Probe::Nothing, "Couldn't load main script", false},
    {"MainScriptDoesNotCompile", "DrawAndKeep();\nfunction Init( {\n", Probe::Nothing, "ERROR: SyntaxError",
     false},
    {"MainScriptThrows", "DrawAndKeep(); throw new Error('main failed');\nfunction Init() {}\nfunction Run() {}\n",
     Probe::Nothing, "ERROR: Error: main failed", true},
    {"NoInit", "DrawAndKeep();\nfunction Run() {}\n", Probe::Nothing,
     "ERROR: ReferenceError: identifier 'Init' undefined", true},
    {"InitIsNoFunction", "DrawAndKeep(); var Init = 5;\nfunction Run() {}\n", Probe::Nothing,
     "ERROR: TypeError", true},
    {"InitThrows", "function Init() { DrawAndKeep(); throw new Error('init failed'); }\nfunction Run() {}\n",
     Probe::Nothing, "ERROR: Error: init failed", true},
    {"InitFailsInsideANestedCall",
     "function Init() { DrawAndKeep(); pump(); }\nfunction Run() {}\n"
     "function Quit() { throw new Error('quit failed'); }\n",
     Probe::CloseRequestAtInit, "ERROR: Error: quit failed", true},
    {"HeapFailsAtInit", "DrawAndKeep();\nfunction Init() {}\nfunction Run() {}\n", Probe::HeapFailsAtInit,
     "ERROR: TypeError", false},
    {"FailsAfterInit", "function Init() { DrawAndKeep(); }\nfunction Run() {}\n", Probe::FailAfterInit,
     "The window cannot be shown", true},
    {"RunReturns", "function Init() { DrawAndKeep(); }\nfunction Run() {}\n", Probe::Nothing, nullptr, true},
    {"RunThrows", "function Init() { DrawAndKeep(); }\nfunction Run() { throw new Error('run failed'); }\n",
     Probe::Nothing, "ERROR: Error: run failed", true},
    {"QuitThrows",
     "function Init() { DrawAndKeep(); }\nfunction Run() { for (;;) pump(); }\n"
     "function Quit() { throw new Error('quit failed'); }\n",
     Probe::CloseRequestAtRun, "ERROR: Error: quit failed", true},
};

std::string FontFile(int glyphHeight) {
  std::vector<pzpack::ViewCel> glyphs(128);
  for (pzpack::ViewCel& glyph : glyphs) {
    glyph.width = 2;
    glyph.height = glyphHeight;
    glyph.pixels.assign(size_t(2 * glyphHeight), 0xFFFFFFFFu);
  }
  const std::vector<uint8_t> font = pzpack::WriteView(pzpack::FontFromGlyphs(std::move(glyphs), 8));
  return std::string(font.begin(), font.end());
}

// What the game still held when its first service went.
struct AtFirstDeletion {
  bool seen = false;
  size_t guiElements = 0, sprites = 0, drawingElements = 0;
  int defaultFontRefs = 0, smallFontRefs = 0;
};

// The font's references (the cache's own is one); a font the game never
// asked for is loaded now, with the cache's alone.
int RefsOf(CResourceCache& cache, const char* name) {
  CFont* font = cache.GetFont(name);
  return font ? font->refCount : 0;
}

class FinalizersAtTheEnd : public ::testing::TestWithParam<Ending> {
 protected:
  void SetUp() override {
    startuptest::WriteFile(dir.path() / "DATA" / "0.PZF", FontFile(3));
    startuptest::WriteFile(dir.path() / "DATA" / "small.PZF", FontFile(2));
  }
  void TearDown() override { DestroyLeftWindow(log.gameWindow); }

  TempGameDir dir;
  GameEventLog log;
};

TEST_P(FinalizersAtTheEnd, LeaveNothingThatOutlivesTheServices) {
  const Ending& ending = GetParam();
  if (ending.script) dir.WriteScript(std::string(kDrawAndKeep) + ending.script);
  AtFirstDeletion left;
  log.onStep = [&](GameStep step, CGame& game) {
    if (step == GameStep::CallInit && ending.probe == Probe::CloseRequestAtInit) {
      PostMessageA(log.gameWindow, WM_CLOSE, 0, 0);
    }
    if (step == GameStep::CallRun && ending.probe == Probe::CloseRequestAtRun) {
      PostMessageA(log.gameWindow, WM_CLOSE, 0, 0);
    }
    if (step == GameStep::CallInit && ending.probe == Probe::HeapFailsAtInit) {
      // An error outside any entry: the heap's fatal path.
      duk_context* ctx = ScriptHost_GetContext();
      duk_push_string(ctx, "text");
      duk_require_int(ctx, -1);
    }
    if (step == GameStep::ShowGameWindow && ending.probe == Probe::FailAfterInit) {
      throw "The window cannot be shown";
    }
    if (step == GameStep::DeleteTimer && !left.seen) {
      left.seen = true;
      left.guiElements = game.GetGUIElements().size();
      left.sprites = game.GetSprites().size();
      left.drawingElements = game.GetDrawingElements().size();
      left.defaultFontRefs = RefsOf(*game.GetResourceCache(), "0");
      left.smallFontRefs = RefsOf(*game.GetResourceCache(), "small");
    }
  };

  EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL), 0);

  std::vector<std::string> errors;
  for (const auto& box : log.boxes) {
    if (box.caption == "Error") errors.push_back(box.text.substr(0, box.text.find('\n')));
  }
  if (ending.box) {
    ASSERT_EQ(errors.size(), 1u) << log.Joined();
    EXPECT_EQ(errors[0].rfind(ending.box, 0), 0u) << errors[0];
  } else {
    EXPECT_TRUE(errors.empty()) << log.Joined();
  }
  EXPECT_EQ(log.Saw("note:finalized"), ending.finalized) << log.Joined();
  ASSERT_TRUE(left.seen) << log.Joined();
  EXPECT_EQ(left.guiElements, 0u) << "a label of the finalizer's texts is left";
  EXPECT_EQ(left.sprites + left.drawingElements, 0u);
  EXPECT_EQ(left.defaultFontRefs, 1) << "only the cache holds the default font";
  EXPECT_EQ(left.smallFontRefs, 1) << "only the cache holds the finalizer's font";
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "step:DeleteTimer"), 1) << log.Joined();
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, FinalizersAtTheEnd, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
