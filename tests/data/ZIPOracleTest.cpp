// Archives made by real tools, read by the packed-archive reader: Info-ZIP
// `zip -P` (encrypted, flag bit 3 with the check byte from the time), its
// zip64 local headers (`zip -fz`, and data read from standard input) and
// 7-Zip (stored, Deflate, real Deflate64, encrypted), also with every local
// header's signature patched to "TXMB".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/CZIPFile.h"
#include "data/Inflate.h"
#include "pzpack/ArchiveWriter.h"
#include "tests/data/DataTestSupport.h"

using namespace datatest;

namespace {

uint32_t Le32(const Bytes& b, size_t o) { return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | uint32_t{b[o + 3]} << 24; }
uint32_t Le16(const Bytes& b, size_t o) { return b[o] | b[o + 1] << 8; }

uint64_t Le64(const Bytes& b, size_t o) { return Le32(b, o) | uint64_t{Le32(b, o + 4)} << 32; }

// Writes "TXMB" over the signature of each local header the central
// directory lists (its place from the end record, or from the zip64 one), so
// that the patch does not rely on the local headers the reader is tested on.
Bytes PatchToTxmb(Bytes archive) {
  size_t end = archive.size() - 22;
  while (end > 0 && Le32(archive, end) != 0x06054B50) --end;
  uint64_t count = Le16(archive, end + 10), at = Le32(archive, end + 16);
  if (at == 0xFFFFFFFF) {
    size_t zip64End = end;
    while (zip64End > 0 && Le32(archive, zip64End) != 0x06064B50) --zip64End;
    count = Le64(archive, zip64End + 32);
    at = Le64(archive, zip64End + 48);
  }
  for (uint64_t i = 0; i < count; ++i) {
    EXPECT_EQ(Le32(archive, at), 0x02014B50u) << "central directory entry " << i;
    const uint32_t header = Le32(archive, at + 42);
    EXPECT_NE(header, 0xFFFFFFFFu) << "a local header offset in a zip64 field";
    std::memcpy(&archive[header], "TXMB", 4);
    at += 46 + Le16(archive, at + 28) + Le16(archive, at + 30) + Le16(archive, at + 32);
  }
  return archive;
}

// The sample files: text above 64 KiB, binary with repeats farther back
// than 32 KiB and longer than 258 bytes (Deflate64's distance codes 30/31
// and length symbol 285), an incompressible file and a tiny one.
std::map<std::string, Bytes> SampleFiles() {
  const Bytes noise = BinaryLike(45000, 99);
  Bytes far;
  for (int i = 0; i < 3; ++i) far.insert(far.end(), noise.begin(), noise.end());
  Bytes random(3000);
  uint32_t x = 5;
  for (uint8_t& b : random) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
  return {{"in/Text.txt", TextLike(200000)},
          {"in/sub/far.bin", far},
          {"in/random.bin", random},
          {"in/tiny.txt", ToBytes("tiny")}};
}

class ZIPOracleTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, data] : files_) WriteFile(name, data);
  }

  // Reads every sample (or the members given) through the reader and
  // compares; the reader has nothing to say on stderr.
  void ExpectAllMembers(const Bytes& archive, uint32_t signature, const std::string& password,
                        const std::map<std::string, Bytes>& members) {
    WriteFile("T.DAT", archive);
    CZIPFile zip("T.DAT");
    zip.SetSignature(signature);
    zip.SetPassword(password);
    testing::internal::CaptureStderr();
    for (const auto& [name, data] : members) {
      std::unique_ptr<CDataBin> s(zip.Open(name));
      EXPECT_NE(s, nullptr) << name;
      if (s) {
        EXPECT_EQ(ReadRest(*s), data) << name;
      }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }

  void ExpectReadsPlainAndPatched(const std::string& command, const std::string& password,
                                  std::map<std::string, Bytes> members = {}) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    if (members.empty()) members = files_;
    const Bytes archive = ReadFile("out.zip");
    ExpectAllMembers(archive, ZIP_LOCAL_HEADER_SIGNATURE, password, members);
    ExpectAllMembers(PatchToTxmb(archive), ZIP_TXMB_SIGNATURE, password, members);
  }

  ScratchDir dir_;
  std::map<std::string, Bytes> files_ = SampleFiles();
};

TEST_F(ZIPOracleTest, InfoZipEncryptedArchive) {
  if (!HaveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed (scripts/deps.sh installs it)";
  ExpectReadsPlainAndPatched("zip -q -r -P 'Pass word' out.zip in", "Pass word");
}

TEST_F(ZIPOracleTest, InfoZipStoredArchive) {
  if (!HaveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed (scripts/deps.sh installs it)";
  ExpectReadsPlainAndPatched("zip -q -r -0 out.zip in", "");
}

// Info-ZIP's zip64 local headers: both sizes 0xFFFFFFFF, the real ones in a
// zip64 extra field after its own ones (and, with the data descriptor that
// -P writes, 8-byte sizes there too).
TEST_F(ZIPOracleTest, InfoZipZip64Archives) {
  if (!HaveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed (scripts/deps.sh installs it)";
  for (const auto& [command, password] : std::vector<std::pair<std::string, std::string>>{
           {"zip -q -r -fz out.zip in", ""},
           {"zip -q -r -0 -fz out.zip in", ""},
           {"zip -q -r -fz -P 'Pass word' out.zip in", "Pass word"},
           {"zip -q -r -0 -fz -P 'Pass word' out.zip in", "Pass word"}}) {
    SCOPED_TRACE(command);
    std::remove("out.zip");
    ExpectReadsPlainAndPatched(command, password);
  }
}

// zip reading standard input cannot know the size first, so the member it
// names "-" gets a zip64 local header; the members added after it do not.
TEST_F(ZIPOracleTest, InfoZipReadingStandardInput) {
  if (!HaveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed (scripts/deps.sh installs it)";
  for (const auto& [options, password] : std::vector<std::pair<std::string, std::string>>{
           {"", ""}, {"-0", ""}, {"-P 'Pass word'", "Pass word"}}) {
    SCOPED_TRACE(options);
    std::remove("out.zip");
    std::map<std::string, Bytes> members = files_;
    members["-"] = files_["in/Text.txt"];
    ExpectReadsPlainAndPatched("zip -q " + options + " out.zip - <in/Text.txt && zip -q -r " + options + " out.zip in",
                               password, members);
  }
}

TEST_F(ZIPOracleTest, SevenZipMethods) {
  const std::string sevenZip = SevenZip();
  if (sevenZip.empty()) GTEST_SKIP() << "7-Zip is not installed (scripts/deps.sh installs package 7zip)";
  for (const char* method : {"Copy", "Deflate", "Deflate64"}) {
    SCOPED_TRACE(method);
    std::remove("out.zip");
    ExpectReadsPlainAndPatched(sevenZip + " a -bd -tzip -mm=" + method + " out.zip in >/dev/null", "");
  }
  // The Deflate64 stream of far.bin relies on what plain Deflate lacks
  // (distances beyond 32 KiB, lengths beyond 258): Inflate cannot read it.
  const Bytes archive = ReadFile("out.zip");
  WriteFile("T.DAT", archive);
  CZIPFile zip("T.DAT");
  for (const SZIPEntry& e : zip.GetEntries()) {
    if (e.name != "IN/SUB/FAR.BIN") continue;
    EXPECT_EQ(e.method, ZIP_METHOD_DEFLATE64);
    std::unique_ptr<CBuffer> raw(NewBuffer(Bytes(archive.begin() + e.dataOffset,
                                                 archive.begin() + e.dataOffset + e.compressedSize)));
    CBuffer out;
    const bool ok = Inflate(raw.get(), &out);
    EXPECT_FALSE(ok && ReadRest(out) == files_["in/sub/far.bin"]);
  }
}

TEST_F(ZIPOracleTest, SevenZipEncryptedDeflate64) {
  const std::string sevenZip = SevenZip();
  if (sevenZip.empty()) GTEST_SKIP() << "7-Zip is not installed (scripts/deps.sh installs package 7zip)";
  ExpectReadsPlainAndPatched(sevenZip + " a -bd -tzip -mm=Deflate64 -mx=9 -psecret out.zip in >/dev/null",
                             "secret");
  // The archive really uses Deflate64 (method 9).
  WriteFile("T.DAT", ReadFile("out.zip"));
  CZIPFile zip("T.DAT");
  bool any9 = false;
  for (const SZIPEntry& e : zip.GetEntries()) any9 = any9 || e.method == ZIP_METHOD_DEFLATE64;
  EXPECT_TRUE(any9);
}

TEST_F(ZIPOracleTest, ToolsReadWhatPzpackWrites) {
  if (!HaveTool("unzip")) GTEST_SKIP() << "unzip is not installed";
  pzpack::ArchiveWriter w;
  w.SetPassword("pw");
  pzpack::ArchiveMemberOptions encrypted;
  encrypted.encrypt = true;
  for (const auto& [name, data] : files_) w.Add(name, data, encrypted);
  WriteFile("mine.zip", w.Finish());
  std::filesystem::remove_all("in");
  ASSERT_EQ(std::system("unzip -q -P pw mine.zip"), 0);
  for (const auto& [name, data] : files_) EXPECT_EQ(ReadFile(name), data) << name;
}

}  // namespace
