// The services around the windows: message boxes, debugger output, the
// command line, special folders, the registry, system colours, code page
// conversion, global memory and the clipboard.
#include "Win32TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The unit tests run headless: offscreen video, with the audio hint naming the dummy driver.
TEST(HeadlessTest, TheFlagSelectsTheOffscreenDriver) {
  ASSERT_TRUE(PzeWin32_IsHeadless());
  ASSERT_TRUE(PzeWin32_EnsureSdl()) << SDL_GetError();
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
  const char* audio = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  ASSERT_NE(audio, nullptr);
  EXPECT_STREQ(audio, "dummy");
}

// A headless box shows nothing, writes "caption: text" to stderr and answers IDOK whatever buttons
// it asks for.
TEST(MessageBoxTest, HeadlessBoxesOnlyWriteToStderrAndAnswerOk) {
  ASSERT_TRUE(PzeWin32_IsHeadless()) << "the unit tests run headless";
  ::testing::internal::CaptureStderr();
  int answer = MessageBoxA(nullptr, "Couldn't load main script", "Error", MB_OKCANCEL | MB_ICONERROR);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(err, "Error: Couldn't load main script\n");
}

// The capture answers with the value it was given, here IDCANCEL even though MB_YESNO offers no
// such button, and records the owner, text, caption and type of every call.
TEST(MessageBoxTest, TheHookSeesEveryBoxAndStderrStillGetsIt) {
  PzeWin32_ScopedMessageBoxCapture capture(IDCANCEL);
  ::testing::internal::CaptureStderr();
  int answer = MessageBoxA(reinterpret_cast<HWND>(0x10), "line one\nline two", "Title", MB_YESNO);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(err, "Title: line one\nline two\n");
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_EQ(capture.calls[0].owner, reinterpret_cast<HWND>(0x10));
  EXPECT_EQ(capture.calls[0].text, "line one\nline two");
  EXPECT_EQ(capture.calls[0].caption, "Title");
  EXPECT_EQ(capture.calls[0].type, static_cast<UINT>(MB_YESNO));
}

// The capture collects all output whether or not PZE_DEBUG is set, joined with no separator.
// Stderr gets output only while PZE_DEBUG is set.
TEST(DebugOutputTest, TheHookCollectsAndStderrOnlyWithPzeDebug) {
  unsetenv("PZE_DEBUG");
  PzeWin32_ScopedDebugCapture capture;
  ::testing::internal::CaptureStderr();
  OutputDebugStringA("Unknown format\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  setenv("PZE_DEBUG", "1", 1);
  ::testing::internal::CaptureStderr();
  OutputDebugStringA("shown");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "shown");
  unsetenv("PZE_DEBUG");
  EXPECT_EQ(capture.output, "Unknown format\nshown");
}

TEST(CommandLineTest, ArgumentsAreQuotedSoWindowsSplitsThemBack) {
  struct Case {
    std::vector<const char*> argv;
    const char* commandLine;
    const char* afterProgram;
  };
  const Case cases[] = {
      {{"./pze"}, "./pze", ""},
      {{"./pze", "-level", "3"}, "./pze -level 3", "-level 3"},
      {{"/opt/my games/pze", "a"}, "\"/opt/my games/pze\" a", "a"},
      {{"pze", "two words", "x"}, "pze \"two words\" x", "\"two words\" x"},
      {{"pze", ""}, "pze \"\"", "\"\""},
      {{"pze", "say \"hi\""}, "pze \"say \\\"hi\\\"\"", "\"say \\\"hi\\\"\""},
      {{"pze", "C:\\dir\\", "tab\there"}, "pze C:\\dir\\ \"tab\there\"", "C:\\dir\\ \"tab\there\""},
      {{"pze", "end\\ with space\\"}, "pze \"end\\ with space\\\\\"", "\"end\\ with space\\\\\""},
  };
  for (const Case& c : cases) {
    std::string line = PzeWin32_BuildCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(line, c.commandLine);
    EXPECT_STREQ(PzeWin32_SkipProgramName(line.c_str()), c.afterProgram);
  }
  EXPECT_STREQ(PzeWin32_SkipProgramName("pze   \t  trailing  "), "trailing  ") << "blanks after the name go";
  PzeWin32_SetCommandLine("pze x");
  EXPECT_STREQ(GetCommandLineA(), "pze x");
}

class SpecialFolderTest : public ::testing::Test {
 protected:
  // HOME points to a fresh folder, with both XDG variables unset, so every path follows from HOME
  // alone.
  void SetUp() override {
    char pattern[] = "/tmp/pze-folders-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    Save("HOME");
    Save("XDG_CONFIG_HOME");
    Save("XDG_DATA_HOME");
    setenv("HOME", root.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
  }
  void TearDown() override {
    // Variables that were unset before the test are unset again, not set to empty.
    for (auto& [name, value] : saved) {
      if (value.first)
        setenv(name.c_str(), value.second.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::string command = "rm -rf '" + root + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  void Save(const char* name) {
    const char* v = std::getenv(name);
    saved[name] = {v != nullptr, v ? v : ""};
  }
  // A failure comes back as "(failed)", so results compare as strings.
  std::string Folder(int csidl, BOOL create = TRUE) {
    char path[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, path, csidl, create)) return "(failed)";
    return path;
  }
  static bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  std::string root;
  std::map<std::string, std::pair<bool, std::string>> saved;
};

// The defaults are ~/.config, ~/.local/share and ~/Documents, and the ones that are missing are
// created.
TEST_F(SpecialFolderTest, DefaultsUnderHomeAreCreated) {
  EXPECT_EQ(Folder(CSIDL_APPDATA), root + "/.config");
  EXPECT_EQ(Folder(CSIDL_LOCAL_APPDATA), root + "/.local/share");
  EXPECT_EQ(Folder(CSIDL_PERSONAL), root + "/Documents");
  EXPECT_TRUE(IsDirectory(root + "/.local/share"));
  EXPECT_TRUE(IsDirectory(root + "/Documents"));
}

// An absolute XDG_CONFIG_HOME is used without its trailing slash, and a relative XDG_DATA_HOME is
// ignored. The Documents folder comes from user-dirs.dirs in the config folder, with $HOME
// expanded, and is created.
TEST_F(SpecialFolderTest, XdgVariablesAndUserDirsWin) {
  setenv("XDG_CONFIG_HOME", (root + "/cfg/").c_str(), 1);
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ASSERT_EQ(mkdir((root + "/cfg").c_str(), 0700), 0);
  std::ofstream(root + "/cfg/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                              << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                              << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(Folder(CSIDL_APPDATA), root + "/cfg");
  EXPECT_EQ(Folder(CSIDL_LOCAL_APPDATA), root + "/.local/share") << "a relative XDG path is not used";
  EXPECT_EQ(Folder(CSIDL_PERSONAL), root + "/Dokumente");
  EXPECT_TRUE(IsDirectory(root + "/Dokumente"));
}

TEST_F(SpecialFolderTest, WithoutCreateAMissingFolderFails) {
  EXPECT_EQ(Folder(CSIDL_LOCAL_APPDATA, FALSE), "(failed)");
  EXPECT_FALSE(IsDirectory(root + "/.local"));
  // CSIDL_FLAG_CREATE inside the folder id creates the folder even when the create argument is
  // FALSE.
  EXPECT_EQ(Folder(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, FALSE), root + "/.local/share");
  EXPECT_EQ(Folder(0x10), "(failed)") << "folders without a mapping";
}

TEST(RegistryTest, NoKeyExistsSoDefaultsApply) {
  // Preset to a non-null value, to show that the failed open writes null.
  HKEY key = reinterpret_cast<HKEY>(0x1);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\DWM", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  DWORD value = 0, size = sizeof value, type = 0;
  EXPECT_NE(RegQueryValueExA(key, "AccentColor", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
}

TEST(SysColorTest, UsualDesktopDefaults) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 120, 215));
  EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
  // Indices outside the table answer 0.
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(31), 0u);
}

TEST(CodePageTest, Windows1252RoundTripsThroughUtf8) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  // Every byte from 1 to 255 survives the round trip. The second argument is the replacement for
  // characters with no Windows-1252 form, and 0 drops them.
  EXPECT_EQ(PzeWin32_Cp1252FromUtf8(PzeWin32_Utf8FromCp1252(all), 0), all);
  EXPECT_EQ(PzeWin32_Utf8FromCp1252("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");
  EXPECT_EQ(PzeWin32_Cp1252FromUtf8("a\xE4\xB8\xAD" "b", '?'), "a?b");
  EXPECT_EQ(PzeWin32_Cp1252FromUtf8("a\xE4\xB8\xAD" "b", 0), "ab");
  EXPECT_EQ(PzeWin32_Cp1252FromUtf8("\xC3", '?'), "?") << "a cut sequence";
  EXPECT_EQ(PzeWin32_Cp1252FromUtf8("\xC0\xAF", '?'), "?") << "an overlong form";
}

TEST(GlobalMemoryTest, MovableBlocksLockToTheirMemory) {
  // A movable block's handle differs from its memory, which only GlobalLock yields.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 16u);
  char* p = static_cast<char*>(GlobalLock(block));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[15], 0);
  EXPECT_NE(static_cast<void*>(p), block);
  // FALSE means the lock count is back at zero.
  EXPECT_FALSE(GlobalUnlock(block));
  // GlobalFree answers null on success and gives the handle back when it refuses it.
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalLock(block), nullptr) << "a freed handle is refused";
  EXPECT_EQ(GlobalFree(block), block);
}

class ClipboardTest : public Win32Test {};

TEST_F(ClipboardTest, TextTravelsInWindows1252) {
  const char text[] = "caf\xE9 \x80";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, sizeof text);
  std::memcpy(GlobalLock(block), text, sizeof text);
  GlobalUnlock(block);
  // Emptying fails unless this process has the clipboard open.
  EXPECT_FALSE(EmptyClipboard()) << "the clipboard is not open";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr)) << "open once at a time";
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  EXPECT_TRUE(CloseClipboard());

  char* desktop = SDL_GetClipboardText();
  // CF_TEXT reaches the desktop converted from Windows-1252 to UTF-8 (é, then the euro sign).
  EXPECT_STREQ(desktop, "caf\xC3\xA9 \xE2\x82\xAC");
  SDL_free(desktop);

  SDL_SetClipboardText("na\xC3\xAFve \xE4\xB8\xAD");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  // Desktop text comes back as Windows-1252, with '?' for a character it lacks. Only CF_TEXT is
  // offered, never CF_UNICODETEXT.
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "na\xEFve ?");
  GlobalUnlock(data);
  CloseClipboard();
}

}  // namespace
