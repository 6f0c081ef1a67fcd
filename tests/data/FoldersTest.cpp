// Folders and the data source: the local-first rule, member order, the
// empty-file difference between directories and loose files, paths in the
// Windows form on a case-sensitive file system, and the files the data
// source keeps reading whatever becomes of the game's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "data/CCompoundFolder.h"
#include "data/CDirectory.h"
#include "data/CZIPFile.h"
#include "data/FileSystem.h"
#include "pzpack/ArchiveWriter.h"
#include "tests/data/DataTestSupport.h"

using namespace datatest;

namespace {

std::string Contents(CDataBin* stream) {
  std::unique_ptr<CDataBin> s(stream);
  if (!s) return "<null>";
  const Bytes b = ReadRest(*s);
  return std::string(b.begin(), b.end());
}

// The game's data source as start-up builds it: data directory, "Library",
// archive.
std::unique_ptr<CCompoundFolder> DataSource() {
  auto source = std::make_unique<CCompoundFolder>();
  source->AddFolder(new CDirectory("DATA"));
  source->AddFolder(new CDirectory("Library"));
  auto* zip = new CZIPFile("GAME.DAT");
  zip->SetSignature(ZIP_TXMB_SIGNATURE);
  source->AddFolder(zip);
  return source;
}

class FoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile("DATA/room.txt", "data room");
    WriteFile("DATA/only-data.txt", "from data");
    WriteFile("DATA/Views/Hero.pzv", "hero view");
    WriteFile("Library/room.txt", "library room");
    WriteFile("Library/lib.txt", "from library");
    pzpack::ArchiveWriter w(pzpack::kTxmbSignature);
    w.Add("room.txt", ToBytes("archive room"));
    w.Add("lib.txt", ToBytes("archive lib"));
    w.Add("zip-only.txt", ToBytes("from archive"));
    WriteFile("GAME.DAT", w.Finish());
  }
  ScratchDir dir_;
};

TEST_F(FoldersTest, MembersAreAskedInInsertionOrder) {
  auto source = DataSource();
  EXPECT_EQ(Contents(source->OpenFile("room.txt")), "data room");
  EXPECT_EQ(Contents(source->OpenFile("lib.txt")), "from library");
  EXPECT_EQ(Contents(source->OpenFile("zip-only.txt")), "from archive");
  EXPECT_EQ(source->OpenFile("nowhere.txt"), nullptr);
  EXPECT_TRUE(source->Exists("zip-only.txt"));
  EXPECT_TRUE(source->Exists("only-data.txt"));
  EXPECT_FALSE(source->Exists("nowhere.txt"));
}

TEST_F(FoldersTest, NonEmptyLooseFileWinsWhileEmptyOneIsSkipped) {
  auto source = DataSource();
  WriteFile("zip-only.txt", "loose copy");
  WriteFile("room.txt", "");
  std::string resolved;
  EXPECT_EQ(Contents(source->OpenFile("zip-only.txt", &resolved)), "loose copy");
  EXPECT_EQ(resolved, "zip-only.txt");
  EXPECT_EQ(Contents(source->OpenFile("room.txt", &resolved)), "data room");
  EXPECT_EQ(resolved, source->GetName() + "room.txt");
  // The compound folder's own Open ignores loose files.
  EXPECT_EQ(Contents(source->Open("zip-only.txt")), "from archive");
}

TEST_F(FoldersTest, WithLocalFirstClearTheLooseFileIsTheFallback) {
  auto source = DataSource();
  source->SetLocalFirst(false);
  WriteFile("room.txt", "loose room");
  WriteFile("loose-only.txt", "loose only");
  std::string resolved = "untouched";
  EXPECT_EQ(Contents(source->OpenFile("room.txt")), "data room");
  EXPECT_EQ(Contents(source->OpenFile("loose-only.txt", &resolved)), "loose only");
  EXPECT_EQ(resolved, "loose-only.txt");
  EXPECT_EQ(source->OpenFile("nowhere.txt", &resolved), nullptr);
  EXPECT_EQ(resolved, "nowhere.txt");
}

TEST_F(FoldersTest, DirectoryAcceptsEmptyFilesTheLooseFileBaseDoesNot) {
  WriteFile("DATA/empty.txt", "");
  WriteFile("empty-loose.txt", "");
  CDirectory data("DATA");
  std::unique_ptr<CDataBin> empty(data.Open("empty.txt"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetSize(), 0u);
  CCompoundFolder nothing;
  EXPECT_EQ(nothing.OpenFile("empty-loose.txt"), nullptr);
  EXPECT_EQ(data.Open("missing.txt"), nullptr);
}

TEST_F(FoldersTest, DirectoryPathsInWindowsFormAnyCase) {
  CDirectory data("data");
  EXPECT_EQ(data.GetName(), "[DIR:" + std::filesystem::canonical(dir_.path() / "DATA").string() + "]");
  EXPECT_EQ(Contents(data.Open("views\\HERO.PZV")), "hero view");
  EXPECT_TRUE(data.Exists("VIEWS"));  // a sub-directory counts
  EXPECT_TRUE(data.Exists("Views\\hero.pzv"));
  EXPECT_FALSE(data.Exists("views\\villain.pzv"));
  // A directory is no file to open.
  EXPECT_EQ(data.Open("views"), nullptr);
}

TEST_F(FoldersTest, DirectoryThatCannotBeEnteredDoesNotServeTheCurrentOne) {
  WriteFile("loose.txt", "in the current directory");
  CDirectory missing("MISSING");
  EXPECT_FALSE(missing.Exists("loose.txt"));
  EXPECT_EQ(missing.Open("loose.txt"), nullptr);
  EXPECT_EQ(std::filesystem::current_path(), dir_.path());
}

TEST_F(FoldersTest, CompoundFolderIgnoresNullAndOwnsItsMembers) {
  CCompoundFolder source;
  source.AddFolder(nullptr);
  EXPECT_FALSE(source.Exists("room.txt"));
  EXPECT_EQ(source.Open("room.txt"), nullptr);
  source.AddFolder(new CDirectory("DATA"));
  EXPECT_TRUE(source.Exists("room.txt"));
  EXPECT_EQ(source.GetName().rfind("[CF:", 0), 0u);
}

// Finds is the existence test of the game's resources: it must answer true
// exactly when OpenFile gives a stream, with the flag set or clear.
TEST_F(FoldersTest, FindsExactlyWhatOpenFileOpens) {
  WriteFile("loose-only.txt", "loose");
  WriteFile("Loose/Inner.txt", "loose in a folder");
  WriteFile("empty-loose.txt", "");
  WriteFile("room.txt", "");  // empty over DATA's
  WriteFile("DATA/empty.txt", "");
  WriteFile("Library/Sub/deep.txt", "deep");
  std::filesystem::create_directories("DATA/dir.txt");
  const struct {
    const char* path;
    bool found;
  } cases[] = {
      {"loose-only.txt", true},      {"LOOSE-ONLY.TXT", true},       {"loose\\INNER.txt", true},
      {"DATA\\..\\loose-only.txt", true}, {"empty-loose.txt", false}, {"room.txt", true},
      {"empty.txt", true},           {"only-data.txt", true},        {"views/hero.PZV", true},
      {"sub\\DEEP.txt", true},       {"zip-only.txt", true},         {"ZIP-ONLY.TXT", true},
      {"dir.txt", false},            {"Views", false},               {"nowhere.txt", false},
      {"", false},
  };
  for (const bool localFirst : {true, false}) {
    auto source = DataSource();
    source->SetLocalFirst(localFirst);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.path) + (localFirst ? ", local first" : ", loose files last"));
      std::unique_ptr<CDataBin> opened(source->OpenFile(c.path));
      EXPECT_EQ(opened != nullptr, c.found);
      EXPECT_EQ(source->Finds(c.path), c.found);
    }
  }
  EXPECT_TRUE(CDirectory("DATA").Exists("dir.txt")) << "Exists still counts a directory";
  EXPECT_FALSE(CDirectory("DATA").HasFile("dir.txt"));
}

// The archive's file is opened when the archive is made: a change of the
// current directory after start-up must not lose it.
TEST_F(FoldersTest, AnArchiveNamedRelativelyOutlivesAChangeOfDirectory) {
  auto source = DataSource();
  CZIPFile zip("GAME.DAT");
  zip.SetSignature(ZIP_TXMB_SIGNATURE);
  std::filesystem::create_directories("elsewhere");
  std::filesystem::current_path("elsewhere");
  EXPECT_TRUE(zip.Exists("lib.txt")) << "scanned only now";
  EXPECT_EQ(Contents(zip.Open("lib.txt")), "archive lib");
  EXPECT_EQ(zip.GetName(), "[ZIP:GAME.DAT]") << "still named as given";
  EXPECT_TRUE(source->Finds("zip-only.txt"));
  EXPECT_EQ(Contents(source->OpenFile("zip-only.txt")), "from archive");
  EXPECT_EQ(Contents(source->OpenFile("only-data.txt")), "from data");
  std::filesystem::current_path(dir_.path());
}

TEST_F(FoldersTest, ExistenceTests) {
  EXPECT_TRUE(FileExists("DATA"));
  EXPECT_TRUE(FileExists("data\\room.TXT"));
  EXPECT_FALSE(FileExists("DATA\\none"));
  EXPECT_TRUE(DirectoryExists("data"));
  EXPECT_FALSE(DirectoryExists("GAME.DAT"));
  EXPECT_FALSE(DirectoryExists("nothing"));
}

// What becomes of the game's folder after the data source was built.
enum class FolderChange { None, Renamed, Elsewhere, RenamedAndElsewhere };

struct GameFolderCase {
  const char* test;
  const char* folder;
  FolderChange change;
};

void PrintTo(const GameFolderCase& c, std::ostream* os) { *os << c.test << " in " << c.folder; }

// The game's folder (a plain name, or one with a backslash, as a Linux name
// may hold) with a data directory, "Library" and an archive of a stored and
// a deflated member; beside it "elsewhere", whose data directory and archive
// have the same names with other contents.
class GameFolderTest : public testing::TestWithParam<GameFolderCase> {
 protected:
  void SetUp() override {
    WriteFile(game_ / "DATA/data.txt", "from data");
    WriteFile(game_ / "Library/lib.txt", "from library");
    WriteFile(game_ / "GAME.DAT", Archive("stored member"));
    WriteFile(dir_.path() / "elsewhere/DATA/data.txt", "decoy data");
    WriteFile(dir_.path() / "elsewhere/Library/lib.txt", "decoy library");
    WriteFile(dir_.path() / "elsewhere/GAME.DAT", Archive("decoy member!"));
    std::filesystem::current_path(game_);
  }

  static Bytes Archive(const std::string& stored) {
    pzpack::ArchiveWriter w(pzpack::kTxmbSignature);
    pzpack::ArchiveMemberOptions store;
    store.method = 0;
    w.Add("stored.txt", ToBytes(stored), store);
    w.Add("deflated.txt", stored == "stored member" ? TextLike(5000) : TextLike(5000, 99));
    return w.Finish();
  }

  // Every file of the data source: its contents, and that Finds agrees.
  void ExpectTheGamesFiles(CFileFolder& source) {
    const std::string text = [] {
      const Bytes b = TextLike(5000);
      return std::string(b.begin(), b.end());
    }();
    const struct {
      const char* name;
      std::string contents;
    } files[] = {{"data.txt", "from data"}, {"lib.txt", "from library"},
                 {"stored.txt", "stored member"}, {"deflated.txt", text}};
    for (const auto& f : files) {
      EXPECT_EQ(Contents(source.OpenFile(f.name)), f.contents) << f.name;
      EXPECT_TRUE(source.Finds(f.name)) << f.name;
    }
  }

  ScratchDir dir_;
  const std::filesystem::path game_ = dir_.path() / GetParam().folder;
};

// Building the data source leaves the current directory where it was, and
// the data source reads the files it found at start: neither the folder's
// name, nor a rename of the folder, nor another current directory changes
// which file is read.
TEST_P(GameFolderTest, TheDataSourceReadsTheFilesItFoundAtStart) {
  auto source = DataSource();
  EXPECT_EQ(std::filesystem::current_path(), game_);
  std::unique_ptr<CDataBin> openedBefore(source->OpenFile("stored.txt"));
  ASSERT_NE(openedBefore, nullptr);

  const FolderChange change = GetParam().change;
  if (change == FolderChange::Renamed || change == FolderChange::RenamedAndElsewhere) {
    std::filesystem::rename(game_, game_.string() + "x");
    EXPECT_EQ(std::filesystem::current_path().string(), game_.string() + "x");
  }
  if (change == FolderChange::Elsewhere || change == FolderChange::RenamedAndElsewhere) {
    std::filesystem::current_path(dir_.path() / "elsewhere");
  }
  ExpectTheGamesFiles(*source);
  EXPECT_EQ(Contents(openedBefore.release()), "stored member");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, GameFolderTest,
    testing::Values(GameFolderCase{"renamed", "game", FolderChange::Renamed},
                    GameFolderCase{"elsewhere", "game", FolderChange::Elsewhere},
                    GameFolderCase{"renamed_and_elsewhere", "game", FolderChange::RenamedAndElsewhere},
                    GameFolderCase{"backslash", "game\\1", FolderChange::None},
                    GameFolderCase{"backslash_renamed", "game\\1", FolderChange::Renamed},
                    GameFolderCase{"backslash_elsewhere", "game\\1", FolderChange::Elsewhere}),
    [](const testing::TestParamInfo<GameFolderCase>& info) { return std::string(info.param.test); });

// A member's stream shares the archive's open file: it may outlive the
// archive and the whole data source.
TEST_F(FoldersTest, MemberStreamsOutliveTheirArchive) {
  pzpack::ArchiveWriter w(pzpack::kTxmbSignature);
  w.SetPassword("pw");
  pzpack::ArchiveMemberOptions store;
  store.method = 0;
  w.Add("stored.txt", ToBytes("stored bytes"), store);
  pzpack::ArchiveMemberOptions secret = store;
  secret.encrypt = true;
  w.Add("secret.txt", ToBytes("secret bytes"), secret);
  WriteFile("OTHER.DAT", w.Finish());
  auto* zip = new CZIPFile("OTHER.DAT");
  zip->SetSignature(ZIP_TXMB_SIGNATURE);
  zip->SetPassword("pw");
  CCompoundFolder* source = new CCompoundFolder;
  source->AddFolder(zip);
  std::unique_ptr<CDataBin> stored(source->Open("stored.txt")), encrypted(source->Open("secret.txt"));
  ASSERT_TRUE(stored && encrypted);
  delete source;
  EXPECT_EQ(Contents(stored.release()), "stored bytes");
  EXPECT_EQ(Contents(encrypted.release()), "secret bytes");
}

// However many stored members are open, the archive's file is open once.
TEST_F(FoldersTest, OpenMembersShareOneFileOfTheArchive) {
  auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  pzpack::ArchiveWriter w;
  pzpack::ArchiveMemberOptions store;
  store.method = 0;
  w.Add("a.txt", ToBytes("first"), store);
  w.Add("b.txt", ToBytes("second"), store);
  WriteFile("STORED.DAT", w.Finish());
  CZIPFile zip("STORED.DAT");
  ASSERT_TRUE(zip.Exists("a.txt"));
  const auto before = openFiles();
  std::vector<std::unique_ptr<CDataBin>> members;
  for (int i = 0; i < 200; ++i) members.emplace_back(zip.Open(i % 2 ? "b.txt" : "a.txt"));
  EXPECT_LE(openFiles(), before);
  for (size_t i = 0; i < members.size(); ++i) EXPECT_EQ(Contents(members[i].release()), i % 2 ? "second" : "first");
}

}  // namespace
