// `pzpack archive`: a directory becomes a packed archive the engine reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/CDataBin.h"
#include "data/CZIPFile.h"
#include "pzpack/Commands.h"

namespace {

namespace fs = std::filesystem;

// Each test packs a scratch folder under the system temporary directory, named by process id,
// holding main.pzs at its top and views/hero.pzv (5000 bytes) one level down.
class ArchiveCommand : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("pze_pzpack_archive_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "in" / "views");
    Write("in/main.pzs", "function Init() {}");
    Write("in/views/hero.pzv", std::string(5000, 'v'));
    // Cleared in both SetUp and TearDown so that a password set in the shell or by an earlier test
    // can neither turn on encryption nor satisfy --encrypt here.
    unsetenv("PZE_ARCHIVE_PASSWORD");
  }
  void TearDown() override {
    fs::remove_all(root_);
    unsetenv("PZE_ARCHIVE_PASSWORD");
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
  std::string Path(const std::string& rel) const { return (root_ / rel).string(); }

  // Gives "<null>" for a member Open cannot find, so a failed lookup shows as a mismatch instead
  // of a crash; the string is cut to the count Read returns.
  std::string ReadMember(CZIPFile& zip, const std::string& name) {
    std::unique_ptr<CDataBin> s(zip.Open(name));
    if (!s) return "<null>";
    std::string out(s->GetSize(), '\0');
    out.resize(s->Read(out.data(), static_cast<uint32_t>(out.size())));
    return out;
  }

  fs::path root_;
};

TEST_F(ArchiveCommand, PacksTheDirectoryUnderTheGameSignature) {
  ASSERT_EQ(pzpack::RunArchiveCommand({Path("GAME.DAT"), Path("in")}), 0);
  std::ifstream f(Path("GAME.DAT"), std::ios::binary);
  char signature[4];
  f.read(signature, 4);
  EXPECT_EQ(std::string(signature, 4), "TXMB");

  // The reader must have the signature set before it opens what the default mode wrote; the nested
  // file is found under its upper-case, backslash-separated name.
  CZIPFile zip(Path("GAME.DAT"));
  zip.SetSignature(ZIP_TXMB_SIGNATURE);
  EXPECT_EQ(ReadMember(zip, "main.pzs"), "function Init() {}");
  EXPECT_EQ(ReadMember(zip, "VIEWS\\HERO.PZV"), std::string(5000, 'v'));
  for (const SZIPEntry& e : zip.GetEntries()) EXPECT_EQ(e.method, ZIP_METHOD_DEFLATE);
}

TEST_F(ArchiveCommand, StoresAndEncryptsUnderThePasswordFromTheEnvironment) {
  setenv("PZE_ARCHIVE_PASSWORD", "install secret", 1);
  // --zip writes a plain archive, which is read here without setting a signature.
  ASSERT_EQ(pzpack::RunArchiveCommand({"--zip", "--store", "--encrypt", Path("out.zip"), Path("in")}), 0);
  CZIPFile zip(Path("out.zip"));
  zip.SetPassword("install secret");
  EXPECT_EQ(ReadMember(zip, "main.pzs"), "function Init() {}");
  for (const SZIPEntry& e : zip.GetEntries()) {
    EXPECT_TRUE(e.encrypted);
    EXPECT_EQ(e.method, ZIP_METHOD_STORED);
  }
}

TEST_F(ArchiveCommand, RefusesWhatItCannotDo) {
  // Each call lacks one thing: a password for --encrypt, an existing input folder, the folder
  // argument, a level in range, a known option; none may leave x.dat behind.
  EXPECT_NE(pzpack::RunArchiveCommand({"--encrypt", Path("x.dat"), Path("in")}), 0);  // no password
  EXPECT_NE(pzpack::RunArchiveCommand({Path("x.dat"), Path("missing")}), 0);
  EXPECT_NE(pzpack::RunArchiveCommand({Path("x.dat")}), 0);
  EXPECT_NE(pzpack::RunArchiveCommand({"--level", "12", Path("x.dat"), Path("in")}), 0);
  EXPECT_NE(pzpack::RunArchiveCommand({"--bogus", Path("x.dat"), Path("in")}), 0);
  EXPECT_FALSE(fs::exists(root_ / "x.dat"));
}

}  // namespace
