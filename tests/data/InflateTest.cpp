// The inflater against zlib's own streams, and hand-made streams for the
// cases zlib never writes: Deflate64 codes, invalid codes, early ends.
#include <gtest/gtest.h>

#include <memory>

#include "data/CBuffer.h"
#include "data/Inflate.h"
#include "tests/data/DataTestSupport.h"

using namespace datatest;

namespace {

struct InflateResult {
  bool ok;
  Bytes output;
  uint32_t inPosition;
};

InflateResult RunInflate(const Bytes& stream, bool deflate64, uint32_t maxOutput = UINT32_MAX) {
  std::unique_ptr<CBuffer> in(NewBuffer(stream));
  CBuffer out;
  const bool ok = deflate64 ? Inflate64(in.get(), &out, maxOutput) : Inflate(in.get(), &out, maxOutput);
  return {ok, ReadRest(out), in->Tell()};
}

struct ZlibCase {
  const char* data;
  int level;
  int strategy;
};

void PrintTo(const ZlibCase& c, std::ostream* os) { *os << c.data << " level " << c.level; }

class InflateZlibStreams : public testing::TestWithParam<ZlibCase> {};

TEST_P(InflateZlibStreams, GivesZlibsInputBackAndStopsAfterTheStream) {
  const ZlibCase& c = GetParam();
  const Bytes data = std::string(c.data) == "text" ? TextLike(300000) : BinaryLike(300000);
  const Bytes compressed = ZlibDeflateRaw(data, c.level, c.strategy);

  // Bytes before and after the stream stay where they are: the result is
  // appended at out's position and in stops just past the compressed data.
  Bytes input = compressed;
  input.insert(input.end(), {'t', 'a', 'i', 'l'});
  std::unique_ptr<CBuffer> in(NewBuffer(input));
  CBuffer out;
  out.Write("head", 4);
  ASSERT_TRUE(Inflate(in.get(), &out, UINT32_MAX));
  EXPECT_EQ(in->Tell(), compressed.size());
  EXPECT_EQ(out.Tell(), 4u);
  EXPECT_EQ(out.GetSize(), 4 + data.size());
  EXPECT_EQ(ReadRest(out), data);
}

std::vector<ZlibCase> ZlibCases() {
  std::vector<ZlibCase> cases;
  for (const char* data : {"text", "binary"}) {
    for (int level = 0; level <= 9; ++level) cases.push_back({data, level, Z_DEFAULT_STRATEGY});
    cases.push_back({data, 6, Z_FIXED});
    cases.push_back({data, 6, Z_HUFFMAN_ONLY});
    cases.push_back({data, 6, Z_RLE});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(LevelsAndStrategies, InflateZlibStreams, testing::ValuesIn(ZlibCases()),
                         [](const testing::TestParamInfo<ZlibCase>& info) {
                           return std::string(info.param.data) + "_level" + std::to_string(info.param.level) +
                                  "_strategy" + std::to_string(info.param.strategy);
                         });

TEST(Inflate, RefusesMissingOrUnusableStreams) {
  CBuffer in, out;
  EXPECT_FALSE(Inflate(nullptr, &out));
  EXPECT_FALSE(Inflate(&in, nullptr));
  EXPECT_FALSE(Inflate64(nullptr, &out));
}

// Hand-made streams: each row says what the inflater must answer.
struct EdgeCase {
  const char* name;
  bool deflate64;
  Bytes stream;
  bool ok;
  Bytes output;
};

Bytes Repeat(const Bytes& pattern, size_t n) {
  Bytes out;
  while (out.size() < n) out.push_back(pattern[out.size() % pattern.size()]);
  return out;
}

Bytes EmptyStoredFinal() {
  BitWriter w;
  w.StoredBlock({}, true);
  return w.Data();
}

Bytes StoredFinal(const Bytes& data) {
  BitWriter w;
  w.StoredBlock(data, true);
  return w.Data();
}

Bytes BlockType3() {
  BitWriter w;
  w.Bits(1, 1);
  w.Bits(3, 2);
  w.Bits(0, 16);
  return w.Data();
}

// A fixed block: literal 'a', then a match of the given length symbol and
// extra bits at distance 1, then the end of the block.
Bytes FixedWithLengthSymbol(uint32_t symbol, uint32_t extra = 0, uint32_t extraBits = 0) {
  BitWriter w;
  w.Bits(1, 1);
  w.Bits(1, 2);
  w.FixedSymbol('a');
  w.FixedSymbol(symbol);
  w.Bits(extra, extraBits);
  w.FixedDistance(0);
  w.FixedSymbol(256);
  return w.Data();
}

Bytes FixedMatchBeforeStart(uint32_t literals, uint32_t distanceSymbol, uint32_t extra, uint32_t extraBits) {
  BitWriter w;
  w.Bits(1, 1);
  w.Bits(1, 2);
  for (uint32_t i = 0; i < literals; ++i) w.FixedSymbol('0' + i);
  w.FixedSymbol(257);  // length 3
  w.FixedDistance(distanceSymbol);
  w.Bits(extra, extraBits);
  w.FixedSymbol(256);
  return w.Data();
}

Bytes FixedWithDistanceSymbol(uint32_t distanceSymbol) {
  // 49153 + 16383 = 65536 bytes back needs that much output first: a long
  // stored prefix makes every distance reachable.
  BitWriter w;
  const Bytes prefix = Repeat({'x', 'y', 'z', 'w'}, 65535);
  w.StoredBlock(prefix, false);
  w.StoredBlock({'q'}, false);
  w.Bits(1, 1);
  w.Bits(1, 2);
  w.FixedSymbol(257);
  w.FixedDistance(distanceSymbol);
  w.Bits(0, 14);
  w.FixedSymbol(256);
  return w.Data();
}

Bytes Deflate64FarCopy() {
  // Output byte 65536 + k repeats byte k for a match at distance 65536.
  BitWriter w;
  Bytes prefix(65535);
  for (size_t i = 0; i < prefix.size(); ++i) prefix[i] = static_cast<uint8_t>(i * 7 + i / 256);
  w.StoredBlock(prefix, false);
  w.StoredBlock({0xEE}, false);
  w.Bits(1, 1);
  w.Bits(1, 2);
  w.FixedSymbol(258);  // length 4
  w.FixedDistance(31);
  w.Bits(16383, 14);  // 49153 + 16383 = 65536
  w.FixedSymbol(256);
  return w.Data();
}

Bytes Deflate64FarCopyExpected() {
  Bytes out(65535);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i * 7 + i / 256);
  out.push_back(0xEE);
  for (int k = 0; k < 4; ++k) out.push_back(out[k]);
  return out;
}

// The zero run of code 18 starts among the literal/length lengths and ends
// among the distance lengths.
Bytes ZeroRunAcrossTheTwoTables() {
  BitWriter w;
  std::vector<uint8_t> cl(19, 0);
  cl[1] = 1;
  cl[18] = 1;
  const std::vector<CodeLengthStep> steps = {
      {18, 54, 7},           // literal lengths 0..64: zero
      {1},                   // 'A'
      {18, 127, 7},          // 66..203
      {18, 41, 7},           // 204..255
      {1},                   // end of block
      {18, 0, 7},            // literal/length 257..266 and distance 0
      {1},                   // distance 1
  };
  WriteDynamicHeader(w, true, 267, 2, cl, steps);
  w.Code(0, 1);  // 'A'
  w.Code(0, 1);  // 'A'
  w.Code(1, 1);  // end of block
  return w.Data();
}

Bytes RepeatWithoutPreviousLength() {
  BitWriter w;
  std::vector<uint8_t> cl(19, 0);
  cl[16] = 1;
  cl[1] = 1;
  WriteDynamicHeader(w, true, 257, 1, cl, {{16, 0, 2}});
  w.Bits(0, 16);
  return w.Data();
}

// Literal 'A' and the end of block with 2-bit codes 00 and 01; the input then
// uses code 11, which no symbol has.
Bytes IncompleteCodeUsed(bool useMissingCode) {
  BitWriter w;
  std::vector<uint8_t> litlen(257, 0), dist(1, 1);
  litlen['A'] = 2;
  litlen[256] = 2;
  WritePlainDynamicHeader(w, true, litlen, dist);
  w.Code(0, 2);
  if (useMissingCode) w.Code(3, 2);
  w.Code(1, 2);
  return w.Data();
}

Bytes Truncated(Bytes stream, size_t cut) {
  stream.resize(stream.size() - cut);
  return stream;
}

std::vector<EdgeCase> EdgeCases() {
  const Bytes text = TextLike(5000);
  const Bytes zlibStream = ZlibDeflateRaw(text, 9);
  return {
      {"StoredEmptyFinalBlock", false, EmptyStoredFinal(), true, {}},
      {"BlockType3", false, BlockType3(), false, {}},
      {"LengthSymbol286", false, FixedWithLengthSymbol(286), false, {}},
      {"LengthSymbol287", true, FixedWithLengthSymbol(287), false, {}},
      {"Deflate285IsLength258", false, FixedWithLengthSymbol(285), true, Bytes(259, 'a')},
      {"Deflate64285Takes16ExtraBits", true, FixedWithLengthSymbol(285, 65535, 16), true, Bytes(65539, 'a')},
      {"Deflate64285ShortestLength", true, FixedWithLengthSymbol(285, 0, 16), true, Bytes(4, 'a')},
      {"DistanceBeforeFirstByte", false, FixedMatchBeforeStart(0, 0, 0, 0), false, {}},
      {"DistanceOneBeyondOutput", false, FixedMatchBeforeStart(2, 2, 0, 0), false, {}},
      {"DistanceEqualToOutput", false, FixedMatchBeforeStart(3, 2, 0, 0), true, ToBytes("012012")},
      {"DeflateRefusesDistanceSymbol30", false, FixedWithDistanceSymbol(30), false, {}},
      {"DeflateRefusesDistanceSymbol31", false, FixedWithDistanceSymbol(31), false, {}},
      {"Deflate64DistanceSymbol30", true, FixedWithDistanceSymbol(30), true,
       [] {
         Bytes out = Repeat({'x', 'y', 'z', 'w'}, 65535);
         out.push_back('q');
         for (int k = 0; k < 3; ++k) out.push_back(out[out.size() - 32769]);
         return out;
       }()},
      {"Deflate64Distance65536", true, Deflate64FarCopy(), true, Deflate64FarCopyExpected()},
      {"ZeroRunAcrossTables", false, ZeroRunAcrossTheTwoTables(), true, ToBytes("AA")},
      {"RepeatAtStartOfLengths", false, RepeatWithoutPreviousLength(), false, {}},
      {"IncompleteCodeUnusedPart", false, IncompleteCodeUsed(false), true, ToBytes("A")},
      {"IncompleteCodeMissingCode", false, IncompleteCodeUsed(true), false, {}},
      {"EmptyInput", false, {}, false, {}},
      {"TruncatedLastByte", false, Truncated(zlibStream, 1), false, {}},
      {"TruncatedHalf", false, Truncated(zlibStream, zlibStream.size() / 2), false, {}},
      {"StoredLengthCut", false, Truncated(EmptyStoredFinal(), 1), false, {}},
      {"StoredDataCut", false, Truncated(StoredFinal(ToBytes("0123456789")), 3), false, {}},
      {"StoredData", false, StoredFinal(ToBytes("0123456789")), true, ToBytes("0123456789")},
  };
}

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class InflateEdgeStreams : public testing::TestWithParam<EdgeCase> {};

TEST_P(InflateEdgeStreams, AnswerAsDeflateDefinesThem) {
  const EdgeCase& c = GetParam();
  const InflateResult r = RunInflate(c.stream, c.deflate64);
  ASSERT_EQ(r.ok, c.ok);
  if (c.ok) {
    EXPECT_EQ(r.output, c.output);
  }
}

INSTANTIATE_TEST_SUITE_P(HandMade, InflateEdgeStreams, testing::ValuesIn(EdgeCases()),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST(Inflate, StopsAtTheEndOfTheFinalBlockToTheByte) {
  // Three bits of header, a 7-bit end of block: 10 bits use 2 bytes.
  BitWriter w;
  w.Bits(1, 1);
  w.Bits(1, 2);
  w.FixedSymbol(256);
  Bytes stream = w.Data();
  ASSERT_EQ(stream.size(), 2u);
  stream.push_back(0xAB);
  const InflateResult r = RunInflate(stream, false);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.output.empty());
  EXPECT_EQ(r.inPosition, 2u);
}

TEST(Inflate, OutputLimitIsExact) {
  const Bytes data = BinaryLike(200000);
  const Bytes compressed = ZlibDeflateRaw(data, 6);
  EXPECT_TRUE(RunInflate(compressed, false, static_cast<uint32_t>(data.size())).ok);
  EXPECT_FALSE(RunInflate(compressed, false, static_cast<uint32_t>(data.size() - 1)).ok);
  // A Deflate64 run of 65539 bytes from a handful of bits is refused below it.
  EXPECT_FALSE(RunInflate(FixedWithLengthSymbol(285, 65535, 16), true, 65538).ok);
  EXPECT_TRUE(RunInflate(FixedWithLengthSymbol(285, 65535, 16), true, 65539).ok);
}

TEST(Inflate, LongOutputOfManyBlocksIsWrittenWhole) {
  // Stored, fixed and dynamic blocks mixed, several MiB: every chunk boundary
  // of the output window is crossed.
  const Bytes data = TextLike(3 * 1024 * 1024 + 17, 3);
  for (int level : {0, 1, 9}) {
    const InflateResult r = RunInflate(ZlibDeflateRaw(data, level), false);
    ASSERT_TRUE(r.ok) << level;
    EXPECT_EQ(r.output, data) << level;
  }
}

}  // namespace
