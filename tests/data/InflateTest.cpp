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

// The inflater writes a memory buffer it appends to in place and any other
// stream through its window: every result is checked both ways.
enum class Output { Buffer, Stream };

// A stream that is no CBuffer: it keeps what is written to it.
class VectorStream : public CDataBin {
 public:
  Bytes bytes;
  uint32_t Write(const void* data, uint32_t n) override {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
    return n;
  }
  uint32_t Read(void*, uint32_t) override { return 0; }
  void Seek(uint32_t) override {}
  uint32_t Tell() override { return 0; }
  uint32_t GetSize() override { return static_cast<uint32_t>(bytes.size()); }
  bool IsOpen() override { return true; }
  bool CanWrite() override { return true; }
  bool CanRead() override { return false; }
};

InflateResult RunInflateTo(Output kind, const Bytes& stream, bool deflate64, uint32_t maxOutput = UINT32_MAX,
                           InflateLimit limit = InflateLimit::Refuse) {
  std::unique_ptr<CBuffer> in(NewBuffer(stream));
  CBuffer buffer;
  VectorStream other;
  CDataBin* out = kind == Output::Buffer ? static_cast<CDataBin*>(&buffer) : &other;
  const bool ok = deflate64 ? Inflate64(in.get(), out, maxOutput, limit) : Inflate(in.get(), out, maxOutput, limit);
  return {ok, kind == Output::Buffer ? ReadRest(buffer) : other.bytes, in->Tell()};
}

// Both ways; they must agree.
InflateResult RunInflate(const Bytes& stream, bool deflate64, uint32_t maxOutput = UINT32_MAX,
                         InflateLimit limit = InflateLimit::Refuse) {
  const InflateResult buffer = RunInflateTo(Output::Buffer, stream, deflate64, maxOutput, limit);
  const InflateResult other = RunInflateTo(Output::Stream, stream, deflate64, maxOutput, limit);
  EXPECT_EQ(buffer.ok, other.ok);
  if (buffer.ok && other.ok) {
    EXPECT_EQ(buffer.output, other.output);
    // A cut output ends the decoding wherever each way stopped.
    if (limit == InflateLimit::Refuse) {
      EXPECT_EQ(buffer.inPosition, other.inPosition);
    }
  }
  return buffer;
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

  const InflateResult other = RunInflateTo(Output::Stream, compressed, false);
  ASSERT_TRUE(other.ok);
  EXPECT_EQ(other.output, data);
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

// Writes symbol s of a code given by its lengths (canonical codes).
void Symbol(BitWriter& w, const std::vector<uint8_t>& lengths, uint32_t s) {
  w.Code(CanonicalCodes(lengths)[s], lengths[s]);
}

std::vector<uint8_t> Lengths(size_t count, std::initializer_list<std::pair<uint32_t, uint8_t>> set) {
  std::vector<uint8_t> lengths(count, 0);
  for (const auto& [symbol, length] : set) lengths[symbol] = length;
  return lengths;
}

// Oversubscribed literal/length code: 'A' and the end of block take codes 0
// and 1 of length 1; 'B' and 'C' (length 2) get codes that no longer fit and
// match nothing. zlib refuses such a set; Deflate's canonical rule leaves
// the codes that fit usable.
Bytes OversubscribedLiteralCode() {
  BitWriter w;
  const auto litlen = Lengths(257, {{'A', 1}, {256, 1}, {'B', 2}, {'C', 2}});
  WritePlainDynamicHeader(w, true, litlen, {0});
  Symbol(w, litlen, 'A');
  Symbol(w, litlen, 'A');
  Symbol(w, litlen, 256);
  return w.Data();
}

// Oversubscribed distance code: distance symbols 0, 1 and 2 all of length 1;
// 0 and 1 fit (distances 1 and 2), 2 matches nothing.
Bytes OversubscribedDistanceCode() {
  BitWriter w;
  const auto litlen = Lengths(258, {{'A', 1}, {256, 2}, {257, 2}});
  const auto dist = Lengths(3, {{0, 1}, {1, 1}, {2, 1}});
  WritePlainDynamicHeader(w, true, litlen, dist);
  Symbol(w, litlen, 'A');
  Symbol(w, litlen, 257);  // length 3
  Symbol(w, dist, 0);      // distance 1: "AAA"
  Symbol(w, litlen, 257);
  Symbol(w, dist, 1);      // distance 2: "AAA"
  Symbol(w, litlen, 256);
  return w.Data();
}

// Oversubscribed code-length code: symbols 0, 1 and 2 of length 1; 2 never
// fits, the lengths are written with 0 and 1 alone.
Bytes OversubscribedCodeLengthCode() {
  BitWriter w;
  std::vector<uint8_t> cl(19, 0);
  cl[0] = cl[1] = cl[2] = 1;
  std::vector<CodeLengthStep> steps;
  for (uint32_t s = 0; s < 257; ++s) steps.push_back({s == 'A' || s == 256 ? 1u : 0u});
  steps.push_back({0});  // the one distance length
  WriteDynamicHeader(w, true, 257, 1, cl, steps);
  w.Code(0, 1);  // 'A'
  w.Code(1, 1);  // end of block
  return w.Data();
}

// Incomplete code with long codes: 'A' (1 bit), the end of block (2 bits),
// 'B' and 'C' (13 bits each, past the main table). Input that leads into
// the unused part of the main table, or of the long codes' subtable, fails;
// a distance code follows it, so that reading it as anything but invalid
// (a match of some length) would go on.
Bytes IncompleteLongCodes(uint32_t unusedCode, uint32_t unusedLength) {
  BitWriter w;
  const auto litlen = Lengths(257, {{'A', 1}, {256, 2}, {'B', 13}, {'C', 13}});
  WritePlainDynamicHeader(w, true, litlen, {1});
  Symbol(w, litlen, 'A');
  Symbol(w, litlen, 'B');
  Symbol(w, litlen, 'C');
  if (unusedLength) {
    w.Code(unusedCode, unusedLength);
    w.Code(0, 1);  // distance 1
  }
  Symbol(w, litlen, 256);
  return w.Data();
}

// The one-code distance tree: one distance symbol of length 1 (code 0);
// code 1 matches nothing.
Bytes OneDistanceCode(uint32_t symbol, uint32_t extra, uint32_t extraBits, bool useMissingCode) {
  BitWriter w;
  const auto litlen = Lengths(258, {{'x', 2}, {'y', 2}, {256, 2}, {257, 2}});
  const auto dist = Lengths(symbol + 1, {{symbol, 1}});
  WritePlainDynamicHeader(w, true, litlen, dist);
  for (int i = 0; i < 20; ++i) Symbol(w, litlen, i % 3 ? 'x' : 'y');
  Symbol(w, litlen, 257);  // length 3
  w.Code(useMissingCode ? 1 : 0, 1);
  w.Bits(extra, extraBits);
  Symbol(w, litlen, 256);
  return w.Data();
}

Bytes OneDistanceCodeExpected(uint32_t distance) {
  Bytes out;
  for (int i = 0; i < 20; ++i) out.push_back(i % 3 ? 'x' : 'y');
  for (int k = 0; k < 3; ++k) out.push_back(out[out.size() - distance]);
  return out;
}

// Codes of the maximum length, 15 bits, on both trees (complete codes):
// literals with codes of 1 to 13 bits, then two literals, the end of block
// and the longest length symbol with 15 bits; distance codes of 1 to 14 bits
// and two of 15, one of them the farthest. After a stored prefix that makes the farthest
// distance reachable, the longest step takes 15 + 5 + 15 + 13 (Deflate) or
// 15 + 16 + 15 + 14 (Deflate64) bits.
struct MaxLengthStream {
  Bytes stream;
  Bytes expected;
};

MaxLengthStream MaximumLengthCodes(bool deflate64) {
  const uint32_t farthest = deflate64 ? 31 : 29;  // distance symbol
  const uint32_t farthestBase = deflate64 ? 49153 : 24577;
  const uint32_t farthestExtraBits = deflate64 ? 14 : 13;
  const uint32_t lengthSymbol = deflate64 ? 285 : 284;
  std::vector<uint8_t> litlen(286, 0);
  for (uint32_t i = 0; i < 13; ++i) litlen['a' + i] = static_cast<uint8_t>(i + 1);
  litlen['y'] = litlen['z'] = litlen[256] = litlen[lengthSymbol] = 15;
  std::vector<uint8_t> dist(farthest + 1, 0);
  for (uint32_t i = 0; i < 14; ++i) dist[i] = static_cast<uint8_t>(i + 1);
  dist[14] = 15;
  dist[farthest] = 15;

  MaxLengthStream r;
  BitWriter w;
  Bytes prefix;
  const uint32_t history = deflate64 ? 65536 : 32768;
  for (uint32_t i = 0; i < history; ++i) prefix.push_back(static_cast<uint8_t>(i * 13 + i / 251));
  for (size_t at = 0; at < prefix.size(); at += 65535) {
    const size_t n = std::min<size_t>(65535, prefix.size() - at);
    w.StoredBlock(Bytes(prefix.begin() + static_cast<long>(at), prefix.begin() + static_cast<long>(at + n)), false);
  }
  r.expected = prefix;
  WritePlainDynamicHeader(w, true, litlen, dist);
  auto literal = [&](uint8_t c) {
    Symbol(w, litlen, c);
    r.expected.push_back(c);
  };
  auto match = [&](uint32_t length, uint32_t extraValue, uint32_t distSymbol, uint32_t distance, uint32_t distExtra,
                   uint32_t distExtraBits) {
    Symbol(w, litlen, lengthSymbol);
    w.Bits(extraValue, deflate64 ? 16 : 5);
    Symbol(w, dist, distSymbol);
    w.Bits(distExtra, distExtraBits);
    for (uint32_t k = 0; k < length; ++k) r.expected.push_back(r.expected[r.expected.size() - distance]);
  };
  for (uint32_t i = 0; i < 13; ++i) literal(static_cast<uint8_t>('a' + i));
  literal('y');
  // The longest length with every extra bit set, the farthest distance,
  // after literals of 1 to 8 bits, so that the step starts at every
  // position within a byte.
  const uint32_t longest = deflate64 ? 3 + 65535 : 258;
  for (uint32_t i = 0; i < 8; ++i) {
    literal(static_cast<uint8_t>('a' + i));
    match(longest, deflate64 ? 65535 : 31, farthest, farthestBase + (1u << farthestExtraBits) - 1,
          (1u << farthestExtraBits) - 1, farthestExtraBits);
  }
  // The other 15-bit distance code: symbol 14, base 129, 6 extra bits.
  match(deflate64 ? 3 : 227, 0, 14, 129 + 63, 63, 6);
  literal('z');
  Symbol(w, litlen, 256);
  r.stream = w.Data();
  return r;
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
      {"OversubscribedLiteralCode", false, OversubscribedLiteralCode(), true, ToBytes("AA")},
      {"OversubscribedDistanceCode", false, OversubscribedDistanceCode(), true, ToBytes("AAAAAAA")},
      {"OversubscribedCodeLengthCode", false, OversubscribedCodeLengthCode(), true, ToBytes("A")},
      {"IncompleteLongCodes", false, IncompleteLongCodes(0, 0), true, ToBytes("ABC")},
      // 13 bits that start like no code of the main table ...
      {"IncompleteLongCodesMainHole", false, IncompleteLongCodes(0x1C00, 13), false, {}},
      // ... and 13 bits that start like 'B' and 'C' but end like neither.
      {"IncompleteLongCodesSubtableHole", false, IncompleteLongCodes(0x1802, 13), false, {}},
      {"OneDistanceCode", false, OneDistanceCode(0, 0, 0, false), true, OneDistanceCodeExpected(1)},
      {"OneFarDistanceCode", false, OneDistanceCode(5, 1, 1, false), true, OneDistanceCodeExpected(8)},
      {"OneDistanceCodeMissingHalf", false, OneDistanceCode(0, 0, 0, true), false, {}},
      {"MaximumLengthCodes", false, MaximumLengthCodes(false).stream, true, MaximumLengthCodes(false).expected},
      {"MaximumLengthCodes64", true, MaximumLengthCodes(true).stream, true, MaximumLengthCodes(true).expected},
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

TEST(Inflate, ZlibRefusesTheOversubscribedSetsThatDeflateAllows) {
  // Why the hand-made cases above exist: the fuzzer checks against zlib only
  // where zlib inflates.
  for (const Bytes& stream : {OversubscribedLiteralCode(), OversubscribedDistanceCode(), OversubscribedCodeLengthCode()}) {
    z_stream z{};
    ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
    Bytes out(64);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_DATA_ERROR);
    inflateEnd(&z);
  }
}

TEST(Inflate, CutLimitKeepsTheFirstBytesAndNeedNotReadOn) {
  const Bytes data = BinaryLike(1 << 20);
  const Bytes compressed = ZlibDeflateRaw(data, 6);
  for (uint32_t limit : {0u, 1u, 65536u, 100000u, (1u << 20) - 1, 1u << 20, (1u << 20) + 1}) {
    const InflateResult r = RunInflate(compressed, false, limit, InflateLimit::Cut);
    ASSERT_TRUE(r.ok) << limit;
    const size_t kept = std::min<size_t>(limit, data.size());
    EXPECT_EQ(r.output, Bytes(data.begin(), data.begin() + static_cast<long>(kept))) << limit;
  }
  // Damage far behind the cut is never reached; refusing, the same limit fails.
  Bytes damaged = compressed;
  for (size_t i = damaged.size() - 1000; i < damaged.size(); ++i) damaged[i] = 0xFF;
  EXPECT_FALSE(RunInflate(damaged, false).ok);
  const InflateResult cut = RunInflate(damaged, false, 1000, InflateLimit::Cut);
  ASSERT_TRUE(cut.ok);
  EXPECT_EQ(cut.output, Bytes(data.begin(), data.begin() + 1000));
  EXPECT_FALSE(RunInflate(damaged, false, 1000).ok);
}

TEST(Inflate, FailingStreamLeavesNoMoreThanTheLimit) {
  // A fixed-code block whose literal runs past the end of the input: the
  // decode step that finds the overrun has stored its byte already.
  const Bytes cutShort = {0x33};
  // Damage after some output: the failing steps run on past a small limit.
  Bytes damaged = ZlibDeflateRaw(TextLike(5000), 6);
  damaged.resize(damaged.size() / 2);
  for (const Bytes* stream : {&cutShort, static_cast<const Bytes*>(&damaged)}) {
    for (uint32_t limit : {0u, 1u, 7u}) {
      for (Output kind : {Output::Buffer, Output::Stream}) {
        const InflateResult r = RunInflateTo(kind, *stream, false, limit, InflateLimit::Cut);
        EXPECT_LE(r.output.size(), limit) << limit;
      }
    }
  }
}

TEST(Inflate, InsideABufferOverwritesAndKeepsTheBytesAfter) {
  const Bytes data = TextLike(500);
  std::unique_ptr<CBuffer> in(NewBuffer(ZlibDeflateRaw(data, 9)));
  CBuffer out;
  const Bytes before(10000, 'z');
  out.Write(before.data(), static_cast<uint32_t>(before.size()));
  out.Seek(100);
  ASSERT_TRUE(Inflate(in.get(), &out));
  EXPECT_EQ(out.Tell(), 100u);
  ASSERT_EQ(out.GetSize(), before.size());
  Bytes expected = before;
  std::copy(data.begin(), data.end(), expected.begin() + 100);
  out.Seek(0);
  EXPECT_EQ(ReadRest(out), expected);
}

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
