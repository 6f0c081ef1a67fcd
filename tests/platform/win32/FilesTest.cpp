// The file layer: Windows-style paths on a case-sensitive file system, the
// directory search with its wildcards, attributes, directories and drives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Win32TestSupport.h"

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path, const std::string& contents = "x") {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path) << contents;
}

std::vector<std::string> Find(const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(data.cFileName);
  } while (FindNextFileA(h, &data));
  EXPECT_TRUE(FindClose(h));
  return names;
}

TEST(PathResolver, FindsEveryComponentWhateverItsCase) {
  ScratchDir dir;
  Touch("Data/Views/Hero.PZV");
  EXPECT_EQ(PzeWin32_ResolvePath("data\\views\\hero.pzv"), "Data/Views/Hero.PZV");
  EXPECT_EQ(PzeWin32_ResolvePath("DATA/VIEWS/HERO.pzv"), "Data/Views/Hero.PZV");
  EXPECT_EQ(PzeWin32_ResolvePath("Data\\Views\\"), "Data/Views/");
  const std::string absolute = dir.path().string() + "\\DATA\\views\\HERO.PZV";
  EXPECT_EQ(PzeWin32_ResolvePath(absolute.c_str()), dir.path().string() + "/Data/Views/Hero.PZV");
}

TEST(PathResolver, ExactNamesWinAndTiesAreBrokenByByteOrder) {
  ScratchDir dir;
  Touch("data/a.txt");
  Touch("DATA/b.txt");
  Touch("Data/c.txt");
  EXPECT_EQ(PzeWin32_ResolvePath("data\\a.txt"), "data/a.txt");
  EXPECT_EQ(PzeWin32_ResolvePath("Data\\C.TXT"), "Data/c.txt");
  // No exact "dAtA": of the three, "DATA" comes first in byte order.
  EXPECT_EQ(PzeWin32_ResolvePath("dAtA\\b.txt"), "DATA/b.txt");
}

TEST(PathResolver, KeepsWhatDoesNotExistAsWritten) {
  ScratchDir dir;
  fs::create_directories("Saves");
  EXPECT_EQ(PzeWin32_ResolvePath("saves\\New\\Slot1.sav"), "Saves/New/Slot1.sav");
  EXPECT_EQ(PzeWin32_ResolvePath("nowhere\\file"), "nowhere/file");
  EXPECT_EQ(PzeWin32_ResolvePath(""), "");
  EXPECT_EQ(PzeWin32_ResolvePath(nullptr), "");
}

TEST(PathResolver, DriveCIsTheRoot) {
  EXPECT_EQ(PzeWin32_ResolvePath("C:\\"), "/");
  EXPECT_EQ(PzeWin32_ResolvePath("c:/tmp"), "/tmp");
  EXPECT_EQ(PzeWin32_ResolvePath("C:\\TMP"), fs::exists("/TMP") ? "/TMP" : "/tmp");
  EXPECT_EQ(PzeWin32_ResolvePath("D:\\x"), "D:/x");
}

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

void PrintTo(const WildcardCase& c, std::ostream* os) { *os << c.pattern << " / " << c.name; }

class Wildcards : public testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcards, MatchAsTheDirectorySearchDoes) {
  const WildcardCase& c = GetParam();
  EXPECT_EQ(PzeWin32_MatchWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Wildcards,
                         testing::Values(WildcardCase{"*.DAT", "game.dat", true},
                                         WildcardCase{"*.DAT", "GAME.DAT.bak", false},
                                         WildcardCase{"DATA*", "data2", true}, WildcardCase{"DATA*", "DATA", true},
                                         WildcardCase{"DATA*", "mydata", false}, WildcardCase{"?at", "Cat", true},
                                         WildcardCase{"?at", "at", false}, WildcardCase{"*", ".", true},
                                         WildcardCase{"*.*", "README", true}, WildcardCase{"a*b*c", "aXbYc", true},
                                         WildcardCase{"a*b*c", "aXbY", false}, WildcardCase{"a*c", "abcbc", true},
                                         WildcardCase{"**x", "x", true}, WildcardCase{"x", "X", true},
                                         WildcardCase{"", "x", false},
                                         // A final dot: a name without an extension.
                                         WildcardCase{"*.", "README", true}, WildcardCase{"*.", "a.txt", false},
                                         WildcardCase{"*.", ".profile", false}, WildcardCase{"*.", ".", true},
                                         WildcardCase{"*.", "..", true}, WildcardCase{"*.", "odd.", true},
                                         WildcardCase{"r*.", "Readme", true}, WildcardCase{"r*.", "r.d", false},
                                         WildcardCase{"readme.", "README", true},
                                         WildcardCase{"readme.", "readme.txt", false},
                                         WildcardCase{"a.b.", "A.B", true}, WildcardCase{"*.txt.", "a.TXT", true},
                                         WildcardCase{"..", ".", false}, WildcardCase{".", "..", false}));

TEST(FindFirstFile, ListsMatchesInNtfsOrderWithTheirAttributes) {
  ScratchDir dir;
  Touch("b.DAT", "12345");
  Touch("A.dat", "1");
  Touch("c.txt");
  Touch("_u.dat");
  Touch("[x].dat");
  Touch("zz.dat");
  fs::create_directories("DATA");
  fs::create_directories("data2");
  // NTFS compares upper-cased names: '[' and '_' lie between 'Z' and 'a'.
  EXPECT_EQ(Find("*.dat"), (std::vector<std::string>{"A.dat", "b.DAT", "zz.dat", "[x].dat", "_u.dat"}));
  EXPECT_EQ(Find("data*"), (std::vector<std::string>{"DATA", "data2"}));
  EXPECT_EQ(Find("*."), (std::vector<std::string>{".", "..", "DATA", "data2"}));
  const std::vector<std::string> all = Find("*");
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(all[0], ".");
  EXPECT_EQ(all[1], "..");

  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("B.dat", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "b.DAT");
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_FALSE(FindNextFileA(h, &data));
  FindClose(h);
  h = FindFirstFileA("DATA", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  FindClose(h);
}

TEST(FindFirstFile, SearchesInAnotherDirectoryAndFailsCleanly) {
  ScratchDir dir;
  Touch("Sub/One.txt");
  Touch("Sub/two.TXT");
  Touch("Sub/three.bin");
  EXPECT_EQ(Find("sub\\*.txt"), (std::vector<std::string>{"One.txt", "two.TXT"}));
  EXPECT_EQ(Find((dir.path().string() + "/SUB/t*").c_str()), (std::vector<std::string>{"three.bin", "two.TXT"}));
  EXPECT_TRUE(Find("missing\\*").empty());
  EXPECT_TRUE(Find("*.none").empty());
  EXPECT_TRUE(Find("Sub\\").empty());
  WIN32_FIND_DATAA data;
  EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(FileFunctions, AttributesDirectoriesAndDeletion) {
  ScratchDir dir;
  Touch("Dir/File.txt");
  EXPECT_EQ(GetFileAttributesA("dir") & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesA("DIR\\FILE.TXT") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesA("dir\\none"), INVALID_FILE_ATTRIBUTES);

  EXPECT_TRUE(CreateDirectoryA("dir\\Made", nullptr));
  EXPECT_TRUE(fs::is_directory("Dir/Made"));
  EXPECT_FALSE(CreateDirectoryA("DIR\\MADE", nullptr));  // exists, in another case
  EXPECT_FALSE(DeleteFileA("dir\\made"));                // a directory
  EXPECT_TRUE(RemoveDirectoryA("dir\\made"));
  EXPECT_FALSE(fs::exists("Dir/Made"));

  EXPECT_TRUE(DeleteFileA("dir\\file.TXT"));
  EXPECT_FALSE(fs::exists("Dir/File.txt"));
  EXPECT_FALSE(DeleteFileA("dir\\file.TXT"));
  EXPECT_FALSE(RemoveDirectoryA("nowhere"));
}

std::string ReadAll(FILE* f) {
  std::string text;
  char buffer[64];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
  return text;
}

TEST(FileFunctions, OpenFileOpensRegularFilesInEveryMode) {
  ScratchDir dir;
  Touch("Data/Notes.txt", "old text");
  FILE* f = PzeWin32_OpenFile("data\\NOTES.TXT", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "old text");
  std::fclose(f);

  // "w" truncates a regular file and creates a missing one.
  ASSERT_NE(f = PzeWin32_OpenFile("DATA\\notes.txt", "wb"), nullptr);
  std::fputs("new", f);
  std::fclose(f);
  ASSERT_NE(f = PzeWin32_OpenFile("data\\made.txt", "w"), nullptr);
  std::fclose(f);
  EXPECT_TRUE(fs::exists("Data/made.txt"));
  // "a" appends, "r+" reads and writes in place.
  ASSERT_NE(f = PzeWin32_OpenFile("data\\notes.txt", "ab"), nullptr);
  std::fputs(" more", f);
  std::fclose(f);
  ASSERT_NE(f = PzeWin32_OpenFile("data\\notes.txt", "r+b"), nullptr);
  EXPECT_EQ(ReadAll(f), "new more");
  std::fclose(f);
  EXPECT_EQ(PzeWin32_OpenFile("data\\missing.txt", "rb"), nullptr);
  EXPECT_EQ(PzeWin32_OpenFile("data\\notes.txt", "q"), nullptr);
}

TEST(FileFunctions, OpenFileFindsNoFileInAFifoADeviceOrADirectory) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo("GAME.DAT", 0600), 0);
  fs::create_directories("Folder");
  // A FIFO without a writer would hold fopen forever: the alarm ends the
  // test instead of leaving it hanging.
  alarm(20);
  for (const char* mode : {"rb", "r+b", "wb", "ab"}) {
    errno = 0;
    EXPECT_EQ(PzeWin32_OpenFile("game.dat", mode), nullptr) << mode;
    EXPECT_EQ(errno, ENOENT) << mode;
    EXPECT_EQ(PzeWin32_OpenFile("/dev/null", mode), nullptr) << mode;
  }
  EXPECT_EQ(PzeWin32_OpenFile("folder", "rb"), nullptr);
  EXPECT_EQ(PzeWin32_OpenFile("folder", "wb"), nullptr);
  alarm(0);
  EXPECT_TRUE(fs::is_fifo("GAME.DAT"));
  EXPECT_TRUE(fs::is_directory("Folder"));
}

TEST(FileFunctions, RenameRefusesAnExistingTarget) {
  ScratchDir dir;
  Touch("Saves/Slot1.sav", "one");
  Touch("Saves/Slot2.sav", "two");
  EXPECT_EQ(PzeWin32_Rename("saves\\slot1.SAV", "SAVES\\slot2.sav"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(PzeWin32_Rename("saves\\slot1.SAV", "saves\\Slot3.sav"), 0);
  EXPECT_TRUE(fs::exists("Saves/Slot3.sav"));
  EXPECT_FALSE(fs::exists("Saves/Slot1.sav"));
  // Only the letter case changes: allowed, and the new spelling is kept.
  EXPECT_EQ(PzeWin32_Rename("saves\\slot3.sav", "saves\\SLOT3.SAV"), 0);
  EXPECT_TRUE(fs::exists("Saves/SLOT3.SAV"));
  EXPECT_FALSE(fs::exists("Saves/Slot3.sav"));
  EXPECT_EQ(PzeWin32_Rename("saves\\missing", "saves\\x"), -1);
}

TEST(FileFunctions, CurrentDirectory) {
  ScratchDir dir;
  fs::create_directories("Inner");
  ASSERT_TRUE(SetCurrentDirectoryA("INNER"));
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  std::string cwd(needed, '\0');
  EXPECT_EQ(GetCurrentDirectoryA(needed, cwd.data()), needed - 1);
  cwd.resize(needed - 1);
  EXPECT_EQ(fs::path(cwd), fs::canonical(dir.path() / "Inner"));
  char tiny[2];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof tiny, tiny), needed);
  EXPECT_FALSE(SetCurrentDirectoryA("missing"));
  EXPECT_FALSE(SetCurrentDirectoryA(nullptr));
}

// A folder held open: Windows-style names inside it, its own path never read
// the Windows way, and its files found after it is renamed or another
// directory becomes current.
TEST(FolderFunctions, NamesInsideAFolderHeldOpen) {
  ScratchDir dir;
  Touch("game\\1/Data/Views/Hero.PZV", "hero");
  Touch("game\\1/top.txt", "top");
  fs::create_directories("elsewhere/Data/Views");
  Touch("plain.txt");
  std::string absolute;
  fs::current_path("game\\1");
  const int here = PzeWin32_OpenFolder("DATA", &absolute);
  ASSERT_GE(here, 0);
  EXPECT_EQ(absolute, (dir.path() / "game\\1/Data").string());
  fs::current_path(dir.path());
  fs::rename("game\\1", "moved\\2");
  fs::current_path("elsewhere");

  const struct {
    const char* name;
    const char* resolved;
    bool file;
  } kCases[] = {
      {"views\\HERO.pzv", "Views/Hero.PZV", true},
      {"\\Views\\Hero.PZV", "Views/Hero.PZV", true},  // a leading separator stays inside
      {"VIEWS", "Views", false},
      {"", ".", false},
      {"..\\TOP.TXT", "../top.txt", true},
      {"views\\none.pzv", "Views/none.pzv", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PzeWin32_ResolvePathIn(here, c.name), c.resolved);
    FILE* f = PzeWin32_OpenFileIn(here, c.name, "rb");
    EXPECT_EQ(f != nullptr, c.file);
    if (f) std::fclose(f);
  }
  FILE* f = PzeWin32_OpenFileIn(here, "views\\hero.pzv", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "hero");
  std::fclose(f);
  EXPECT_EQ(PzeWin32_GetFileAttributesIn(here, "views") & FILE_ATTRIBUTE_DIRECTORY,
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(PzeWin32_GetFileAttributesIn(here, "views\\none"), INVALID_FILE_ATTRIBUTES);
  PzeWin32_CloseFolder(here);

  fs::current_path(dir.path());
  EXPECT_EQ(PzeWin32_OpenFolder("plain.txt", nullptr), -1) << "a file is no folder";
  EXPECT_EQ(PzeWin32_OpenFolder("missing", nullptr), -1);
  EXPECT_EQ(PzeWin32_GetFileAttributesIn(-1, "x"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(PzeWin32_OpenFileIn(-1, "x", "rb"), nullptr);
  PzeWin32_CloseFolder(-1);
}

TEST(FileFunctions, OneFixedDriveC) {
  EXPECT_EQ(GetLogicalDrives(), 1u << 2);
  EXPECT_EQ(GetDriveTypeA("C:\\"), static_cast<UINT>(DRIVE_FIXED));
  EXPECT_EQ(GetDriveTypeA("c:"), static_cast<UINT>(DRIVE_FIXED));
  EXPECT_EQ(GetDriveTypeA(nullptr), static_cast<UINT>(DRIVE_FIXED));
  EXPECT_EQ(GetDriveTypeA("D:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
}

}  // namespace
