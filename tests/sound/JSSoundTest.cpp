// The Sound script module on a running game: sounds loaded, played, stopped
// and destroyed by name or object through the game's resource cache, the
// Sound accessors, the master volume, and both back ends as scripts see them.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>

#include "SoundTestSupport.h"
#include "render/CResourceCache.h"
#include "script/ScriptHostBinding.h"
#include "sound/CSoundManagerFMOD.h"
#include "sound/CSoundManagerWin32.h"
#include "support/RunningGame.h"

namespace {

using pzetest::ScopedEnv;

// 441,000 frames at 44,100 Hz: 10 s, long enough to be still playing when a
// test asks, however slow the machine.
const std::vector<uint8_t> kTone = pzetest::ToneWave(44100, 1, 16, 441000);

class SoundScriptTest : public ::testing::Test {
 protected:
  explicit SoundScriptTest(const char* noFmod = nullptr) : noFmod_("PZE_NO_FMOD", noFmod) {}
  void SetUp() override {
    run.Write("tone.WAV", kTone);
    run.Write("tune.PZA", pzetest::OneNoteMidi());
    run.Write("noise.WAV", std::vector<uint8_t>(200, 0x17));
    // 200,000 frames at 100 Hz: 2,000 s, 353 MB at 44.1 kHz stereo.
    run.Write("low.WAV", pzetest::ToneWave(100, 1, 8, 200'000));
    ASSERT_TRUE(run.Start());
  }
  void TearDown() override {
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  static std::string Error(const std::string& code) { return RunningGame::ErrorOf(code); }
  static std::string Value(const std::string& expression) { return RunningGame::Value(expression); }

  ScopedEnv dummyDriver_{"SDL_AUDIODRIVER", "dummy"};
  ScopedEnv noFmod_;
  RunningGame run;
};

class FmodSoundScriptTest : public SoundScriptTest {
 protected:
  void SetUp() override {
    SoundScriptTest::SetUp();
    ASSERT_NE(dynamic_cast<CSoundManagerFMOD*>(run.game().GetSoundManager()), nullptr);
  }
};

TEST_F(FmodSoundScriptTest, LoadSoundWrapsTheCachedSound) {
  EXPECT_EQ(Error("var a = LoadSound('tone'), b = LoadSound('tone');"), "");
  EXPECT_EQ(Value("[a.length, a === b, a._ptr === b._ptr]"), "10000,false,true");
  EXPECT_EQ(run.game().GetResourceCache()->GetSoundCount(), 1u);
  EXPECT_EQ(Value("Object.keys(Object.getPrototypeOf(a)).sort()"), "length,looping,playing,volume");
  EXPECT_EQ(Value("typeof Sound"), "undefined") << "scripts cannot construct sounds";
  EXPECT_EQ(Value("LoadSound('tune').length"), "null") << "sequences have no length";
  EXPECT_EQ(Error("a.length = 3; a.playing = true"), "") << "read-only accessors ignore writes";
  EXPECT_EQ(Value("a.length"), "10000");
}

TEST_F(FmodSoundScriptTest, LoadSoundOfWhatIsNotThereOrDoesNotLoad) {
  EXPECT_EQ(Error("LoadSound('ghost')"), "ERROR: Error: Couldn't create sound");
  EXPECT_EQ(Error("LoadSound('noise')"), "ERROR: Error: Couldn't create sound");
  // The failure is remembered: a good file in its place is not tried.
  run.Write("noise.WAV", kTone);
  EXPECT_EQ(Error("LoadSound('noise')"), "ERROR: Error: Couldn't create sound");
  EXPECT_EQ(Error("LoadSound(1)").rfind("ERROR: TypeError", 0), 0u);
}

TEST_F(FmodSoundScriptTest, PlaySoundByNameOrObject) {
  EXPECT_EQ(Error("PlaySound()"), "ERROR: SyntaxError: error (rc -5)");
  EXPECT_EQ(Error("PlaySound(42)"), "ERROR: TypeError: error (rc -6)");
  EXPECT_EQ(Value("PlaySound('ghost')"), "null");
  EXPECT_EQ(Value("PlaySound('tune')"), "null");
  EXPECT_EQ(Value("PlaySound('tone')"), "10000");
  EXPECT_EQ(Value("LoadSound('tone').playing"), "true");
  EXPECT_EQ(Error("StopSound(LoadSound('tone'))"), "");
  EXPECT_EQ(Value("LoadSound('tone').playing"), "false");

  EXPECT_EQ(Value("PlaySound('tone', 40)"), "10000");
  EXPECT_EQ(Value("LoadSound('tone').volume"), "40") << "a volume given by name stays with the sound";
  EXPECT_EQ(Value("PlaySound('tone', -1)"), "10000");
  EXPECT_EQ(Value("LoadSound('tone').volume"), "40") << "below 0 keeps the sound's volume";
  EXPECT_EQ(Error("PlaySound('tone', 'loud')").rfind("ERROR: TypeError", 0), 0u);

  EXPECT_EQ(Value("(s = LoadSound('tone'), s.volume = 90, PlaySound(s))"), "10000");
  EXPECT_EQ(Value("[s.playing, s.volume]"), "true,90");
  EXPECT_EQ(Error("StopSound(s)"), "");
  EXPECT_EQ(Value("s.playing"), "false");
  EXPECT_EQ(Error("StopSound({})").rfind("ERROR: TypeError", 0), 0u);
}

TEST_F(FmodSoundScriptTest, AVolumeGivenByNameIsKeptInRange) {
  EXPECT_EQ(Value("PlaySound('tone', 300)"), "10000");
  EXPECT_EQ(Value("(s = LoadSound('tone')).volume"), "255");
  EXPECT_EQ(Error("s.volume = s.volume"), "") << "what is read can be written back";
  EXPECT_EQ(Value("PlaySound('tone', 0)"), "10000");
  EXPECT_EQ(Value("s.volume"), "0");
}

TEST_F(FmodSoundScriptTest, StopSoundStopsEveryCopyOfFortyPlays) {
  ASSERT_EQ(Error("for (var i = 0; i < 40; i++) PlaySound('tone');"), "");
  EXPECT_EQ(Value("LoadSound('tone').playing"), "true");
  EXPECT_EQ(Mix_Playing(-1), 32);
  EXPECT_EQ(Value("(StopSound(LoadSound('tone')), LoadSound('tone').playing)"), "false");
  EXPECT_EQ(Mix_Playing(-1), 0);
}

// The tune lasts 250 ms; music goes on until the script stops it.
TEST_F(FmodSoundScriptTest, MusicLoopsUntilStopped) {
  EXPECT_EQ(Value("(PlaySound('tune'), LoadSound('tune').looping)"), "false");
  SDL_Delay(700);
  EXPECT_EQ(Value("LoadSound('tune').playing"), "true");
  EXPECT_EQ(Value("(StopSound(LoadSound('tune')), LoadSound('tune').playing)"), "false");
}

TEST_F(FmodSoundScriptTest, AWaveTooLargeOnceConvertedDoesNotLoad) {
  EXPECT_EQ(Error("LoadSound('low')"), "ERROR: Error: Couldn't create sound");
  EXPECT_EQ(Value("PlaySound('low')"), "null");
}

TEST_F(FmodSoundScriptTest, AStreamsLoopChangesWhilePlaying) {
  run.Write("music.PZA", pzetest::Aiff44100Stereo(44100 * 10));
  ASSERT_EQ(Error("var m = LoadSound('music'); PlaySound(m);"), "");
  for (const char* looping : {"true", "false", "true"}) {
    EXPECT_EQ(Value(std::string("(m.looping = ") + looping + ", [m.looping, m.playing])"),
              std::string(looping) + ",true");
  }
  EXPECT_EQ(Value("(StopSound(m), m.playing)"), "false");
}

TEST_F(FmodSoundScriptTest, AccessorsCheckTheirValues) {
  ASSERT_EQ(Error("var s = LoadSound('tone'); s.volume = 200;"), "");
  EXPECT_EQ(Error("s.volume = -1"), "");
  EXPECT_EQ(Value("s.volume"), "200") << "below 0 is ignored";
  EXPECT_EQ(Error("s.volume = 256"), "ERROR: RangeError: error (rc -3)");
  EXPECT_EQ(Error("s.volume = 255"), "");
  EXPECT_EQ(Value("s.volume"), "255");
  EXPECT_EQ(Error("s.volume = 'x'").rfind("ERROR: TypeError", 0), 0u);

  EXPECT_EQ(Value("s.looping"), "false");
  EXPECT_EQ(Error("s.looping = 1").rfind("ERROR: TypeError", 0), 0u);
  EXPECT_EQ(Error("s.looping = true"), "");
  EXPECT_EQ(Value("s.looping"), "true");
}

TEST_F(FmodSoundScriptTest, DestroySoundFreesItForEveryObjectOverIt) {
  ASSERT_EQ(Error("var a = LoadSound('tone'), b = LoadSound('tone');"), "");
  EXPECT_EQ(Error("DestroySound(a)"), "");
  EXPECT_EQ(run.game().GetResourceCache()->GetSoundCount(), 0u);
  EXPECT_EQ(Error("DestroySound(a)"), "") << "a second destroy does nothing";
  EXPECT_EQ(Value("a._ptr"), "null");
  for (const char* use : {"a.length", "b.length", "b.volume = 3", "PlaySound(b)", "StopSound(b)"}) {
    EXPECT_EQ(Error(use), "ERROR: ReferenceError: error (rc -4)") << use;
  }
  // A new load (perhaps at the old address) belongs to new objects only: the
  // stale one neither reaches it nor frees it.
  ASSERT_EQ(Error("var c = LoadSound('tone');"), "");
  EXPECT_EQ(Error("DestroySound(b)"), "");
  EXPECT_EQ(Value("c.length"), "10000");
  EXPECT_EQ(run.game().GetResourceCache()->GetSoundCount(), 1u);
  EXPECT_EQ(Value("PlaySound('tone')"), "10000");

  EXPECT_EQ(Error("DestroySound('tone')"), "ERROR: TypeError: Sound expected");
  EXPECT_EQ(Error("DestroySound({})"), "ERROR: TypeError: Sound expected");
  // Only a Sound that LoadSound made is taken for one: not an object that
  // inherits from one or copied its pointer (the live sound's), whatever it
  // is given to.
  ASSERT_EQ(Error("var getLength = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(c), 'length').get;"
                  "var heir = Object.create(c), copy = Object.create(Object.getPrototypeOf(c));"
                  "Object.defineProperty(copy, '_ptr', {value: c._ptr});"),
            "");
  for (const char* use : {"StopSound(heir)", "PlaySound(heir)", "getLength.call(heir)", "DestroySound(heir)",
                          "StopSound(copy)", "getLength.call(copy)", "DestroySound(copy)"}) {
    EXPECT_EQ(Error(use), "ERROR: TypeError: Sound expected") << use;
  }
  EXPECT_EQ(Error("StopSound(Object.create(Object.getPrototypeOf(c)))"),
            "ERROR: TypeError: pointer required, found undefined (stack index -1)");
  EXPECT_EQ(Error("StopSound(null)"), "ERROR: TypeError: cannot read property '_ptr' of null");
  EXPECT_EQ(Value("c.length"), "10000");
}

// forge(from, to): gives the object "to" every own property of "from",
// hidden ones included, and "to"'s own address as the Sound's is kept: what
// a script that could name every hidden key would make.
duk_ret_t JS_Forge(duk_context* ctx) {
  duk_enum(ctx, 0, DUK_ENUM_OWN_PROPERTIES_ONLY | DUK_ENUM_INCLUDE_NONENUMERABLE | DUK_ENUM_INCLUDE_HIDDEN |
                       DUK_ENUM_INCLUDE_SYMBOLS);
  while (duk_next(ctx, -1, 1)) duk_def_prop(ctx, 1, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
  duk_pop(ctx);
  duk_push_string(ctx, "\xFF" "self");
  duk_push_pointer(ctx, duk_get_heapptr(ctx, 1));
  duk_def_prop(ctx, 1, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
  return 0;
}

// A Sound is no bound object (it has no finalizer): a forgery of every
// property it has, its address too, reaches a live sound at the most, never
// a freed one, whose serial the module no longer lists.
TEST_F(FmodSoundScriptTest, AForgedSoundReachesNoFreedSound) {
  ScriptHost_RegisterFunction("forge", JS_Forge, 2);
  ASSERT_EQ(Error("var c = LoadSound('tone'), early = {}, late = Object.create(Object.getPrototypeOf(c));"
                  "forge(c, early); forge(c, late);"),
            "");
  EXPECT_EQ(Value("Object.getOwnPropertyDescriptor(Object.getPrototypeOf(c), 'length').get.call(early)"), "10000")
      << "the live sound it copied";
  EXPECT_EQ(Value("late.length"), "10000");
  // A new load, perhaps at the freed sound's address, has a new serial.
  ASSERT_EQ(Error("DestroySound(c); var n = LoadSound('tone');"), "");
  for (const char* use : {"StopSound(early)", "PlaySound(late)", "late.length", "late.volume = 3"}) {
    EXPECT_EQ(Error(use), "ERROR: ReferenceError: error (rc -4)") << use;
  }
  EXPECT_EQ(Error("DestroySound(late)"), "") << "it frees nothing";
  EXPECT_EQ(Value("n.length"), "10000");
  EXPECT_EQ(run.game().GetResourceCache()->GetSoundCount(), 1u);
}

// A Sound needs no clean-up of its own, so it has no finalizer: the
// interpreter may finalize the objects of a collection in any order, and the
// finalizer of the object that alone held a Sound finds it whole, whether
// the Sound was made before or after that object.
TEST_F(FmodSoundScriptTest, ASoundIsWholeInTheFinalizerOfWhatHeldIt) {
  ASSERT_EQ(Error("var report = [];"
                  "function Drop(soundFirst) {"
                  "  var sound, holder;"
                  "  if (soundFirst) { sound = LoadSound('tone'); holder = {}; } else { holder = {}; sound = LoadSound('tone'); }"
                  "  holder.self = holder; holder.sound = sound;"  // a cycle: only a collection finds it
                  "  PlaySound(sound);"
                  "  Duktape.fin(holder, function (h) {"
                  "    try { StopSound(h.sound); report.push('stopped, playing ' + h.sound.playing); }"
                  "    catch (e) { report.push(e.name + ': ' + e.message); }"
                  "  });"
                  "}"),
            "");
  for (const char* soundFirst : {"true", "false"}) {
    ASSERT_EQ(Error(std::string("report = []; Drop(") + soundFirst + "); Duktape.gc(); Duktape.gc();"), "");
    EXPECT_EQ(Value("report"), "stopped, playing false") << "sound made first: " << soundFirst;
    EXPECT_EQ(Mix_Playing(-1), 0) << "sound made first: " << soundFirst;
  }
  EXPECT_EQ(run.game().GetResourceCache()->GetSoundCount(), 1u) << "a collected Sound leaves its sound";
}

// Nor does a Sound take the engine's finalizer: a script may give one its own.
TEST_F(FmodSoundScriptTest, AScriptMayGiveASoundAFinalizer) {
  ASSERT_EQ(Error("(function () { var s = LoadSound('tone'); PlaySound(s);"
                  "  Duktape.fin(s, function (sound) { StopSound(sound); }); })();"
                  "Duktape.gc();"),
            "");
  EXPECT_EQ(Mix_Playing(-1), 0);
}

// A finalizer that runs as the heap goes at the end still reaches every
// Sound the script did not destroy: the cache frees the sounds only later.
// Its object is made after the sounds, so it is finalized before them.
TEST_F(FmodSoundScriptTest, AFinalizerAtTheEndStopsAndDestroysItsSounds) {
  ASSERT_EQ(Error("var tone = LoadSound('tone'), tune = LoadSound('tune'), atTheEnd = {};"
                  "PlaySound(tone); PlaySound(tune);"
                  "Duktape.fin(atTheEnd, function () {"
                  "  StopSound(tone); StopSound(tune); DestroySound(tone); DestroySound(tune);"
                  "});"),
            "");
  ASSERT_EQ(Mix_Playing(-1), 1);
  ASSERT_EQ(Mix_PlayingMusic(), 1);
  run.game().ShutdownScripts();
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(run.game().GetResourceCache()->GetSoundCount(), 0u);
}

// Finalizers at the end run the newest object first: a Sound made after the
// finalizer's object is whole there all the same.
TEST_F(FmodSoundScriptTest, AFinalizerAtTheEndReachesASoundMadeAfterItsObject) {
  ASSERT_EQ(Error("var atTheEnd = {}, late = LoadSound('tone'); PlaySound(late);"
                  "Duktape.fin(atTheEnd, function () { StopSound(late); DestroySound(late); });"),
            "");
  ASSERT_EQ(Mix_Playing(-1), 1);
  run.game().ShutdownScripts();
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(run.game().GetResourceCache()->GetSoundCount(), 0u);
}

TEST_F(FmodSoundScriptTest, SoundExistsAndTheMasterVolume) {
  EXPECT_EQ(Value("[SoundExists('tone'), SoundExists('tune'), SoundExists('ghost')]"),
            "true,true,false");
  EXPECT_EQ(Value("GetVolume()"), "255");
  EXPECT_EQ(Error("SetVolume(300)"), "");
  EXPECT_EQ(Value("GetVolume()"), "255");
  EXPECT_EQ(Error("SetVolume('100')"), "");
  EXPECT_EQ(Value("GetVolume()"), "100");
  EXPECT_EQ(Error("SetVolume(-5)"), "");
  EXPECT_EQ(Value("GetVolume()"), "0");
}

class Win32SoundScriptTest : public SoundScriptTest {
 protected:
  Win32SoundScriptTest() : SoundScriptTest("1") {}
};

TEST_F(Win32SoundScriptTest, TheWaveOnlyBackEndAsScriptsSeeIt) {
  ASSERT_NE(dynamic_cast<CSoundManagerWin32*>(run.game().GetSoundManager()), nullptr);
  EXPECT_EQ(Value("GetVolume()"), "100");
  EXPECT_EQ(Error("SetVolume(7)"), "");
  EXPECT_EQ(Value("GetVolume()"), "100");
  EXPECT_EQ(Value("PlaySound('tone')"), "10000");
  ASSERT_EQ(Error("var s = LoadSound('tone'); s.volume = 100;"), "");
  EXPECT_EQ(Value("[s.playing, s.volume]"), "false,0");
  EXPECT_EQ(Error("LoadSound('tune')"), "ERROR: Error: Couldn't create sound") << "WAVE only";
  EXPECT_EQ(Value("PlaySound('low')"), "2000000") << "a low rate is converted as it plays";
  EXPECT_EQ(Value("PlaySound('tone')"), "10000");
}

}  // namespace
