// The PKWARE cipher filters: round trips, wrong passwords, the backward seek
// that restarts after the header, and the CRC table the keys are built on.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>

#include "data/CBuffer.h"
#include "data/CRC32.h"
#include "data/CZIPCrypt.h"
#include "tests/data/DataTestSupport.h"

using namespace datatest;

namespace {

Bytes Encrypt(const Bytes& plain, const char* password, uint8_t check) {
  auto* sink = new CBuffer;
  CZIPEncrypt enc(sink, password, check);
  EXPECT_EQ(enc.Write(plain.data(), static_cast<uint32_t>(plain.size())), plain.size());
  sink->Seek(0);
  return ReadRest(*sink);
}

TEST(CRC32Table, IsTheStandardTable) {
  EXPECT_EQ(CRC32Table[1], 0x77073096u);
  EXPECT_EQ(CRC32Table[128], 0xEDB88320u);
  EXPECT_EQ(CRC32Table[255], 0x2D02EF8Du);
  const z_crc_t* reference = get_crc_table();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(CRC32Table[i], reference[i]) << i;
  uint32_t rebuilt[256];
  MakeCRCTable(rebuilt, 0x04C11DB7);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(rebuilt[i], CRC32Table[i]) << i;
}

// Every length up to a few slices and every start within a word, against zlib.
TEST(CRC32Table, BufferCRCIsZlibs) {
  const Bytes data = BinaryLike(300);
  for (size_t start = 0; start < 8; ++start) {
    for (size_t n = 0; start + n <= data.size(); n += n < 40 ? 1 : 37) {
      const uint32_t ours = ~UpdateCRC32Register(0xFFFFFFFFu, data.data() + start, n);
      ASSERT_EQ(ours, crc32(0, data.data() + start, static_cast<uInt>(n))) << start << " " << n;
    }
  }
  // Registers carry over: two pieces give the CRC of the whole.
  const uint32_t first = UpdateCRC32Register(0xFFFFFFFFu, data.data(), 13);
  EXPECT_EQ(~UpdateCRC32Register(first, data.data() + 13, 287), crc32(0, data.data(), 300));
}

TEST(ZIPCipher, RoundTripGivesTheTextAndTheCheckByte) {
  const Bytes plain = TextLike(20000);  // several 8 KiB work chunks
  const Bytes cipher = Encrypt(plain, "sesame", 0x5A);
  ASSERT_EQ(cipher.size(), plain.size() + 12);

  CZIPDecrypt dec(NewBuffer(cipher), "sesame");
  EXPECT_EQ(dec.GetCheckByte(), 0x5A);
  EXPECT_EQ(dec.Tell(), 0u);
  EXPECT_EQ(dec.GetSize(), plain.size());
  EXPECT_EQ(ReadRest(dec), plain);
}

TEST(ZIPCipher, WrongPasswordGivesAnotherCheckByteNearlyAlways) {
  int matches = 0;
  for (int i = 0; i < 100; ++i) {
    const Bytes cipher = Encrypt(ToBytes("data"), "right", 0xFF);
    CZIPDecrypt dec(NewBuffer(cipher), "wrong");
    if (dec.GetCheckByte() == 0xFF) ++matches;
  }
  EXPECT_LE(matches, 8);  // expected: 100 / 256
}

TEST(ZIPCipher, HeaderBytesDoNotFollowTheGamesRandomGenerator) {
  // The same seed before both writers must not give the same header.
  std::srand(1);
  const Bytes a = Encrypt(ToBytes("same text"), "pw", 0xFF);
  std::srand(1);
  const Bytes b = Encrypt(ToBytes("same text"), "pw", 0xFF);
  EXPECT_NE(Bytes(a.begin(), a.begin() + 11), Bytes(b.begin(), b.begin() + 11));
}

TEST(ZIPCipher, NullAndEmptyPasswordsGiveTheSameKeys) {
  const Bytes cipher = Encrypt(ToBytes("open"), nullptr, 0x11);
  CZIPDecrypt dec(NewBuffer(cipher), "");
  EXPECT_EQ(dec.GetCheckByte(), 0x11);
  EXPECT_EQ(ReadRest(dec), ToBytes("open"));
}

TEST(ZIPCipher, BackwardSeekDecryptsAgainFromTheHeader) {
  const Bytes plain = BinaryLike(30000);
  CZIPDecrypt dec(NewBuffer(Encrypt(plain, "k", 1)), "k");
  Bytes first(100);
  ASSERT_EQ(dec.Read(first.data(), 100), 100u);
  dec.Seek(40);
  EXPECT_EQ(dec.Tell(), 40u);
  Bytes again(60);
  ASSERT_EQ(dec.Read(again.data(), 60), 60u);
  EXPECT_EQ(again, Bytes(first.begin() + 40, first.end()));

  // Forward seeks skip through the key stream, also across work chunks.
  dec.Seek(25000);
  uint8_t b = 0;
  ASSERT_EQ(dec.Read(&b, 1), 1u);
  EXPECT_EQ(b, plain[25000]);
  // A peek reads ahead and steps back without losing the key state.
  EXPECT_EQ(dec.PeekByte(), plain[25001]);
  EXPECT_EQ(dec.Tell(), 25001u);
  ASSERT_EQ(dec.Read(&b, 1), 1u);
  EXPECT_EQ(b, plain[25001]);
  // A seek past the end stops at the end.
  dec.Seek(40000);
  EXPECT_EQ(dec.Tell(), plain.size());
}

TEST(ZIPCipher, HeaderAfterOtherBytesOfTheInnerStream) {
  // The header need not start the inner stream: a backward seek returns to
  // the first byte after it, wherever that is.
  Bytes stream = ToBytes("prefix");
  const Bytes cipher = Encrypt(ToBytes("0123456789"), "pw", 7);
  stream.insert(stream.end(), cipher.begin(), cipher.end());
  CBuffer* inner = NewBuffer(stream);
  inner->Seek(6);
  CZIPDecrypt dec(inner, "pw");
  EXPECT_EQ(dec.GetCheckByte(), 7);
  EXPECT_EQ(dec.GetSize(), 10u);
  uint8_t bytes[4];
  dec.Read(bytes, 4);
  dec.Seek(2);
  dec.Read(bytes, 2);
  EXPECT_EQ(bytes[0], '2');
  EXPECT_EQ(bytes[1], '3');
}

TEST(ZIPCipher, PositionsCountTheHeaderOnlyWhenEncrypting) {
  auto* sink = new CBuffer;
  CZIPEncrypt enc(sink, "pw", 0xFF);
  EXPECT_EQ(enc.Tell(), 12u);
  EXPECT_EQ(enc.GetSize(), 12u);
  EXPECT_TRUE(enc.CanWrite());
  EXPECT_FALSE(enc.CanRead());
  uint8_t b;
  EXPECT_EQ(enc.Read(&b, 1), 0u);
  enc.Write("abc", 3);
  EXPECT_EQ(enc.Tell(), 15u);
}

TEST(ZIPCipher, WithoutAnInnerStreamNothingHappens) {
  CZIPDecrypt dec(nullptr, "pw");
  EXPECT_FALSE(dec.IsOpen());
  EXPECT_FALSE(dec.CanRead());
  EXPECT_EQ(dec.GetCheckByte(), -1);
  uint8_t b;
  EXPECT_EQ(dec.Read(&b, 1), 0u);
  dec.Seek(5);
  EXPECT_EQ(dec.Tell(), 0u);
  CZIPEncrypt enc(nullptr, "pw", 1);
  EXPECT_FALSE(enc.CanWrite());
  EXPECT_EQ(enc.Write("x", 1), 0u);
  EXPECT_EQ(enc.Tell(), 0u);
}

TEST(ZIPCipher, TooShortForAHeaderHasNoCheckByte) {
  CZIPDecrypt dec(NewBuffer(ToBytes("short")), "pw");
  EXPECT_EQ(dec.GetCheckByte(), -1);
  EXPECT_EQ(dec.GetSize(), 0u);
}

}  // namespace
