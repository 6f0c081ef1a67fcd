// The packed-archive reader on archives built in memory by pzpack's writer:
// the scan (methods, flag bit 3, signatures, truncation, duplicates), member
// opening with and without the cipher, and the size checks on outside data.
#include <gtest/gtest.h>
#include <win32/pze_testhooks.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "data/CZIPFile.h"
#include "pzpack/ArchiveWriter.h"
#include "tests/data/DataTestSupport.h"

using namespace datatest;
using pzpack::ArchiveMemberOptions;
using pzpack::ArchiveWriter;

namespace {

Bytes Read(CZIPFile& zip, const std::string& name) {
  std::unique_ptr<CDataBin> s(zip.Open(name));
  if (!s) return ToBytes("<null>");
  EXPECT_EQ(s->Tell(), 0u);
  return ReadRest(*s);
}

ArchiveMemberOptions Stored() {
  ArchiveMemberOptions o;
  o.method = 0;
  return o;
}

ArchiveMemberOptions Encrypted(uint16_t method = 8) {
  ArchiveMemberOptions o;
  o.method = method;
  o.encrypt = true;
  return o;
}

// Deflate64 with symbol 285 (16 extra bits): "ab" then 65536 bytes copied
// from distance 2.
Bytes Deflate64Member() {
  BitWriter w;
  w.Bits(1, 1);
  w.Bits(1, 2);
  w.FixedSymbol('a');
  w.FixedSymbol('b');
  w.FixedSymbol(285);
  w.Bits(65533, 16);
  w.FixedDistance(1);
  w.FixedSymbol(256);
  return w.Data();
}

class ZIPFileTest : public testing::Test {
 protected:
  // Writes the archive as GAME.DAT in the scratch directory and opens it.
  CZIPFile& Load(const Bytes& archive, uint32_t signature = pzpack::kTxmbSignature,
                 const std::string& password = "") {
    WriteFile("GAME.DAT", archive);
    zip_ = std::make_unique<CZIPFile>("GAME.DAT");
    zip_->SetSignature(signature);
    zip_->SetPassword(password);
    return *zip_;
  }

  ScratchDir dir_;
  std::unique_ptr<CZIPFile> zip_;
};

TEST_F(ZIPFileTest, ReadsStoredDeflateAndDeflate64AndSkipsOtherMethods) {
  const Bytes text = TextLike(100000);
  ArchiveWriter w(pzpack::kTxmbSignature);
  w.Add("stored.txt", ToBytes("plain bytes"), Stored());
  w.Add("deflate.txt", text);
  w.AddRaw("deflate64.bin", Deflate64Member(), 9, 65538, 0);
  w.AddRaw("method12.bin", ToBytes("BZh91AY&SY junk"), 12, 99, 0);
  w.Add("after.txt", ToBytes("still here"), Stored());
  CZIPFile& zip = Load(w.Finish());

  EXPECT_EQ(Read(zip, "stored.txt"), ToBytes("plain bytes"));
  EXPECT_EQ(Read(zip, "deflate.txt"), text);
  Bytes expected64 = ToBytes("ab");
  while (expected64.size() < 65538) expected64.push_back(expected64[expected64.size() - 2]);
  EXPECT_EQ(Read(zip, "deflate64.bin"), expected64);
  EXPECT_FALSE(zip.Exists("method12.bin"));
  EXPECT_EQ(zip.Open("method12.bin"), nullptr);
  EXPECT_EQ(Read(zip, "after.txt"), ToBytes("still here"));
  EXPECT_EQ(zip.GetEntries().size(), 4u);
  EXPECT_EQ(zip.GetName(), "[ZIP:GAME.DAT]");
}

TEST_F(ZIPFileTest, NamesIgnoreLetterCaseAndSlashKind) {
  ArchiveWriter w;
  w.Add("DATA\\ROOM1.TXT", ToBytes("room"), Stored());
  CZIPFile& zip = Load(w.Finish(false));
  EXPECT_TRUE(zip.Exists("data/room1.txt"));
  EXPECT_TRUE(zip.Exists("Data\\Room1.txt"));
  EXPECT_FALSE(zip.Exists("data/room1.tx"));
  EXPECT_EQ(Read(zip, "data/room1.txt"), ToBytes("room"));
  EXPECT_EQ(CZIPFile::NormaliseName("a\\b/c\xE9.x"), "A/B/C\xE9.X");
}

TEST_F(ZIPFileTest, BothSignaturesMayMixInOneArchive) {
  ArchiveWriter w(pzpack::kZipLocalSignature);
  for (int i = 0; i < 4; ++i) w.Add("m" + std::to_string(i), ToBytes("member " + std::to_string(i)), Stored());
  Bytes archive = w.Finish();
  // Every other local header gets "TXMB".
  int seen = 0;
  for (size_t i = 0; i + 4 <= archive.size(); ++i) {
    if (std::memcmp(&archive[i], "PK\3\4", 4) == 0 && seen++ % 2 == 1) std::memcpy(&archive[i], "TXMB", 4);
  }
  CZIPFile& zip = Load(archive);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Read(zip, "m" + std::to_string(i)), ToBytes("member " + std::to_string(i)));

  // Without the second signature the first TXMB header kills the archive,
  // the members before it included.
  PzeWin32_ScopedDebugCapture debug;
  CZIPFile& plain = Load(archive, pzpack::kZipLocalSignature);
  EXPECT_FALSE(plain.Exists("m0"));
  EXPECT_EQ(plain.Open("m0"), nullptr);
  EXPECT_NE(debug.output.find("Unknown format"), std::string::npos);
}

TEST_F(ZIPFileTest, DataDescriptorWithRealSizesIsSkipped) {
  ArchiveMemberOptions o;
  o.dataDescriptor = true;
  o.modificationTime = 0xA7C3;
  ArchiveWriter w;
  w.SetPassword("pw");
  w.Add("first", ToBytes("one"), o);
  ArchiveMemberOptions e = Encrypted();
  e.dataDescriptor = true;
  e.modificationTime = 0x5E21;  // the check byte is 0x5E
  w.Add("second", ToBytes("two"), e);
  w.Add("third", ToBytes("three"), Stored());
  CZIPFile& zip = Load(w.Finish(), pzpack::kTxmbSignature, "pw");
  EXPECT_EQ(Read(zip, "first"), ToBytes("one"));
  EXPECT_EQ(Read(zip, "second"), ToBytes("two"));
  EXPECT_EQ(zip.GetEntries()[1].checkByte, 0x5Eu);
  EXPECT_EQ(Read(zip, "third"), ToBytes("three"));
}

TEST_F(ZIPFileTest, StreamedMemberWithZeroSizesKillsTheArchive) {
  ArchiveMemberOptions o;
  o.dataDescriptor = true;
  o.zeroSizesInHeader = true;
  ArchiveWriter w;
  w.Add("before", ToBytes("ok"), Stored());
  w.Add("streamed", ToBytes("data"), o);
  CZIPFile& zip = Load(w.Finish());
  EXPECT_FALSE(zip.Exists("before"));
  EXPECT_TRUE(zip.GetEntries().size() >= 1);  // found before the bad header, yet unusable
  EXPECT_EQ(zip.Open("before"), nullptr);
}

// A truncated archive keeps the members before the cut and the one it cuts,
// and its scan says once that it ends inside a header or a member: what
// would have followed is missing.
TEST_F(ZIPFileTest, TruncatedArchivesKeepTheMembersBeforeTheCutAndCutTheLastOne) {
  ArchiveWriter w;
  w.Add("a", ToBytes("first member"), Stored());
  w.Add("b", TextLike(4000));
  w.Add("c", ToBytes("third"), Stored());
  const Bytes whole = w.Finish(false);
  const size_t endOfA = 30 + 1 + 12;
  const size_t endOfB = whole.size() - (30 + 1 + 5);
  const std::string inMember = "Archive GAME.DAT is cut short: it ends inside its member ";
  const std::string inHeader = "Archive GAME.DAT is cut short: it ends inside the header at byte ";

  struct Cut {
    size_t length;
    std::vector<std::string> present, absent;
    std::string line;
  };
  for (const Cut& cut : {Cut{whole.size(), {"a", "b", "c"}, {}, ""},  // no central directory
                         Cut{endOfB + 30, {"a", "b"}, {"c"}, inHeader + std::to_string(endOfB) +
                                                                 "; any members from there on are missing\n"},  // c's name
                         Cut{endOfB + 10, {"a", "b"}, {"c"}, inHeader + std::to_string(endOfB) +
                                                                 "; any members from there on are missing\n"},  // c's header
                         // Three bytes cannot be told from padding.
                         Cut{endOfB + 3, {"a", "b"}, {"c"}, ""},
                         Cut{endOfB - 1, {"a", "b"}, {"c"}, inMember + "[B] at byte " + std::to_string(endOfA) +
                                                                "; any members after it are missing\n"},  // b's data
                         Cut{endOfA + 29, {"a"}, {"b", "c"}, inHeader + std::to_string(endOfA) +
                                                                 "; any members from there on are missing\n"},  // b's header
                         Cut{endOfA - 5, {"a"}, {"b", "c"}, inMember + "[A] at byte 0; any members after it are missing\n"}}) {
    testing::internal::CaptureStderr();
    CZIPFile& zip = Load(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut.length)));
    for (const std::string& n : cut.present) EXPECT_TRUE(zip.Exists(n)) << n << " at cut " << cut.length;
    for (const std::string& n : cut.absent) {
      EXPECT_FALSE(zip.Exists(n)) << n << " at cut " << cut.length;
      EXPECT_EQ(zip.Open(n), nullptr);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), cut.line) << "at cut " << cut.length;
  }
  // A stored member gives what is left of it; a Deflate member whose data
  // end too soon does not inflate.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Read(Load(Bytes(whole.begin(), whole.begin() + static_cast<long>(endOfA - 5))), "a"), ToBytes("first m"));
  EXPECT_EQ(Read(Load(Bytes(whole.begin(), whole.begin() + static_cast<long>(endOfB - 1))), "b"), ToBytes("<null>"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Archive member [A] in GAME.DAT: cut: the archive ends 7 bytes into its 12 bytes of data\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("Archive member [B] in GAME.DAT: cannot be read: the archive ends inside its compressed data\n"),
            std::string::npos)
      << err;
}

// The archive's file cut short in place while the game runs, after the
// scan: each member is measured against the file as it is when opened, and
// says so as a member of an archive cut before the scan does. A stored one
// gives its bytes up to the cut, one wholly past the end gives none, and a
// Deflate one does not inflate. An encrypted member cut inside its 12-byte
// cipher header, or wholly past the cut, is cut too: no check byte is there
// to blame the password.
TEST_F(ZIPFileTest, AnArchiveCutShortAfterTheScanIsMeasuredWhenAMemberIsOpened) {
  const Bytes big = TextLike(3000, 7);
  const Bytes text = TextLike(4000, 8);
  const Bytes tail = ToBytes("the tail");
  constexpr size_t kDataOfBig = 30 + 3;
  struct Case {
    bool encrypted;
    size_t cutIntoBig;  // bytes of big's data (cipher header included) left
  };
  for (const Case& c : {Case{false, 1000}, Case{false, 0}, Case{true, 1012}, Case{true, 12}, Case{true, 5},
                        Case{true, 0}}) {
    SCOPED_TRACE(testing::Message() << (c.encrypted ? "encrypted" : "plain") << ", cut " << c.cutIntoBig
                                    << " bytes into big");
    const size_t header = c.encrypted ? 12 : 0;
    ArchiveWriter w;
    w.SetPassword("pw");
    w.Add("big", big, c.encrypted ? Encrypted(0) : Stored());
    w.Add("text", text, c.encrypted ? Encrypted(8) : ArchiveMemberOptions());
    w.Add("tail", tail, c.encrypted ? Encrypted(0) : Stored());
    CZIPFile& zip = Load(w.Finish(), pzpack::kTxmbSignature, "pw");
    EXPECT_EQ(Read(zip, "big"), big);
    EXPECT_EQ(Read(zip, "text"), text);
    EXPECT_EQ(Read(zip, "tail"), tail);

    std::filesystem::resize_file("GAME.DAT", kDataOfBig + c.cutIntoBig);
    testing::internal::CaptureStderr();
    const size_t left = c.cutIntoBig > header ? c.cutIntoBig - header : 0;
    EXPECT_EQ(Read(zip, "big"), Bytes(big.begin(), big.begin() + static_cast<long>(left)));
    EXPECT_EQ(Read(zip, "text"), ToBytes("<null>"));
    EXPECT_EQ(Read(zip, "tail"), Bytes());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Archive member [BIG] in GAME.DAT: cut: the archive ends " + std::to_string(c.cutIntoBig) +
                  " bytes into its " + std::to_string(3000 + header) + " bytes of data\n"
                  "Archive member [TEXT] in GAME.DAT: cannot be read: the archive ends inside its compressed data\n"
                  "Archive member [TAIL] in GAME.DAT: cut: the archive ends 0 bytes into its " +
                  std::to_string(8 + header) + " bytes of data\n");
  }
}

// Another archive of the same layout written over the archive in place
// after the scan (cp does so: the same file, cut and written again), or
// one with a member more at its end: a member opened after the change
// gives the new archive's bytes, though the old one's lay in the shared
// file's buffer (the member before it was just read).
TEST_F(ZIPFileTest, AMemberOpenedAfterTheArchiveIsWrittenOverInPlaceGivesTheNewBytes) {
  const auto version = [](const std::string& name, bool memberMore) {
    ArchiveWriter w;
    w.Add("main.pzs", ToBytes("function Init() {}\n"), Stored());
    w.Add("m1.txt", ToBytes("version " + name), Stored());
    w.Add("m2.txt", ToBytes("version " + name), Stored());
    if (memberMore) w.Add("m3.txt", TextLike(5000), Stored());
    return w.Finish();
  };
  for (const bool memberMore : {false, true}) {
    SCOPED_TRACE(memberMore ? "with a member more" : "of the same size");
    CZIPFile& zip = Load(version("ONE", false));
    MakeAnHourOld("GAME.DAT");
    EXPECT_EQ(Read(zip, "m1.txt"), ToBytes("version ONE"));
    WriteFile("GAME.DAT", version("TWO", memberMore));
    EXPECT_EQ(Read(zip, "m2.txt"), ToBytes("version TWO"));
    EXPECT_EQ(Read(zip, "m1.txt"), ToBytes("version TWO"));
  }
}

TEST_F(ZIPFileTest, UnknownSignatureAtTheStartOrAfterTheMembers) {
  ArchiveWriter w;
  w.Add("a", ToBytes("x"), Stored());
  Bytes junkAfter = w.Finish(false);
  const Bytes junk = ToBytes("this is not a header at all, longer than thirty bytes");
  junkAfter.insert(junkAfter.end(), junk.begin(), junk.end());
  EXPECT_FALSE(Load(junkAfter).Exists("a"));
  EXPECT_FALSE(Load(junk).Exists("a"));
  // Zeros are no header either; fewer than 30 bytes at the end are no header
  // at all and end the scan normally.
  Bytes zerosAfter = w.Finish(false);
  zerosAfter.resize(zerosAfter.size() + 29, 0);
  EXPECT_TRUE(Load(zerosAfter).Exists("a"));
  zerosAfter.resize(zerosAfter.size() + 1, 0);
  EXPECT_FALSE(Load(zerosAfter).Exists("a"));
}

TEST_F(ZIPFileTest, FirstOfDuplicateNamesWins) {
  ArchiveWriter w;
  w.Add("dup.txt", ToBytes("first"), Stored());
  w.Add("DUP.TXT", ToBytes("second"));
  CZIPFile& zip = Load(w.Finish());
  EXPECT_EQ(Read(zip, "dup.txt"), ToBytes("first"));
  EXPECT_EQ(zip.GetEntries().size(), 2u);
}

TEST_F(ZIPFileTest, EncryptedMembersNeedTheRightPassword) {
  const Bytes text = TextLike(30000);
  ArchiveWriter w(pzpack::kTxmbSignature);
  w.SetPassword("archive password");
  w.Add("deflated", text, Encrypted(8));
  w.Add("stored", ToBytes("stored secret"), Encrypted(0));
  const Bytes archive = w.Finish();

  CZIPFile& zip = Load(archive, pzpack::kTxmbSignature, "archive password");
  EXPECT_EQ(Read(zip, "deflated"), text);
  std::unique_ptr<CDataBin> stored(zip.Open("stored"));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetSize(), zip.GetEntries()[1].compressedSize - 12);
  EXPECT_EQ(ReadRest(*stored), ToBytes("stored secret"));

  // The check byte is one byte: a wrong password passes it 1 time in 256.
  int refused = 0;
  for (const char* wrong : {"wrong", "Archive password", "", "x", "archive passwor", "a", "b", "c"}) {
    CZIPFile& other = Load(archive, pzpack::kTxmbSignature, wrong);
    EXPECT_TRUE(other.Exists("stored"));
    std::unique_ptr<CDataBin> s(other.Open("stored"));
    if (s == nullptr) ++refused;
  }
  EXPECT_GE(refused, 5);
}

// The offset of the named member's local header in an archive written
// without a central directory.
size_t HeaderOf(const Bytes& archive, const std::string& name) {
  size_t at = 0;
  auto u16 = [&](size_t p) { return static_cast<size_t>(archive[p] | archive[p + 1] << 8); };
  auto u32 = [&](size_t p) { return u16(p) | u16(p + 2) << 16; };
  while (at + 30 <= archive.size()) {
    const size_t nameLength = u16(at + 26);
    if (std::string(archive.begin() + static_cast<long>(at + 30),
                    archive.begin() + static_cast<long>(at + 30 + nameLength)) == name)
      return at;
    at += 30 + nameLength + u16(at + 28) + u32(at + 18);
  }
  throw std::runtime_error("no member " + name);
}

void PatchU32(Bytes& archive, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) archive[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

constexpr size_t kCompressedSize = 18, kUncompressedSize = 22;

TEST_F(ZIPFileTest, InflatedMembersAreCutAtTheirDeclaredSize) {
  // The sizes in the headers are changed after writing: the output stops at
  // the declared size, whatever the data would give; a member that gives
  // less than it declares gives what it has.
  const Bytes text = TextLike(300000);
  ArchiveWriter w;
  w.Add("shorter", text);
  w.Add("longer", text);
  w.AddRaw("deflate64", Deflate64Member(), 9, 65538, 0);
  w.Add("exact", text);
  Bytes archive = w.Finish(false);
  PatchU32(archive, HeaderOf(archive, "shorter") + kUncompressedSize, 1000);
  PatchU32(archive, HeaderOf(archive, "longer") + kUncompressedSize, 400000);
  PatchU32(archive, HeaderOf(archive, "deflate64") + kUncompressedSize, 5);
  testing::internal::CaptureStderr();
  CZIPFile& zip = Load(archive);
  EXPECT_EQ(Read(zip, "shorter"), Bytes(text.begin(), text.begin() + 1000));
  EXPECT_EQ(Read(zip, "longer"), text);
  EXPECT_EQ(Read(zip, "deflate64"), ToBytes("ababa"));
  EXPECT_EQ(Read(zip, "exact"), text);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ZIPFileTest, MembersRunningPastTheEndAreCutThere) {
  // Compressed sizes patched to run past the end of the archive: the member
  // is kept and ends where the archive ends.
  ArchiveWriter w(pzpack::kTxmbSignature);
  w.SetPassword("pw");
  w.Add("ok", ToBytes("fine"), Stored());
  w.Add("secret", ToBytes("stored secret"), Encrypted(0));
  Bytes archive = w.Finish(false);
  PatchU32(archive, HeaderOf(archive, "secret") + kCompressedSize, 1000000);
  testing::internal::CaptureStderr();
  CZIPFile& zip = Load(archive, pzpack::kTxmbSignature, "pw");
  EXPECT_EQ(Read(zip, "ok"), ToBytes("fine"));
  EXPECT_EQ(Read(zip, "secret"), ToBytes("stored secret"));
  EXPECT_EQ(zip.GetEntries().size(), 2u);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Archive member [SECRET] in GAME.DAT: cut: the archive ends 25 bytes into its 1000000 bytes"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("pw"), std::string::npos);
}

TEST_F(ZIPFileTest, MembersDeclaringMoreThanAnyReaderUsesAreRefused) {
  ArchiveWriter w;
  w.Add("ok", ToBytes("fine"), Stored());
  w.AddRaw("huge", ToBytes("short"), 0, 5, 0);
  w.Add("big", TextLike(1000));
  w.Add("limit", TextLike(1000));
  // Its data, read whole before they are inflated, are what it declares.
  w.Add("packed", TextLike(1000));
  Bytes archive = w.Finish(false);
  PatchU32(archive, HeaderOf(archive, "huge") + kUncompressedSize, 0x7FFFFFFF);
  PatchU32(archive, HeaderOf(archive, "big") + kUncompressedSize, ZIP_MAX_MEMBER_SIZE + 1);
  PatchU32(archive, HeaderOf(archive, "limit") + kUncompressedSize, ZIP_MAX_MEMBER_SIZE);
  const size_t packed = HeaderOf(archive, "packed");
  PatchU32(archive, packed + kCompressedSize, ZIP_MAX_MEMBER_SIZE + 1);
  testing::internal::CaptureStderr();
  CZIPFile& zip = Load(archive);
  EXPECT_EQ(Read(zip, "ok"), ToBytes("fine"));
  EXPECT_TRUE(zip.Exists("huge"));
  EXPECT_EQ(zip.Open("huge"), nullptr);
  EXPECT_EQ(zip.Open("big"), nullptr);
  EXPECT_EQ(zip.Open("big"), nullptr);  // told once
  EXPECT_EQ(Read(zip, "limit"), TextLike(1000));
  EXPECT_EQ(zip.Open("packed"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Archive GAME.DAT is cut short: it ends inside its member [PACKED] at byte " + std::to_string(packed) +
                "; any members after it are missing\n"
                "Archive member [HUGE] in GAME.DAT: refused: it declares 2147483647 bytes, more than the 512 MiB any "
                "reader of the engine can use\n"
                "Archive member [BIG] in GAME.DAT: refused: it declares 536870913 bytes, more than the 512 MiB any "
                "reader of the engine can use\n"
                "Archive member [PACKED] in GAME.DAT: refused: it declares 536870913 bytes, more than the 512 MiB "
                "any reader of the engine can use\n");
}

// A zip64 extra-field record giving the two sizes, uncompressed first.
Bytes Zip64Record(uint64_t uncompressed, uint64_t compressed) {
  Bytes record = {0x01, 0x00, 16, 0};
  for (uint64_t v : {uncompressed, compressed})
    for (int i = 0; i < 8; ++i) record.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return record;
}

// Sizes a local header marks 0xFFFFFFFF (Info-ZIP's zip64 headers) come
// from its zip64 field, which may follow other records; with a data
// descriptor, whose sizes then take 8 bytes each, too. A zip64 field in a
// header that marks no size changes nothing.
TEST_F(ZIPFileTest, Zip64HeadersTakeTheirSizesFromTheExtraField) {
  const Bytes binary = BinaryLike(600, 4);
  const Bytes text = TextLike(5000, 3);
  ArchiveMemberOptions stored = Stored();
  stored.zip64 = true;
  ArchiveMemberOptions deflated;
  deflated.zip64 = true;
  deflated.extraField = {'U', 'T', 5, 0, 3, 1, 2, 3, 4};  // Info-ZIP's times come first
  ArchiveMemberOptions secret = Encrypted(8);
  secret.zip64 = true;
  secret.dataDescriptor = true;
  secret.modificationTime = 0x5E21;
  ArchiveMemberOptions unmarked = Stored();
  unmarked.extraField = Zip64Record(0xEEEEEEEEEE, 0xEEEEEEEEEE);
  ArchiveWriter w(pzpack::kTxmbSignature);
  w.SetPassword("pw");
  w.Add("stored.bin", binary, stored);
  w.Add("deflated.txt", text, deflated);
  w.Add("secret.txt", text, secret);
  w.Add("unmarked.txt", ToBytes("its own sizes"), unmarked);
  w.Add("after.txt", ToBytes("after them"), Stored());
  testing::internal::CaptureStderr();
  CZIPFile& zip = Load(w.Finish(), pzpack::kTxmbSignature, "pw");
  EXPECT_EQ(Read(zip, "stored.bin"), binary);
  EXPECT_EQ(Read(zip, "deflated.txt"), text);
  EXPECT_EQ(Read(zip, "secret.txt"), text);
  EXPECT_EQ(Read(zip, "unmarked.txt"), ToBytes("its own sizes"));
  EXPECT_EQ(Read(zip, "after.txt"), ToBytes("after them"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(zip.GetEntries().size(), 5u);
  EXPECT_EQ(zip.GetEntries()[0].compressedSize, 600u);
  EXPECT_EQ(zip.GetEntries()[0].uncompressedSize, 600u);
  EXPECT_EQ(zip.GetEntries()[1].uncompressedSize, 5000u);
}

// Sizes marked 0xFFFFFFFF that no zip64 field gives, or a zip64 field that
// gives more than 32 bits hold, kill the archive with one line that says
// why, the members before the header included.
TEST_F(ZIPFileTest, Zip64SizesThatCannotBeReadKillTheArchive) {
  ArchiveMemberOptions zip64 = Stored();
  zip64.zip64 = true;
  ArchiveWriter w;
  w.Add("before", ToBytes("ok"), Stored());
  w.Add("big", ToBytes("a zip64 member"), zip64);
  w.Add("after", ToBytes("after it"), Stored());
  const Bytes whole = w.Finish();
  const size_t header = HeaderOf(whole, "big");
  const size_t record = header + 30 + 3;
  const std::string noSizes = "sizes 0xFFFFFFFF without a zip64 field giving them";
  const std::string tooLarge = "a member of more than 4 GiB";
  struct Case {
    const char* what;
    size_t offset;
    Bytes bytes;
    std::string reason;
  };
  for (const Case& c : {Case{"another record in its place", record, {0x99, 0x99}, noSizes},
                        Case{"a zip64 record of 8 bytes", record + 2, {8, 0}, noSizes},
                        Case{"4 GiB of data", record + 12, {0, 0, 0, 0, 1, 0, 0, 0}, tooLarge},
                        Case{"4 GiB inflated", record + 4, {0, 0, 0, 0, 1, 0, 0, 0}, tooLarge}}) {
    SCOPED_TRACE(c.what);
    Bytes archive = whole;
    std::copy(c.bytes.begin(), c.bytes.end(), archive.begin() + static_cast<long>(c.offset));
    testing::internal::CaptureStderr();
    CZIPFile& zip = Load(archive);
    EXPECT_FALSE(zip.Exists("before"));
    EXPECT_EQ(zip.Open("big"), nullptr);
    EXPECT_EQ(zip.Open("after"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't read archive GAME.DAT: " + c.reason + " at byte " +
                                                          std::to_string(header) + "; none of its members can be read\n");
  }
}

// An honest Deflate member of 1 + 258 * 15606712 zero bytes (3.75 GiB) in
// 3.9 MB: a literal 0 (2 bits) and then matches of 258 at distance 1 that
// take 2 bits each. Written at run time.
Bytes ZeroBombMember() {
  BitWriter w;
  std::vector<uint8_t> cl(19, 0);
  cl[0] = cl[1] = cl[2] = 2;
  cl[18] = 2;
  std::vector<CodeLengthStep> steps = {{2}, {18, 138 - 11, 7}, {18, 117 - 11, 7}, {2}, {18, 28 - 11, 7}, {1}, {1}};
  // Literal/length lengths: 0 -> 2, 1..255 -> 0, 256 -> 2, 257..284 -> 0,
  // 285 -> 1; one distance code of length 1.
  WriteDynamicHeader(w, true, 286, 1, cl, steps);
  w.Code(2, 2);                // literal 0
  w.Zeros(2 * 15606712);       // 285, distance 1, again and again
  w.Code(3, 2);                // end of block
  return w.Data();
}

constexpr uint32_t kZeroBombSize = 1 + 258u * 15606712;

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(ZIPFileTest, AZipBombIsRefusedAndACappedOneStopsAtItsSize) {
  const Bytes bomb = ZeroBombMember();
  ASSERT_LT(bomb.size(), 4u << 20);
  ArchiveWriter w;
  w.AddRaw("zeros.bin", bomb, 8, kZeroBombSize, 0);
  w.AddRaw("capped.bin", bomb, 8, 1 << 20, 0);
  testing::internal::CaptureStderr();
  CZIPFile& zip = Load(w.Finish(false));
  EXPECT_TRUE(zip.Exists("zeros.bin"));
  EXPECT_EQ(zip.Open("zeros.bin"), nullptr);
  EXPECT_EQ(Read(zip, "capped.bin"), Bytes(1 << 20, 0));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Archive member [ZEROS.BIN] in GAME.DAT: refused: it "
                                                        "declares 4026531697 bytes"),
            std::string::npos);
  // Neither came near the bomb's size in memory.
  EXPECT_LT(PeakResidentKiB(), 512 << 10);
}

TEST_F(ZIPFileTest, AMemberThatCannotBeReadPrintsOneLineNamingArchiveAndMember) {
  ArchiveWriter w(pzpack::kTxmbSignature);
  w.SetPassword("right password");
  w.Add("data\\main.pzs", TextLike(2000), Encrypted(8));
  w.AddRaw("broken.txt", ToBytes("\xff\xff\xff\xff not Deflate"), 8, 100, 0);
  const Bytes archive = w.Finish();

  testing::internal::CaptureStderr();
  CZIPFile& zip = Load(archive, pzpack::kTxmbSignature, "wrong password");
  std::unique_ptr<CDataBin> script(zip.Open("DATA/MAIN.PZS"));
  std::unique_ptr<CDataBin> again(zip.Open("data/main.pzs"));
  std::unique_ptr<CDataBin> broken(zip.Open("broken.txt"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(script, nullptr);
  EXPECT_EQ(broken, nullptr);
  // The cipher header is random: 1 time in 256 a wrong password passes the
  // one-byte check, and then the data it gives do not inflate.
  const std::string wrongPassword =
      "Archive member [DATA/MAIN.PZS] in GAME.DAT: cannot be read: wrong archive password or damaged member\n";
  const std::string passedCheck =
      "Archive member [DATA/MAIN.PZS] in GAME.DAT: cannot be read: its compressed data are damaged\n";
  const std::string brokenLine = "Archive member [BROKEN.TXT] in GAME.DAT: cannot be read: its compressed data are damaged\n";
  EXPECT_TRUE(err == wrongPassword + brokenLine || err == passedCheck + brokenLine) << err;
  // Neither password shows.
  EXPECT_EQ(err.find("right"), std::string::npos);
  EXPECT_EQ(err.find("wrong password"), std::string::npos);
}

TEST_F(ZIPFileTest, AnUnknownFormatNamesTheArchiveOnItsOwnLine) {
  ArchiveWriter w;
  w.Add("a", ToBytes("x"), Stored());
  Bytes archive = w.Finish(false);
  const Bytes junk = ToBytes("this is not a header at all, longer than thirty bytes");
  archive.insert(archive.end(), junk.begin(), junk.end());
  PzeWin32_ScopedDebugCapture debug;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Load(archive).Exists("a"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Couldn't read archive GAME.DAT: Unknown format at byte 32; none of its members can be read\n");
  EXPECT_EQ(debug.output, "[ZIP:GAME.DAT] Unknown format\n");
}

// The members share the archive's one open file: each reads from its own
// position, however the reads of several interleave.
TEST_F(ZIPFileTest, StoredMembersReadEachFromItsOwnPosition) {
  ArchiveWriter w;
  w.Add("x", ToBytes("x0x1x2x3"), Stored());
  w.Add("y", ToBytes("y0y1y2y3"), Stored());
  CZIPFile& zip = Load(w.Finish());
  std::unique_ptr<CDataBin> x(zip.Open("x")), y(zip.Open("y"));
  ASSERT_TRUE(x && y);
  char a[5] = {}, b[5] = {};
  x->Read(a, 4);
  y->Read(b, 4);
  EXPECT_STREQ(a, "x0x1");
  EXPECT_STREQ(b, "y0y1");
  EXPECT_EQ(x->PeekByte(), 'x');
  y->Seek(6);
  EXPECT_EQ(y->Read(b, 4), 2u);  // the segment ends the member
  EXPECT_EQ(x->Read(a, 100), 4u);
  EXPECT_STREQ(a, "x2x3");
  x->Seek(1);
  EXPECT_EQ(x->Read(a, 1), 1u);
  EXPECT_EQ(a[0], '0');
}

TEST_F(ZIPFileTest, NamesEndAtTheirFirstNulAndAMissingArchiveIsEmpty) {
  ArchiveWriter w;
  w.Add(std::string("name\0tail", 9), ToBytes("v"), Stored());
  CZIPFile& zip = Load(w.Finish());
  EXPECT_TRUE(zip.Exists("name"));

  CZIPFile missing("NOPE.DAT");
  EXPECT_FALSE(missing.Exists("anything"));
  EXPECT_TRUE(missing.GetEntries().empty());
}

TEST(ZIPDecompress, KnowsMethods8And9Only) {
  const Bytes data = TextLike(1000);
  std::unique_ptr<CBuffer> in(NewBuffer(pzpack::DeflateRaw(data, 6)));
  CBuffer out;
  EXPECT_FALSE(ZIPDecompress(in.get(), &out, 0));
  EXPECT_FALSE(ZIPDecompress(in.get(), &out, 12));
  EXPECT_TRUE(ZIPDecompress(in.get(), &out, 8));
  EXPECT_EQ(ReadRest(out), data);
}

}  // namespace
