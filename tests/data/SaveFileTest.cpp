// CSaveFile, the one way the engine saves a game's files: the target is
// fixed when the stream opens, it is replaced only by a complete file, and a
// failed or abandoned save leaves the previous file byte for byte and no
// temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "DataTestSupport.h"
#include "data/CSaveFile.h"

namespace {

namespace fs = std::filesystem;
using datatest::Bytes;
using datatest::ReadFile;
using datatest::WriteFile;

// Every temporary save file under the folder, at any depth.
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(".pze-save-", 0) == 0) found.push_back(entry.path().string());
  }
  return found;
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

bool Save(CSaveFile& file, const std::string& text) {
  return file.Write(text.data(), static_cast<uint32_t>(text.size())) == text.size() && file.Commit();
}

// Restores the umask a test changed.
class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : previous_(umask(mask)) {}
  ~UmaskScope() { umask(previous_); }

 private:
  mode_t previous_;
};

}  // namespace

// The current directory changes between open and commit: the file still goes
// where the path named it at the open.
TEST(SaveFile, GoesWhereItWasOpenedWhateverTheCurrentDirectory) {
  const struct {
    const char* path;
    const char* moveTo;  // the current directory between open and commit
    const char* saved;   // where the file must be, from the scratch folder
  } cases[] = {
      {"save.dat", "elsewhere", "save.dat"},
      {"sub/save.dat", "sub", "sub/save.dat"},
      {"SUB\\Save.DAT", "elsewhere", "sub/save.dat"},  // the existing file, found ignoring case
      {"sub/../top.dat", "sub", "top.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ScratchDir scratch;
    fs::create_directories("elsewhere");
    WriteFile("sub/save.dat", "old");
    {
      CSaveFile file(c.path);
      ASSERT_TRUE(file.IsOpen());
      fs::current_path(c.moveTo);
      EXPECT_TRUE(Save(file, "new"));
    }
    EXPECT_EQ(ReadFile(scratch.path() / c.saved), datatest::ToBytes("new"));
    EXPECT_TRUE(Temporaries(scratch.path()).empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path() / "elsewhere"), fs::directory_iterator()), 0);
  }
}

// The folder itself is renamed while the file is open: the save follows it.
TEST(SaveFile, FollowsItsFolderWhenTheFolderIsRenamed) {
  ScratchDir scratch;
  WriteFile("slot/save.dat", "old");
  CSaveFile file("slot/save.dat");
  ASSERT_TRUE(file.IsOpen());
  fs::rename("slot", "moved");
  EXPECT_TRUE(Save(file, "new"));
  EXPECT_EQ(ReadFile("moved/save.dat"), datatest::ToBytes("new"));
  EXPECT_FALSE(fs::exists("slot"));
  EXPECT_TRUE(Temporaries(scratch.path()).empty());
}

// The disk refuses bytes (a file-size limit): in one large write, in small
// writes the stream buffers until the commit, and at exactly the limit. A
// refused save fails and leaves the old file and no temporary file.
TEST(SaveFile, AFailedSaveKeepsTheOldFileByteForByte) {
  constexpr rlim_t kLimit = 1000;
  const Bytes old = datatest::BinaryLike(300);
  const struct {
    const char* name;
    size_t writes, size;  // that many writes of that many bytes
    bool saved;
  } cases[] = {
      {"one write beyond the limit", 1, 5000, false},
      {"buffered writes beyond the limit", 200, 10, false},
      {"writes up to the limit", 100, 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    WriteFile("save.dat", old);
    const std::string chunk(c.size, 'n');
    const int result = testsupport::InChildWithFileSizeLimit(kLimit, [&] {
      CSaveFile file("save.dat");
      if (!file.IsOpen()) return 1;
      for (size_t i = 0; i < c.writes; ++i) file.Write(chunk.data(), static_cast<uint32_t>(chunk.size()));
      return file.Commit() == c.saved ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    if (c.saved) {
      EXPECT_EQ(ReadFile("save.dat").size(), c.writes * c.size);
    } else {
      EXPECT_EQ(ReadFile("save.dat"), old);
    }
    EXPECT_TRUE(Temporaries(scratch.path()).empty());
  }
}

TEST(SaveFile, AStreamDeletedWithoutCommitIsDiscarded) {
  ScratchDir scratch;
  WriteFile("save.dat", "old");
  {
    CSaveFile file("save.dat");
    ASSERT_TRUE(file.IsOpen());
    file.Write("new data", 8);
    EXPECT_EQ(Temporaries(scratch.path()).size(), 1u);
  }
  EXPECT_EQ(ReadFile("save.dat"), datatest::ToBytes("old"));
  EXPECT_TRUE(Temporaries(scratch.path()).empty());
}

// A new file gets what the umask leaves of 0666; a replaced one keeps its
// permissions, without set-id bits. The temporary file is never more open
// than the file it becomes.
TEST(SaveFile, PermissionsOfTheSavedFile) {
  const struct {
    mode_t umask;
    int existing;  // the old file's mode, -1 for none
    mode_t saved;
  } cases[] = {
      {022, -1, 0644}, {077, -1, 0600}, {0, -1, 0666}, {0, 0600, 0600}, {022, 0640, 0640}, {022, 04755, 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << ", existing " << c.existing);
    ScratchDir scratch;
    UmaskScope mask(c.umask);
    if (c.existing >= 0) {
      WriteFile("save.dat", "old");
      ASSERT_EQ(chmod("save.dat", static_cast<mode_t>(c.existing)), 0);
    }
    CSaveFile file("save.dat");
    ASSERT_TRUE(file.IsOpen());
    const std::vector<std::string> temporaries = Temporaries(scratch.path());
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_EQ(ModeOf(temporaries[0]), c.saved);
    EXPECT_TRUE(Save(file, "new"));
    EXPECT_EQ(ModeOf("save.dat"), c.saved);
  }
}

TEST(SaveFile, TargetsThatCannotBeSavedOpenNothing) {
  ScratchDir scratch;
  fs::create_directories("dir");
  for (const char* path : {"", "dir", "dir/", "missing/save.dat", ".", "..", "dir/.."}) {
    CSaveFile file(path);
    EXPECT_FALSE(file.IsOpen()) << path;
    EXPECT_FALSE(file.Commit()) << path;
  }
  EXPECT_TRUE(Temporaries(scratch.path()).empty());
}

// Something else takes the target's name before the commit: the commit
// fails, removes its temporary file and leaves the other thing alone.
TEST(SaveFile, ACommitThatCannotRenameFailsCleanly) {
  ScratchDir scratch;
  CSaveFile file("save.dat");
  ASSERT_TRUE(file.IsOpen());
  fs::create_directories("save.dat/inside");
  EXPECT_FALSE(Save(file, "new"));
  EXPECT_TRUE(fs::is_directory("save.dat/inside"));
  EXPECT_TRUE(Temporaries(scratch.path()).empty());
}

// A stream knows when a save of the same file opened after it has already
// replaced the file: its folder however the path was spelled (letter case,
// backslashes, another current directory, a link to the folder, an absolute
// path), and its name. Another name, a folder of the same name elsewhere, a
// save that failed, one committed before the stream opened, and one opened
// before the stream do not count.
TEST(SaveFile, KnowsALaterSaveOfTheSameFile) {
  ScratchDir scratch;
  WriteFile("sub/save.dat", "old");
  fs::create_directories("sub/sub");
  fs::create_directory_symlink("sub", "link");
  const std::string absolute = (scratch.path() / "sub" / "save.dat").string();
  const struct {
    const char* newer;   // the path of the other save, committed after the stream opened
    const char* moveTo;  // the current directory for the other save
    bool same;
  } cases[] = {
      {"sub/save.dat", ".", true},
      {".\\SUB\\SAVE.dat", ".", true},
      {"save.dat", "sub", true},
      {"link/Save.DAT", ".", true},
      {absolute.c_str(), "sub/sub", true},
      {"sub/other.dat", ".", false},
      {"sub/save.dat", "sub", false},  // sub/sub/save.dat
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.newer) + " from " + c.moveTo);
    CSaveFile first("sub/save.dat");
    ASSERT_TRUE(first.IsOpen());
    fs::current_path(c.moveTo);
    {
      CSaveFile other(c.newer);
      ASSERT_TRUE(Save(other, "new"));
    }
    fs::current_path(scratch.path());
    EXPECT_EQ(first.LaterSaveCommitted(), c.same);
    CSaveFile later("sub/save.dat");
    EXPECT_FALSE(later.LaterSaveCommitted());
    EXPECT_TRUE(Save(first, "first"));
    EXPECT_FALSE(first.LaterSaveCommitted());  // a committed stream is closed
  }
  // A save of the file that fails, or that is dropped, is no newer save.
  CSaveFile first("sub/save.dat");
  {
    CSaveFile dropped("sub/save.dat");
    CSaveFile failing("sub/save.dat");
    ASSERT_TRUE(dropped.IsOpen() && failing.IsOpen());
    fs::remove("sub/save.dat");
    fs::create_directories("sub/save.dat/inside");
    EXPECT_FALSE(Save(failing, "new"));
  }
  EXPECT_FALSE(first.LaterSaveCommitted());
  EXPECT_TRUE(Temporaries(scratch.path()).size() == 1);  // first's own
  // A save opened before it, committed while it is open, is older.
  fs::remove_all("sub/save.dat");
  {
    CSaveFile older("sub/save.dat");
    CSaveFile newer("sub/save.dat");
    ASSERT_TRUE(older.IsOpen() && newer.IsOpen());
    ASSERT_TRUE(Save(older, "older"));
    EXPECT_FALSE(newer.LaterSaveCommitted());
    EXPECT_TRUE(first.LaterSaveCommitted());
  }
}
