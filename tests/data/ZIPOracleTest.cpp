// Archives made by real tools, read by the packed-archive reader: Info-ZIP
// `zip -P` (encrypted, flag bit 3 with the check byte from the time) and
// 7-Zip (stored, Deflate, real Deflate64, encrypted), also with every local
// header's signature patched to "TXMB".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "data/CZIPFile.h"
#include "data/Inflate.h"
#include "pzpack/ArchiveWriter.h"
#include "tests/data/DataTestSupport.h"

using namespace datatest;

namespace {

bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string SevenZip() {
  for (const char* name : {"7zz", "7z", "7za"}) {
    if (HaveTool(name)) return name;
  }
  return std::string();
}

uint32_t Le32(const Bytes& b, size_t o) { return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | uint32_t{b[o + 3]} << 24; }
uint32_t Le16(const Bytes& b, size_t o) { return b[o] | b[o + 1] << 8; }

// Walks the local headers as the reader does and writes "TXMB" over each
// signature (data bytes that happen to look like a signature stay).
Bytes PatchToTxmb(Bytes archive) {
  size_t o = 0;
  while (o + 30 <= archive.size() && Le32(archive, o) == 0x04034B50) {
    std::memcpy(&archive[o], "TXMB", 4);
    o += 30 + Le16(archive, o + 26) + Le16(archive, o + 28) + Le32(archive, o + 18) +
         ((Le16(archive, o + 6) & 8) ? 16 : 0);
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

  // Reads every sample through the reader and compares.
  void ExpectAllMembers(const Bytes& archive, uint32_t signature, const std::string& password) {
    WriteFile("T.DAT", archive);
    CZIPFile zip("T.DAT");
    zip.SetSignature(signature);
    zip.SetPassword(password);
    for (const auto& [name, data] : files_) {
      std::unique_ptr<CDataBin> s(zip.Open(name));
      ASSERT_NE(s, nullptr) << name;
      EXPECT_EQ(ReadRest(*s), data) << name;
    }
  }

  void ExpectReadsPlainAndPatched(const std::string& command, const std::string& password) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Bytes archive = ReadFile("out.zip");
    ExpectAllMembers(archive, ZIP_LOCAL_HEADER_SIGNATURE, password);
    ExpectAllMembers(PatchToTxmb(archive), ZIP_TXMB_SIGNATURE, password);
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
