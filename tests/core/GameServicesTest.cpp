// The services the game creates at start-up and deletes at the end: the
// choice of sound back end, the resource cache with the default font, and
// the order of shut-down.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "StartupTestSupport.h"
#include "core/CGame.h"
#include "core/CGameWindow.h"
#include "pze_d3d8_config.h"
#include "pzpack/FontWriter.h"
#include "pzpack/PictureWriter.h"
#include "pzpack/SoundWriter.h"
#include "pzpack/ViewWriter.h"
#include "render/CFont.h"
#include "render/CResourceCache.h"
#include "sound/CSoundManagerFMOD.h"
#include "sound/CSoundManagerWin32.h"

namespace {

using startuptest::ScopedEnv;

// Puts a resource under DATA in the game folder, where the tests expect the game's data source to
// find it.
void WriteData(const TempGameDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  startuptest::WriteFile(dir.path() / "DATA" / name, std::string(bytes.begin(), bytes.end()));
}

// Builds three white 2 x 3 glyphs and serializes them as a font file, so tests can place a
// loadable font under any name.
std::vector<uint8_t> FontFile() {
  std::vector<pzpack::ViewCel> glyphs(3);
  for (pzpack::ViewCel& glyph : glyphs) {
    glyph.width = 2;
    glyph.height = 3;
    glyph.pixels.assign(6, 0xFFFFFFFFu);
  }
  return pzpack::WriteView(pzpack::FontFromGlyphs(std::move(glyphs), 8));
}

// The game is made in Start, not in SetUp, so each test can first write its files and set its
// environment; SetUp only writes a script whose empty Init and Run let InitGame succeed.
class GameServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir.WriteScript("function Init() {}\nfunction Run() {}\n"); }
  void TearDown() override {
    // The game is reset before the window it used is destroyed.
    game.reset();
    DestroyLeftWindow(log.gameWindow);
  }
  // A fatal ASSERT here leaves only Start, not the calling test, so the caller's next checks still
  // run on a null or half-started game.
  void Start() {
    game = std::make_unique<CGame>();
    ASSERT_TRUE(game->Init());
    ASSERT_TRUE(game->InitGame(""));
  }
  void ExpectNoBoxes() {
    // Each message box is reported as its own failure, with its caption and text.
    for (const auto& box : log.boxes) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  // Declared first, so the variable is set before anything else is built and restored after all
  // the rest is gone; SDL's dummy audio driver needs no sound device.
  ScopedEnv dummyAudio{"SDL_AUDIODRIVER", "dummy"};
  TempGameDir dir;
  GameEventLog log;
  std::unique_ptr<CGame> game;
};

TEST_F(GameServicesTest, FmodIsTheSoundBackEndWhenItStarts) {
  // PZE_NO_FMOD is given no value here, unlike the next test, so the FMOD back end is expected to
  // start.
  ScopedEnv fmod("PZE_NO_FMOD", nullptr);
  Start();
  EXPECT_NE(dynamic_cast<CSoundManagerFMOD*>(game->GetSoundManager()), nullptr);
  ExpectNoBoxes();
}

TEST_F(GameServicesTest, WithoutFmodTheGameStartsSilentlyWithTheWin32BackEnd) {
  ScopedEnv noFmod("PZE_NO_FMOD", "1");
  Start();
  EXPECT_NE(dynamic_cast<CSoundManagerWin32*>(game->GetSoundManager()), nullptr);
  // The Win32 fallback must be active, and the switch must show no message box.
  EXPECT_TRUE(game->GetSoundManager()->IsActive());
  EXPECT_TRUE(log.boxes.empty()) << log.Joined();
}

TEST_F(GameServicesTest, TheCacheIsOverTheGamesServices) {
  // A short tone in DATA; the test expects its length to read as 10.
  WriteData(dir, "beep.WAV", pzpack::WriteWave({}, pzpack::MakeTonePcm({}, 440, 441, 0.5)));
  Start();
  CResourceCache* cache = game->GetResourceCache();
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->GetScreen(), game->GetScreen());
  EXPECT_FALSE(cache->GetLooseFiles());
  // The game's switch for loose files goes straight through to the cache's flag, in both
  // directions.
  game->EnableLooseFiles(true);
  EXPECT_TRUE(cache->GetLooseFiles());
  game->EnableLooseFiles(false);
  CSound* beep = game->GetSound("beep");
  ASSERT_NE(beep, nullptr) << "loaded through the game's sound manager";
  EXPECT_EQ(beep->GetLength(), 10);
  // PlaySound is expected to return the sound's length when the sound is found and 0 for a name
  // that loads nothing.
  EXPECT_EQ(game->PlaySound("beep", -1), 10);
  EXPECT_EQ(game->PlaySound("ghost", -1), 0);
  EXPECT_TRUE(game->SoundExists("beep"));
  EXPECT_TRUE(game->ScriptExists("main")) << "found through the data source";
  EXPECT_FALSE(game->ViewExists("main"));
  // Destroying the sound takes it out of the cache, leaving no sounds counted there.
  game->DestroySound(beep);
  EXPECT_EQ(cache->GetSoundCount(), 0u);
}

TEST_F(GameServicesTest, TheDefaultFontIsHeldFromStartToScriptShutdown) {
  // The file is named "0", the default font name the settings give when nothing else is set.
  WriteData(dir, "0.PZF", FontFile());
  Start();
  CFont* font = game->GetDefaultFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->refCount, 2) << "the cache's reference and the game's";
  EXPECT_EQ(game->GetFont("0"), font);
  EXPECT_EQ(game->GetResourceCache()->GetFontCount(), 1u);
  // Garbage collection must not purge a font while the game still holds it.
  game->CollectGarbage();
  EXPECT_EQ(game->GetResourceCache()->GetFontCount(), 1u) << "held: not purged";

  // Shutting down the scripts gives the game's reference back; the cache then drops the font as
  // well.
  game->ShutdownScripts();
  EXPECT_EQ(game->GetDefaultFont(), nullptr);
  EXPECT_EQ(game->GetResourceCache()->GetFontCount(), 0u);
}

// A failed start shuts the script host down, which gives the default font
// back while the screen still takes its textures, then the services.
TEST_F(GameServicesTest, AFailedStartLeavesNoTextureOfTheDefaultFont) {
  WriteData(dir, "0.PZF", FontFile());
  dir.WriteScript("function Init( {");
  // Live D3D8 textures are counted before the game exists; the count must match both after the
  // failed start and after destruction.
  const unsigned before = PzeD3D8_LiveTextureCount();
  game = std::make_unique<CGame>();
  ASSERT_TRUE(game->Init());
  EXPECT_FALSE(game->InitGame(""));
  EXPECT_EQ(game->GetScreen(), nullptr) << "shut down";
  EXPECT_EQ(PzeD3D8_LiveTextureCount(), before);
  game.reset();
  EXPECT_EQ(PzeD3D8_LiveTextureCount(), before);
}

TEST_F(GameServicesTest, AGameWithoutItsDefaultFontStartsAndTakesTheFirstFontItUses) {
  // The only font has another name, so the default font "0" is missing; the capture records the
  // debug output.
  WriteData(dir, "title.PZF", FontFile());
  PzeWin32_ScopedDebugCapture debug;
  Start();
  EXPECT_EQ(game->GetDefaultFont(), nullptr);
  EXPECT_NE(debug.output.find("Couldn't load the default font [0]"), std::string::npos)
      << debug.output;
  EXPECT_TRUE(log.boxes.empty()) << log.Joined();

  // A failed load leaves the default empty; the first font that does load becomes the default and
  // is held twice.
  EXPECT_EQ(game->GetFont("ghost"), nullptr);
  EXPECT_EQ(game->GetDefaultFont(), nullptr);
  CFont* title = game->GetFont("title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(game->GetDefaultFont(), title);
  EXPECT_EQ(title->refCount, 2);
}

// The default font's own test of existence sees the loose file that the
// cache would load.
TEST_F(GameServicesTest, ALooseDefaultFontBesideTheDataIsTaken) {
  const std::vector<uint8_t> font = FontFile();
  // Written at the root of the game folder, beside DATA rather than in it.
  startuptest::WriteFile(dir.path() / "0.PZF", std::string(font.begin(), font.end()));
  Start();
  ASSERT_NE(game->GetDefaultFont(), nullptr);
  EXPECT_EQ(game->GetDefaultFont()->refCount, 2);
}

// Each Exists test of the game against the opening its loader does: for a
// loose file, an empty one, one of DATA, one of the archive and one that is
// nowhere; then in another current directory, as "SetCurrentDirectory" makes
// it.
TEST_F(GameServicesTest, TheExistsTestsAnswerWhatTheLoadersOpen) {
  // Sound appears twice because both WAV and PZA files load as sounds.
  const struct {
    const char* kind;
    bool (CGame::*exists)(const char*);
    const char* extension;
  } kinds[] = {{"font", &CGame::FontExists, "PZF"},       {"tile map", &CGame::LayersetExists, "PZT"},
               {"picture", &CGame::PictureExists, "PZP"}, {"script", &CGame::ScriptExists, "PZS"},
               {"view", &CGame::ViewExists, "PZV"},       {"sound", &CGame::SoundExists, "WAV"},
               {"sound", &CGame::SoundExists, "PZA"}};
  std::vector<startuptest::Member> packed;
  for (const auto& k : kinds) {
    const std::string e = std::string(".") + k.extension;
    // For each extension there is a loose file and an empty one in the root, a file in DATA, a
    // moved file and an empty one in "other", and a member for the archive.
    startuptest::WriteFile(dir.path() / ("loose" + e), "x");
    startuptest::WriteFile(dir.path() / ("empty" + e), "");
    startuptest::WriteFile(dir.path() / "DATA" / ("data" + e), "x");
    startuptest::WriteFile(dir.path() / "other" / ("moved" + e), "x");
    startuptest::WriteFile(dir.path() / "other" / ("empty" + e), "");
    packed.push_back({std::string("packed") + e, "x"});
  }
  startuptest::WriteArchive(dir.path() / "GAME.DAT", packed);
  Start();
  struct Case {
    const char* name;
    bool found;
  };
  // For every kind and case, three answers must agree: the game's OpenFile with the full name, the
  // cache's OpenFile with name and extension apart, and the kind's Exists method.
  auto check = [&](const char* where, std::initializer_list<Case> cases) {
    for (const auto& k : kinds) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(where) + ": " + k.kind + " " + c.name + "." + k.extension);
        const std::string file = std::string(c.name) + "." + k.extension;
        std::unique_ptr<CDataBin> opened(game->OpenFile(file.c_str()));
        std::unique_ptr<CDataBin> resource(game->GetResourceCache()->OpenFile(c.name, k.extension));
        EXPECT_EQ(opened != nullptr, c.found);
        EXPECT_EQ(resource != nullptr, c.found);
        EXPECT_EQ((game.get()->*k.exists)(c.name), c.found);
      }
    }
  };
  // "LOOSE" and "Packed" check that names match whatever their case; an empty file counts as not
  // found.
  check("at start", {{"loose", true}, {"LOOSE", true}, {"empty", false}, {"data", true}, {"Packed", true},
                     {"nowhere", false}});
  // The path is relative to the current directory, which the test expects to be the game folder;
  // afterwards loose names resolve from "other", while DATA and the archive are still found.
  ASSERT_TRUE(SetCurrentDirectoryA("other"));
  game->EnableLooseFiles(true);
  check("in other", {{"moved", true}, {"empty", false}, {"..\\loose", true}, {"loose", false}, {"data", true},
                     {"packed", true}, {"nowhere", false}});
}

TEST_F(GameServicesTest, TheSettingsNameTheDefaultFont) {
  WriteData(dir, "title.PZF", FontFile());
  // The settings name "title" as the default font, in place of "0".
  std::ofstream(dir.path() / "DATA/settings.xml") << "<settings><default font=\"title\"/></settings>";
  Start();
  ASSERT_NE(game->GetDefaultFont(), nullptr);
  EXPECT_STREQ(game->GetDefaultFont()->GetName(), "title");
}

// The cache frees its sounds through the sound manager, so it goes first;
// the backdrop goes after the screen that showed it, and the walk map, which
// was built from it, last.
TEST_F(GameServicesTest, ServicesAreDeletedInTheirFixedOrder) {
  WriteData(dir, "beep.WAV", pzpack::WriteWave({}, pzpack::MakeTonePcm({}, 440, 441, 0.5)));
  pzpack::PictureSource picture;
  picture.width = 4;
  picture.height = 4;
  picture.pixels.assign(16, 0xFF000000u);
  WriteData(dir, "room.PZP", pzpack::WritePicture(picture));
  WriteData(dir, "0.PZF", FontFile());
  Start();
  ASSERT_NE(game->GetSound("beep"), nullptr);
  game->SetBackdrop("room");
  ASSERT_NE(game->GetBackdropPicture(), nullptr);

  std::vector<std::string> order;
  bool cacheGoneBeforeSoundManager = false;
  bool screenGoneBeforeCache = false;
  // The callback checks the state at each deletion: the cache must be gone when the sound manager
  // is deleted, and at the cache's deletion the screen and the default font must be gone while the
  // sound manager remains.
  log.onStep = [&](GameStep step, CGame& g) {
    order.push_back(GameStepName(step));
    if (step == GameStep::DeleteSoundManager) cacheGoneBeforeSoundManager = !g.GetResourceCache();
    if (step == GameStep::DeleteResourceCache) {
      screenGoneBeforeCache = !g.GetScreen() && g.GetSoundManager() && !g.GetDefaultFont();
    }
  };
  // Destroying the game runs its shut-down, which reports each step to the callback.
  game.reset();
  EXPECT_EQ(order, (std::vector<std::string>{"DeleteTimer", "DeleteScreen", "DeleteResourceCache",
                                             "DeleteSoundManager", "DeleteDataSource",
                                             "DeleteBackdrop", "DeleteWalkMap"}));
  EXPECT_TRUE(cacheGoneBeforeSoundManager);
  EXPECT_TRUE(screenGoneBeforeCache) << "the default font is released with the scripts";
}

}  // namespace
