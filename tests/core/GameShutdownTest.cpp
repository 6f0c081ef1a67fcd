// Shut-down with the scripts' objects alive: whichever way the game ends, the
// script host goes (and with it the objects, which give their fonts, views,
// textures and sounds back) before the first service is deleted. After a
// failed heap nothing of the heap runs again, and the services still go.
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
#include "script/ScriptHost.h"

namespace {

// Engine objects of every service, and an object whose finalizer notes
// when the heap lets it go.
const char* const kMakeObjects =
    "function MakeObjects() {\n"
    "  var keeper = {};\n"
    "  Duktape.fin(keeper, function () { note('finalized'); });\n"
    "  var image = new Image(8, 8);\n"
    "  var view = new View(); view.NewLoop(); view.NewCel(image, 0, 0, 4, 4);\n"
    "  var win = new Window(); win.text = 'title';\n"
    "  var sprite = new Sprite(); sprite.view = view;\n"
    "  RegisterImageLayer(image);\n"
    "  DrawTextAt(1, 1, 'text');\n"
    "  kept = [keeper, image, view, win, new Label(win), sprite, new Line(), new TileLayers()];\n"
    "}\n"
    "var kept, running = true;\n";

// What happens as Run is called, besides the script.
enum class AtRun { Nothing, CloseRequest, HeapFails };

struct ShutdownCase {
  const char* name;
  const char* script;  // after kMakeObjects
  AtRun atRun;
  size_t errorBoxes;
};

const ShutdownCase kCases[] = {
    {"MainScriptThrows", "MakeObjects(); throw new Error('main');\nfunction Init() {}\nfunction Run() {}\n",
     AtRun::Nothing, 1},
    {"InitThrows", "function Init() { MakeObjects(); throw new Error('init'); }\nfunction Run() {}\n",
     AtRun::Nothing, 1},
    {"RunThrows", "function Init() { MakeObjects(); }\nfunction Run() { throw new Error('run'); }\n",
     AtRun::Nothing, 1},
    {"RunReturns", "function Init() { MakeObjects(); }\nfunction Run() {}\n", AtRun::Nothing, 0},
    {"QuitThrows",
     "function Init() { MakeObjects(); }\nfunction Run() { for (;;) pump(); }\n"
     "function Quit() { throw new Error('quit'); }\n",
     AtRun::CloseRequest, 1},
    {"QuitEndsRun",
     "function Init() { MakeObjects(); }\nfunction Run() { while (running) pump(); }\n"
     "function Quit() { running = false; }\n",
     AtRun::CloseRequest, 0},
    {"HeapFails", "function Init() { MakeObjects(); }\nfunction Run() {}\n", AtRun::HeapFails, 1},
};

class GameShutdownOrder : public ::testing::TestWithParam<ShutdownCase> {
 protected:
  void SetUp() override {
    std::vector<pzpack::ViewCel> glyphs(3);
    for (pzpack::ViewCel& glyph : glyphs) {
      glyph.width = 2;
      glyph.height = 3;
      glyph.pixels.assign(6, 0xFFFFFFFFu);
    }
    const std::vector<uint8_t> font = pzpack::WriteView(pzpack::FontFromGlyphs(std::move(glyphs), 8));
    startuptest::WriteFile(dir.path() / "DATA" / "0.PZF", std::string(font.begin(), font.end()));
  }
  void TearDown() override { DestroyLeftWindow(log.gameWindow); }

  size_t IndexOf(const std::string& event) const {
    return size_t(std::find(log.events.begin(), log.events.end(), event) - log.events.begin());
  }
  size_t FirstDeletion() const {
    return size_t(std::find_if(log.events.begin(), log.events.end(),
                               [](const std::string& e) { return e.rfind("step:Delete", 0) == 0; }) -
                  log.events.begin());
  }

  TempGameDir dir;
  GameEventLog log;
};

TEST_P(GameShutdownOrder, TheScriptHostGoesBeforeTheServices) {
  const ShutdownCase& c = GetParam();
  dir.WriteScript(std::string(kMakeObjects) + c.script);
  log.onStep = [&](GameStep step, CGame&) {
    if (step != GameStep::CallRun) return;
    if (c.atRun == AtRun::CloseRequest) PostMessageA(log.gameWindow, WM_CLOSE, 0, 0);
    if (c.atRun == AtRun::HeapFails) {
      // An error outside any entry: the heap's fatal path.
      duk_context* ctx = ScriptHost_GetContext();
      duk_push_string(ctx, "text");
      duk_require_int(ctx, -1);
    }
  };

  EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL), 0);

  const size_t errors = size_t(std::count_if(log.boxes.begin(), log.boxes.end(),
                                             [](const auto& box) { return box.caption == "Error"; }));
  EXPECT_EQ(errors, c.errorBoxes) << log.Joined();
  EXPECT_TRUE(log.Saw("step:DeleteWalkMap")) << "every service is deleted\n" << log.Joined();
  if (c.atRun == AtRun::HeapFails) {
    EXPECT_FALSE(log.Saw("note:finalized")) << "a failed heap runs nothing more\n" << log.Joined();
  } else {
    ASSERT_TRUE(log.Saw("note:finalized")) << log.Joined();
    EXPECT_LT(IndexOf("note:finalized"), FirstDeletion()) << log.Joined();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, GameShutdownOrder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
