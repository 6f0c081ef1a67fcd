// The resource cache: views, fonts and sounds shared by name (counted for
// views and fonts), pictures and scripts fresh for the caller, purging what
// nobody holds, the file names it asks for and loose files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ResourceCacheTestSupport.h"
#include "ViewTestSupport.h"
#include "pzpack/FontWriter.h"
#include "pzpack/PictureWriter.h"
#include "pzpack/ViewWriter.h"
#include "render/CFont.h"
#include "render/CPicture.h"
#include "render/CResourceCache.h"
#include "render/CScriptText.h"
#include "render/CView.h"

namespace {

// One loop holding two cels, 4 by 3 and 2 by 2.
std::vector<uint8_t> ViewBytes() {
  return pzpack::WriteView(ViewOfLoops({pzpack::MakeLoop({PatternCel(4, 3), PatternCel(2, 2)})}));
}

// One 3 by 5 cel for each glyph.
std::vector<uint8_t> FontBytes(int glyphs) {
  std::vector<pzpack::ViewCel> cels;
  for (int i = 0; i < glyphs; ++i) cels.push_back(PatternCel(3, 5));
  return pzpack::WriteView(pzpack::FontFromGlyphs(std::move(cels), 8));
}

std::vector<uint8_t> PictureBytes(int width, int height) {
  pzpack::PictureSource source;
  source.width = width;
  source.height = height;
  // The size is multiplied as size_t, and every pixel gets the same colour.
  source.pixels.assign(size_t(width) * height, 0xFF336699u);
  return pzpack::WritePicture(source);
}

// The cache is created with the fixture's screen, fake sound manager and in-memory folder. Members
// are built in declaration order, so the folder and sounds exist before the cache is created, and
// the cache is destroyed before them.
class ResourceCacheTest : public ScreenFixture {
 protected:
  // Counts every time this exact name was asked of the folder, including names the folder did not
  // hold.
  int Opened(const std::string& name) const {
    int count = 0;
    for (const std::string& n : folder.opened) count += n == name;
    return count;
  }
  // Textures stay in the renderer's list after they are released, so the count of released
  // textures, not the list size, shows what was given back.
  int ReleasedTextures() const {
    int count = 0;
    for (const auto& texture : renderer->textures) count += texture->released;
    return count;
  }

  MemoryFolder folder;
  FakeSoundManager sounds;
  std::unique_ptr<CResourceCache> cache =
      std::make_unique<CResourceCache>(&screen, &sounds, &folder);
};

// The cache's one reference does not grow on repeated requests, and the file is opened once. Names
// differing only in case are two separate views. A missing name adds nothing, so it is opened
// again on every request.
TEST_F(ResourceCacheTest, AViewIsLoadedOnceByNameAndHoldsTheCachesReference) {
  folder.Put("walker.PZV", ViewBytes());
  folder.Put("Walker.PZV", ViewBytes());

  CView* view = cache->GetView("walker");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(cache->GetView("walker"), view);
  EXPECT_EQ(view->refCount, 1) << "asking again adds no reference";
  EXPECT_EQ(Opened("walker.PZV"), 1);
  EXPECT_STREQ(view->GetName(), "walker");
  EXPECT_EQ(view->GetLoopCount(), 1);
  EXPECT_FALSE(renderer->textures.empty()) << "pages are made through the current screen";

  CView* other = cache->GetView("Walker");  // names are compared byte by byte
  EXPECT_NE(other, nullptr);
  EXPECT_NE(other, view);
  EXPECT_EQ(cache->GetViewCount(), 2u);

  // A missing view is not remembered: it is looked for again.
  EXPECT_EQ(cache->GetView("ghost"), nullptr);
  EXPECT_EQ(cache->GetView("ghost"), nullptr);
  EXPECT_EQ(Opened("ghost.PZV"), 2);
  EXPECT_EQ(cache->GetViewCount(), 2u);
}

TEST_F(ResourceCacheTest, AFontIsAViewOfItsOwnClassCountedOnce) {
  folder.Put("0.PZF", FontBytes(40));
  folder.Put("junk.PZF", std::string("not a font at all"));

  // The font is counted once for the cache, like a view.
  CFont* font = cache->GetFont("0");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(cache->GetFont("0"), font);
  EXPECT_EQ(font->refCount, 1);
  EXPECT_EQ(font->GetGlyphCount(), 40);

  // A file that does not read gives a font without glyphs, kept like any other.
  CFont* junk = cache->GetFont("junk");
  ASSERT_NE(junk, nullptr);
  EXPECT_EQ(junk->GetGlyphCount(), 0);
  EXPECT_EQ(cache->GetFont("junk"), junk);
  EXPECT_EQ(Opened("junk.PZF"), 1);
  EXPECT_EQ(cache->GetFontCount(), 2u);
}

TEST_F(ResourceCacheTest, PurgeDropsOnlyWhatNobodyElseHolds) {
  folder.Put("held.PZV", ViewBytes());
  folder.Put("unused.PZV", ViewBytes());
  folder.Put("0.PZF", FontBytes(8));
  folder.Put("click.WAV", std::string("click"));
  CView* held = cache->GetView("held");
  // The extra count stands for a holder outside the cache. Purge has to leave this view, and it is
  // given back at the end of the test.
  ++held->refCount;  // a sprite keeps it
  cache->GetView("unused");
  cache->GetFont("0");
  CSound* click = cache->GetSound("click");
  const size_t textures = renderer->textures.size();
  ASSERT_EQ(ReleasedTextures(), 0);

  // Views and fonts held only by the cache go, and their textures are released. The held view
  // stays under its name. Sounds are not touched.
  cache->Purge();

  EXPECT_EQ(cache->GetViewCount(), 1u);
  EXPECT_EQ(cache->GetFontCount(), 0u);
  EXPECT_EQ(cache->GetView("held"), held);
  EXPECT_EQ(held->refCount, 2);
  EXPECT_GT(ReleasedTextures(), 0) << "the purged view and font gave their pages back";
  EXPECT_EQ(renderer->textures.size(), textures);
  EXPECT_EQ(cache->GetSound("click"), click) << "sounds are kept";
  EXPECT_TRUE(sounds.frees.empty());

  cache->GetView("unused");
  EXPECT_EQ(Opened("unused.PZV"), 2) << "a purged view loads again";
  --held->refCount;
}

TEST_F(ResourceCacheTest, ReleasingAHeldViewLeavesItToItsHolder) {
  folder.Put("walker.PZV", ViewBytes());
  // The extra count makes the cache's release only drop its own reference. The name is forgotten,
  // no texture goes, and the next request loads a new copy.
  CView* kept = cache->GetView("walker");
  ++kept->refCount;

  cache->ReleaseView("walker");
  EXPECT_EQ(kept->refCount, 1);
  EXPECT_EQ(cache->GetViewCount(), 0u);
  EXPECT_EQ(ReleasedTextures(), 0);

  CView* second = cache->GetView("walker");
  EXPECT_NE(second, kept) << "a second, separate copy";
  EXPECT_EQ(Opened("walker.PZV"), 2);

  // An unknown name changes nothing.
  cache->ReleaseView("nothing by that name");
  EXPECT_EQ(cache->GetViewCount(), 1u);

  // The last reference deletes: the cache's own copy goes with its release.
  const int before = ReleasedTextures();
  cache->ReleaseView("walker");
  EXPECT_GT(ReleasedTextures(), before);
  EXPECT_EQ(cache->GetViewCount(), 0u);

  // The test plays the holder: whoever drops the last reference releases the textures and deletes
  // the view.
  if (--kept->refCount == 0) {
    kept->ReleaseTextures();
    delete kept;
  }
}

TEST_F(ResourceCacheTest, ReleaseFontDeletesTheFontWhateverItsCount) {
  folder.Put("0.PZF", FontBytes(8));
  CFont* font = cache->GetFont("0");
  ++font->refCount;  // the game's default-font reference
  // The font is deleted even though its count is 2. A name the cache no longer knows cannot be
  // released twice.
  cache->ReleaseFont(font);
  EXPECT_EQ(cache->GetFontCount(), 0u);
  EXPECT_GT(ReleasedTextures(), 0);
  cache->ReleaseFont(nullptr);  // nothing to do
}

TEST_F(ResourceCacheTest, SoundsPreferPzaAndRememberAFailedLoad) {
  folder.Put("both.PZA", std::string("pza"));
  folder.Put("both.WAV", std::string("wav"));
  folder.Put("wave.WAV", std::string("wav"));
  folder.Put("broken.WAV", std::string("bad"));

  // PZA is tried first. When it loads, the WAV is never opened.
  CSound* both = cache->GetSound("both");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(static_cast<FakeSound*>(both)->text, "pza");
  EXPECT_EQ(Opened("both.WAV"), 0);
  EXPECT_EQ(cache->GetSound("both"), both);
  CSound* wave = cache->GetSound("wave");
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(static_cast<FakeSound*>(wave)->text, "wav");

  // A file that exists but does not load: none, and never tried again.
  EXPECT_EQ(cache->GetSound("broken"), nullptr);
  EXPECT_EQ(cache->GetSound("broken"), nullptr);
  EXPECT_EQ(Opened("broken.PZA"), 1);
  EXPECT_EQ(Opened("broken.WAV"), 1);
  // A missing file is not remembered.
  EXPECT_EQ(cache->GetSound("ghost"), nullptr);
  EXPECT_EQ(cache->GetSound("ghost"), nullptr);
  EXPECT_EQ(Opened("ghost.WAV"), 2);
  // Only files that were found reach the manager's load, in request order.
  EXPECT_EQ(sounds.loads, (std::vector<std::string>{"pza", "wav", "bad"}));
  EXPECT_EQ(cache->GetSoundCount(), 3u);

  // Freeing goes through the manager and forgets the name.
  cache->FreeSound(wave);
  EXPECT_EQ(sounds.frees, (std::vector<std::string>{"wav"}));
  EXPECT_EQ(cache->GetSoundCount(), 2u);
  ASSERT_NE(cache->GetSound("wave"), nullptr);
  EXPECT_EQ(Opened("wave.WAV"), 2);
  cache->FreeSound(nullptr);
  EXPECT_EQ(sounds.frees.size(), 1u);

  // Deleting the cache frees every sound it still holds.
  cache.reset();
  EXPECT_TRUE(sounds.alive.empty());
  EXPECT_EQ(sounds.frees.size(), 3u);
}

// What a game maker sees of a resource that is missing or does not load: one
// stderr line per kind and name, with where it was looked for or why it did
// not read. Existence tests say nothing.
TEST_F(ResourceCacheTest, LoadFailuresAreToldOnStderrOncePerName) {
  folder.Put("broken.WAV", std::string("bad"));
  folder.Put("cut.PZA", std::string("cut"));
  folder.Put("junk.PZV", std::string("not a view"));
  folder.Put("junk.PZF", std::string("not a font"));
  // The search description is copied into the messages for missing files.
  cache->SetSearchDescription("the current directory, DATA/");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(cache->Exists("ghost", "PZV"));
  // The second pass must print nothing new: each kind and name is told once. Exists prints
  // nothing.
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_EQ(cache->GetSound("ghost"), nullptr);
    EXPECT_EQ(cache->GetSound("broken"), nullptr);
    EXPECT_EQ(cache->GetSound("cut"), nullptr);
    EXPECT_EQ(cache->GetView("ghost"), nullptr);
    EXPECT_EQ(cache->GetFont("ghost"), nullptr);
    EXPECT_NE(cache->GetView("junk"), nullptr) << "kept as an empty view";
    EXPECT_NE(cache->GetFont("junk"), nullptr);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Couldn't load sound [ghost]: no ghost.PZA or ghost.WAV in the current directory, DATA/\n"
            "Couldn't load sound [broken]: Unknown sound format\n"
            "Couldn't load sound [cut]: Couldn't load sequence: it is cut short\n"
            "Couldn't load view [ghost]: no ghost.PZV in the current directory, DATA/\n"
            "Couldn't load font [ghost]: no ghost.PZF in the current directory, DATA/\n"
            "Couldn't load view [junk]: junk.PZV is not a view file that can be read\n"
            "Couldn't load font [junk]: junk.PZF is not a font file that can be read\n");
  EXPECT_EQ(Opened("ghost.PZV"), 2) << "a missing view is still looked for again";
}

// A view the display cannot hold says why in its one line.
TEST_F(ResourceCacheTest, AViewTooLargeForTheDisplayTellsItsLimit) {
  // A single cel 3000 pixels wide is wider than the 2048 limit the message gives. The view is
  // still returned, with no loops.
  folder.Put("huge.PZV", pzpack::WriteView(ViewOfLoops({pzpack::MakeLoop({PatternCel(3000, 2)})})));
  testing::internal::CaptureStderr();
  CView* view = cache->GetView("huge");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Couldn't load view [huge]: huge.PZV: a cel of 3000 x 2 pixels is larger than the largest texture "
            "the display can make (2048 x 2048)\n");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetLoopCount(), 0);
}

TEST_F(ResourceCacheTest, ClearDeletesSharedResourcesWhateverTheirCount) {
  folder.Put("walker.PZV", ViewBytes());
  folder.Put("0.PZF", FontBytes(4));
  // The extra reference is never dropped. Clear deletes the view anyway, and every texture the
  // renderer made is released.
  ++cache->GetView("walker")->refCount;
  cache->GetFont("0");
  cache->Clear();
  EXPECT_EQ(cache->GetViewCount(), 0u);
  EXPECT_EQ(cache->GetFontCount(), 0u);
  EXPECT_EQ(ReleasedTextures(), static_cast<int>(renderer->textures.size()));
}

TEST_F(ResourceCacheTest, EachKindAsksForItsExtension) {
  cache->GetView("v");
  cache->GetFont("f");
  cache->GetSound("s");
  delete cache->LoadPicture("p");
  delete cache->LoadScript("m");
  // With nothing in the folder, each kind asks for its extension in request order. A sound tries
  // PZA and then WAV.
  EXPECT_EQ(folder.opened,
            (std::vector<std::string>{"v.PZV", "f.PZF", "s.PZA", "s.WAV", "p.PZP", "m.PZS"}));

  // Exists adds the extension to the name, while FileExists takes the name as given.
  folder.Put("tiles.PZT", std::string("x"));
  EXPECT_TRUE(cache->Exists("tiles", "PZT"));
  EXPECT_FALSE(cache->Exists("tiles", "PZV"));
  EXPECT_TRUE(cache->FileExists("tiles.PZT"));
  EXPECT_FALSE(cache->FileExists("tiles"));
}

TEST_F(ResourceCacheTest, LongNamesAreCutTo259Characters) {
  const std::string name(300, 'n');
  // The limit applies to the name and extension together, so a 300-character name keeps 259
  // characters and loses its extension.
  delete cache->OpenFile(name.c_str(), "PZV");
  ASSERT_EQ(folder.opened.size(), 1u);
  EXPECT_EQ(folder.opened[0], std::string(259, 'n'));
}

TEST_F(ResourceCacheTest, PicturesAndScriptsAreFreshObjectsForTheCaller) {
  folder.Put("room.PZP", PictureBytes(8, 6));
  folder.Put("junk.PZP", std::string("no picture"));
  folder.Put("main.PZS", std::string("var a = 1;\n"));

  // Every request loads a new object that the caller owns and frees.
  std::unique_ptr<CPicture> first(cache->LoadPicture("room"));
  std::unique_ptr<CPicture> second(cache->LoadPicture("room"));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetWidth(), 8);
  EXPECT_EQ(first->GetHeight(), 6);
  // Whatever the load made of the file is handed out.
  std::unique_ptr<CPicture> junk(cache->LoadPicture("junk"));
  ASSERT_NE(junk, nullptr);
  EXPECT_EQ(junk->GetWidth(), 0);
  EXPECT_EQ(cache->LoadPicture("ghost"), nullptr);

  std::unique_ptr<CScriptText> script(cache->LoadScript("main"));
  ASSERT_NE(script, nullptr);
  EXPECT_STREQ(script->GetName(), "main");
  EXPECT_STREQ(script->GetText(), "var a = 1;\n");
  std::unique_ptr<CScriptText> again(cache->LoadScript("main"));
  EXPECT_NE(again, script);
  EXPECT_EQ(cache->LoadScript("ghost"), nullptr);
}

TEST_F(ResourceCacheTest, LooseFilesWinWhenOnAndNotEmpty) {
  // Files are written to the current directory, next to the folder's packed copies.
  CurrentDirectory cwd;
  cwd.Write("intro.PZS", "loose");
  cwd.Write("empty.PZS", "");
  cwd.Write("only.PZS", "only loose");
  folder.Put("intro.PZS", std::string("packed"));
  folder.Put("empty.PZS", std::string("packed"));
  auto text = [&](const char* name) {
    std::unique_ptr<CScriptText> script(cache->LoadScript(name));
    return std::string(script ? script->GetText() : "(none)");
  };

  // With loose files off, the packed copy wins over the loose one of the same name.
  EXPECT_EQ(text("intro"), "packed");
  // The data source's own fallback takes the loose file already.
  EXPECT_EQ(text("only"), "only loose");
  EXPECT_TRUE(cache->Exists("only", "PZS"));

  cache->EnableLooseFiles(true);
  EXPECT_EQ(text("intro"), "loose");
  // With loose files on, a non-empty loose file wins. An empty one falls back to the packed copy.
  EXPECT_EQ(text("empty"), "packed") << "an empty loose file does not hide the data source's";
  EXPECT_EQ(text("only"), "only loose");
  EXPECT_TRUE(cache->Exists("only", "PZS"));
  EXPECT_TRUE(cache->Exists("intro", "PZS"));
}

// Exists answers what OpenFile finds, with the cache's loose files off and
// on, over the data source and over none (the cache's loose files alone).
TEST_F(ResourceCacheTest, ExistsAnswersWhatOpenFileFinds) {
  CurrentDirectory cwd;
  cwd.Write("loose.PZS", "loose");
  cwd.Write("void.PZS", "");
  cwd.Write("empty.PZS", "");
  folder.Put("empty.PZS", std::string("packed"));
  folder.Put("packed.PZS", std::string("packed"));
  folder.Put("blank.PZS", std::string());  // an empty file of the data source is still a file
  // A cache with no data source, to compare against the one over the folder.
  CResourceCache alone(&screen, &sounds, nullptr);
  const struct {
    const char* name;
    bool overSource;  // found over the data source, whether loose files are on or off
  } cases[] = {{"loose", true}, {"void", false}, {"empty", true}, {"packed", true}, {"blank", true}, {"nowhere", false}};
  for (const bool loose : {false, true}) {
    for (CResourceCache* c : {cache.get(), &alone}) {
      c->EnableLooseFiles(loose);
      for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.name) + (c == &alone ? " alone" : " over the data source") +
                     (loose ? ", loose files on" : ""));
        // The cache without a data source finds only a loose file that is not empty, and only with
        // loose files on. Over the data source, the table's answer holds whether loose files are
        // on or off.
        const bool found = c == &alone ? loose && std::string(k.name) == "loose" : k.overSource;
        std::unique_ptr<CDataBin> stream(c->OpenFile(k.name, "PZS"));
        EXPECT_EQ(stream != nullptr, found);
        EXPECT_EQ(c->Exists(k.name, "PZS"), found);
      }
    }
  }
}

TEST(ScriptText, LoadsTheWholeStreamZeroTerminated) {
  auto stream = StreamOf({'a', 'b', 0, 'c'});
  CScriptText script;
  EXPECT_EQ(script.GetText(), nullptr);
  EXPECT_EQ(script.GetName(), nullptr);
  // The count includes the byte after the zero, so all 4 bytes of the stream are loaded.
  EXPECT_EQ(script.Load(stream.get()), 4u);
  EXPECT_STREQ(script.GetText(), "ab");  // a script ends at its first zero byte
  script.SetName("x");
  EXPECT_STREQ(script.GetName(), "x");
  script.SetName(nullptr);
  EXPECT_EQ(script.GetName(), nullptr);

  auto empty = StreamOf({});
  // An empty stream loads 0 bytes, and the text is then an empty string, not null.
  EXPECT_EQ(script.Load(empty.get()), 0u);
  EXPECT_STREQ(script.GetText(), "");
}

}  // namespace
