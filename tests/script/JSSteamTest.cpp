// The "Steam_" functions without the Steamworks library (every not-ready
// path) and over a fake library of the same entry points (init, the
// statistics callback for the app id, achievements, statistics, reset).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <steam_flat.h>

#include <cstdlib>
#include <string>

#include "ScriptTestHeap.h"

namespace {

class SteamTest : public ScriptHeapTest {
 protected:
  void TearDown() override {
    // The script heap is torn down before PzeSteam_ReloadForTests(nullptr) is called, so the
    // reload never happens while a heap is still live.
    ScriptHeapTest::TearDown();
    PzeSteam_ReloadForTests(nullptr);
  }
};

using SteamWithoutLibraryTest = SteamTest;

// The fake's hooks, reached through the same loaded library as the engine's.
class SteamWithFakeTest : public SteamTest {
 protected:
  void SetUp() override {
    // The engine is pointed at the fake before the test opens it. Loading the same path gives the
    // test the instance the engine calls into, which lets the counters below see the engine's
    // calls.
    PzeSteam_ReloadForTests(PZE_FAKE_STEAM_LIBRARY);
    fake_ = dlopen(PZE_FAKE_STEAM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fake_, nullptr) << dlerror();
    // FakeSteam_Reset is called before the heap is made, so no call the heap makes at start-up is
    // lost. Other tests pass 2 here so that init fails.
    Hook<void (*)(int)>("FakeSteam_Reset")(0);
    SteamTest::SetUp();
  }
  void TearDown() override {
    SteamTest::TearDown();
    // Drops only this test's handle.
    if (fake_) dlclose(fake_);
  }
  template <class F>
  F Hook(const char* name) {
    return reinterpret_cast<F>(dlsym(fake_, name));
  }
  int Calls(const char* name) { return Hook<int (*)(const char*)>("FakeSteam_Calls")(name); }
  int Registered() { return Hook<int (*)()>("FakeSteam_RegisteredCallbacks")(); }

  void* fake_ = nullptr;
};

}  // namespace

TEST_F(SteamWithoutLibraryTest, EveryFunctionTakesItsNotReadyPath) {
  // No library can be found at this path, so every function below takes its not-ready path.
  PzeSteam_ReloadForTests("/nonexistent/libsteam_api.so");
  // Before any "Steam_Init".
  EXPECT_EQ(Value("Steam_RunCallbacks()"), "false");
  EXPECT_EQ(Value("Steam_GetUserID()"), "0");
  EXPECT_EQ(Value("Steam_GetAchievement('X')"), "false");
  // Before any init, even arguments of the wrong type pass without error.
  EXPECT_EQ(ErrorOf("Steam_SetAchievement(5); Steam_ClearAchievement(5); Steam_SetStatI(5, 'x'); Steam_GetAchievement(5);"
                    " Steam_ResetAllStats(true); Steam_StoreStats();"),
            "");
  EXPECT_EQ(FirstLine(ErrorOf("Steam_GetStatI(5)")).substr(0, 17), "ERROR: TypeError:");
  EXPECT_EQ(FirstLine(ErrorOf("Steam_GetStatF(5)")).substr(0, 17), "ERROR: TypeError:");
  EXPECT_EQ(FirstLine(ErrorOf("Steam_SetStatF('x', 'y')")).substr(0, 17), "ERROR: TypeError:");
  EXPECT_EQ(FirstLine(ErrorOf("Steam_Init('480')")).substr(0, 17), "ERROR: TypeError:");

  // A number is accepted, but with no library the init still answers false.
  EXPECT_EQ(Value("Steam_Init(12345)"), "false");
  // After the failed init, RunCallbacks answers true while every getter returns its empty default.
  EXPECT_EQ(Value("[Steam_RunCallbacks(), Steam_GetUserID(), Steam_GetAchievement('X'), Steam_GetStatI('s'),"
                  " Steam_GetStatF('f'), Steam_GetCurrentGameLanguage()]"),
            "true,0,false,0,0,");
  // After an init (even a failed one) the arguments are read.
  EXPECT_EQ(FirstLine(ErrorOf("Steam_SetAchievement(5)")).substr(0, 17), "ERROR: TypeError:");
  EXPECT_EQ(ErrorOf("Steam_SetAchievement('A'); Steam_SetStatI('s', 1); Steam_SetStatF('f', 1); Steam_StoreStats();"
                    " Steam_ResetAllStats(true);"),
            "");
}

TEST_F(SteamWithFakeTest, InitPutsTheAppIdIntoTheEnvironmentAndRequestsTheStatistics) {
  // Clearing the variable first shows that Steam_Init itself sets both SteamAppId and SteamGameId.
  unsetenv("SteamAppId");
  EXPECT_EQ(Value("Steam_Init(480)"), "true");
  EXPECT_STREQ(std::getenv("SteamAppId"), "480");
  EXPECT_STREQ(std::getenv("SteamGameId"), "480");
  EXPECT_STREQ(Hook<const char* (*)()>("FakeSteam_Versions")(),
               "STEAMAPPS_INTERFACE_VERSION008|SteamUtils010|STEAMSCREENSHOTS_INTERFACE_VERSION003|"
               "STEAMUSERSTATS_INTERFACE_VERSION012|SteamUser023|");
  EXPECT_EQ(Calls("RequestCurrentStats"), 1);
  EXPECT_EQ(Registered(), 1);
  EXPECT_EQ(Value("Steam_GetCurrentGameLanguage()"), "english");
  // The user id arrives with the statistics, which only the callbacks deliver.
  EXPECT_EQ(Value("Steam_GetUserID()"), "0");
  EXPECT_EQ(Value("Steam_RunCallbacks()"), "true");
  EXPECT_EQ(Value("Steam_GetUserID()"), "76561198000000001");
  // Statistics of another game leave it as it is.
  Hook<void (*)(uint64_t, uint64_t)>("FakeSteam_QueueStats")(481, 5);
  // This id holds 480 in its low 32 bits with one higher bit set. The id stays unchanged, so it is
  // compared as the full 64-bit value and not by its low part alone.
  Hook<void (*)(uint64_t, uint64_t)>("FakeSteam_QueueStats")(480ull | 1ull << 32, 6);
  EXPECT_EQ(Value("(Steam_RunCallbacks(), Steam_GetUserID())"), "76561198000000001");
  Hook<void (*)(uint64_t, uint64_t)>("FakeSteam_QueueStats")(480, 7);
  EXPECT_EQ(Value("(Steam_RunCallbacks(), Steam_GetUserID())"), "7");
  EXPECT_EQ(Hook<int (*)()>("FakeSteam_WrongSelf")(), 0);
}

TEST_F(SteamWithFakeTest, AchievementsAndStatistics) {
  ASSERT_EQ(Value("Steam_Init(480)"), "true");
  EXPECT_EQ(Value("[Steam_GetAchievement('WIN'), Steam_GetStatI('kills'), Steam_GetStatF('time')]"), "false,0,0");
  // 12.7 is stored as an integer statistic and reads back as 12.
  EXPECT_EQ(ErrorOf("Steam_SetAchievement('WIN'); Steam_SetStatI('kills', 12.7); Steam_SetStatF('time', 0.1);"
                    " Steam_SetStatF('half', 2.5); Steam_StoreStats();"),
            "");
  EXPECT_EQ(Value("[Steam_GetAchievement('WIN'), Steam_GetStatI('kills'), Steam_GetStatF('time'), Steam_GetStatF('half')]"),
            "true,12,0.10000000149011612,2.5");  // stored as a single-precision float
  EXPECT_EQ(Calls("StoreStats"), 1);
  ASSERT_EQ(ErrorOf("Steam_ClearAchievement('WIN')"), "");
  EXPECT_EQ(Value("Steam_GetAchievement('WIN')"), "false");

  // Reset: a string is not a boolean, so the achievements stay.
  ASSERT_EQ(ErrorOf("Steam_SetAchievement('WIN'); Steam_ResetAllStats('yes');"), "");
  EXPECT_EQ(Value("[Steam_GetAchievement('WIN'), Steam_GetStatI('kills')]"), "true,0");
  EXPECT_EQ(Calls("ResetAllStats(false)"), 1);
  // With true, the achievements are cleared as well, so WIN reads false below.
  ASSERT_EQ(ErrorOf("Steam_SetStatI('kills', 3); Steam_ResetAllStats(true);"), "");
  EXPECT_EQ(Value("[Steam_GetAchievement('WIN'), Steam_GetStatI('kills')]"), "false,0");
  EXPECT_EQ(FirstLine(ErrorOf("Steam_SetStatI('kills', '3')")).substr(0, 17), "ERROR: TypeError:");
  EXPECT_EQ(Hook<int (*)()>("FakeSteam_WrongSelf")(), 0);
}

TEST_F(SteamWithFakeTest, AFailedInitLeavesEverythingNotReady) {
  // Passing 2 to the fake's reset makes the next init fail.
  Hook<void (*)(int)>("FakeSteam_Reset")(2);
  EXPECT_EQ(Value("Steam_Init(480)"), "false");
  EXPECT_EQ(Calls("RequestCurrentStats"), 0);
  EXPECT_EQ(ErrorOf("Steam_SetAchievement('WIN'); Steam_SetStatI('kills', 1); Steam_StoreStats();"), "");
  EXPECT_EQ(Value("[Steam_RunCallbacks(), Steam_GetAchievement('WIN'), Steam_GetStatI('kills'),"
                  " Steam_GetCurrentGameLanguage(), Steam_GetUserID()]"),
            "true,false,0,,0");
  // After a failed init, nothing is forwarded to the library.
  EXPECT_EQ(Calls("StoreStats") + Calls("RunCallbacks"), 0);
  ScriptHost_Shutdown();
  EXPECT_EQ(Calls("Shutdown"), 1);  // Steamworks answered, so it is shut down
  EXPECT_EQ(Registered(), 0);
}

TEST_F(SteamWithFakeTest, ASecondInitMakesANewObjectAndShutdownEndsSteamOnce) {
  ASSERT_EQ(Value("Steam_Init(480)"), "true");
  ASSERT_EQ(Value("(Steam_RunCallbacks(), Steam_GetUserID())"), "76561198000000001");
  // The second init registers a second callback and clears the user id until callbacks run again.
  EXPECT_EQ(Value("Steam_Init(570)"), "true");
  EXPECT_EQ(Calls("Init"), 2);
  EXPECT_EQ(Registered(), 2);  // the first stays registered
  EXPECT_EQ(Value("Steam_GetUserID()"), "0");
  EXPECT_EQ(Value("(Steam_RunCallbacks(), Steam_GetUserID())"), "76561198000000001");
  ScriptHost_Shutdown();
  EXPECT_EQ(Calls("Shutdown"), 1);
  // Both callbacks are unregistered at shutdown, but Steam itself is shut down only once.
  EXPECT_EQ(Calls("UnregisterCallback"), 2);
  EXPECT_EQ(Registered(), 0);
}

// A finalizer that runs as the game ends may start Steam again: that one is
// shut down too, once the heap is gone.
TEST_F(SteamWithFakeTest, ASteamStartedByAFinalizerAtTheEndIsShutDown) {
  ASSERT_EQ(Value("Steam_Init(480)"), "true");
  ASSERT_EQ(ErrorOf("var keeper = {}; Duktape.fin(keeper, function () { Steam_Init(570); });"), "");
  // The finalizer runs during shutdown and starts a second Steam, with app id 570. That Steam
  // counts as the second Init and is also shut down.
  ScriptHost_Shutdown();
  EXPECT_EQ(Calls("Init"), 2);
  EXPECT_EQ(Calls("Shutdown"), 2);
  EXPECT_EQ(Registered(), 0);
}

TEST_F(SteamTest, ALibraryWithoutAnEntryPointIsNeverReady) {
  PzeSteam_ReloadForTests(PZE_FAKE_STEAM_INCOMPLETE_LIBRARY);
  // If the library lacks any entry point, the engine offers no API at all, so init keeps answering
  // false.
  EXPECT_EQ(PzeSteam_Api(), nullptr);
  EXPECT_EQ(Value("[Steam_Init(480), Steam_Init(480), Steam_GetUserID()]"), "false,false,0");
  PzeSteam_ReloadForTests(PZE_FAKE_STEAM_LIBRARY);
  EXPECT_NE(PzeSteam_Api(), nullptr);
}
