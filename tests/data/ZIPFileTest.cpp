// The packed-archive reader on archives built in memory by pzpack's writer:
// the scan (methods, flag bit 3, signatures, truncation, duplicates), member
// opening with and without the cipher, and the size checks on outside data.
#include <gtest/gtest.h>
#include <win32/pze_testhooks.h>

#include <cstring>
#include <memory>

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

TEST_F(ZIPFileTest, TruncatedArchivesKeepTheMembersBeforeTheCut) {
  ArchiveWriter w;
  w.Add("a", ToBytes("first member"), Stored());
  w.Add("b", TextLike(4000));
  w.Add("c", ToBytes("third"), Stored());
  const Bytes whole = w.Finish(false);
  const size_t endOfA = 30 + 1 + 12;
  const size_t endOfB = whole.size() - (30 + 1 + 5);

  struct Cut {
    size_t length;
    std::vector<std::string> present, absent;
  };
  for (const Cut& cut : {Cut{whole.size(), {"a", "b", "c"}, {}},             // no central directory
                         Cut{endOfB + 10, {"a", "b"}, {"c"}},                 // inside c's header
                         Cut{endOfB - 1, {"a"}, {"b", "c"}},                  // inside b's data
                         Cut{endOfA + 29, {"a"}, {"b", "c"}},                 // inside b's header
                         Cut{endOfA - 5, {}, {"a", "b", "c"}}}) {             // inside a's data
    CZIPFile& zip = Load(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut.length)));
    for (const std::string& n : cut.present) EXPECT_TRUE(zip.Exists(n)) << n << " at cut " << cut.length;
    for (const std::string& n : cut.absent) {
      EXPECT_FALSE(zip.Exists(n)) << n << " at cut " << cut.length;
      EXPECT_EQ(zip.Open(n), nullptr);
    }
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

TEST_F(ZIPFileTest, SizesFromTheArchiveAreChecked) {
  // A stored member that claims more bytes than the archive holds is refused
  // (the scan ends there); a Deflate member whose data inflate to more than
  // its declared size is refused when opened.
  ArchiveWriter w;
  w.Add("ok", ToBytes("fine"), Stored());
  w.AddRaw("liar", pzpack::DeflateRaw(TextLike(50000), 9), 8, 1000, 0);
  w.Add("huge", ToBytes("short"), Stored());
  Bytes archive = w.Finish(false);
  // The last member's compressed and uncompressed sizes become 0x7FFFFFFF.
  const size_t hugeHeader = archive.size() - (30 + 4 + 5);
  for (size_t off : {hugeHeader + 18, hugeHeader + 22}) {
    archive[off] = archive[off + 1] = archive[off + 2] = 0xFF;
    archive[off + 3] = 0x7F;
  }
  CZIPFile& zip = Load(archive);
  EXPECT_EQ(Read(zip, "ok"), ToBytes("fine"));
  EXPECT_TRUE(zip.Exists("liar"));
  EXPECT_EQ(zip.Open("liar"), nullptr);
  EXPECT_FALSE(zip.Exists("huge"));
}

TEST_F(ZIPFileTest, EachStoredMemberHasItsOwnFileHandle) {
  ArchiveWriter w;
  w.Add("x", ToBytes("xxxxxxxx"), Stored());
  w.Add("y", ToBytes("yyyyyyyy"), Stored());
  CZIPFile& zip = Load(w.Finish());
  std::unique_ptr<CDataBin> x(zip.Open("x")), y(zip.Open("y"));
  ASSERT_TRUE(x && y);
  char a[5] = {}, b[5] = {};
  x->Read(a, 4);
  y->Read(b, 4);
  EXPECT_STREQ(a, "xxxx");
  EXPECT_STREQ(b, "yyyy");
  EXPECT_EQ(x->Read(a, 100), 4u);  // the segment ends the member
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
