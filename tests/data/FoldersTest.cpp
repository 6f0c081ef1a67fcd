// Folders and the data source: the local-first rule, member order, the
// empty-file difference between directories and loose files, and paths in
// the Windows form on a case-sensitive file system.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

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

// The archive is read again for each member: a change of the current
// directory after start-up must not lose it.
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
  EXPECT_EQ(GetCurrentDir(), std::filesystem::current_path().string());
}

TEST_F(FoldersTest, AbsolutePathsFromTheRootOrTheCurrentDirectory) {
  const std::string here = GetCurrentDir() + "\\";
  const struct {
    const char* path;
    std::string expected;
  } kCases[] = {
      {"/tmp/GAME.DAT", "/tmp/GAME.DAT"},
      {"\\tmp\\GAME.DAT", "\\tmp\\GAME.DAT"},
      {"C:\\GAME.DAT", "C:\\GAME.DAT"},
      {"c:/GAME.DAT", "c:/GAME.DAT"},
      {"C:", "C:"},
      {"GAME.DAT", here + "GAME.DAT"},
      {"sub\\GAME.DAT", here + "sub\\GAME.DAT"},
      {"C:GAME.DAT", here + "C:GAME.DAT"},  // no drive-relative paths: a name
  };
  for (const auto& c : kCases) EXPECT_EQ(AbsolutePath(c.path), c.expected) << c.path;
}

}  // namespace
