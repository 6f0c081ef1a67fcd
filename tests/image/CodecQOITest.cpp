/*
 * Checks the QOI codec against the single-header qoi.h library, which is compiled into this file
 * and used as the oracle. Test images are top-down RGB(A) byte arrays. ToBitmap turns them into
 * bitmaps, Encode runs them through CCodecQOI, and the output must equal qoi_encode's bytes.
 * Decode reads streams back, and the result is compared with qoi_decode's output converted by the
 * same ToBitmap. Hand-built streams from Header and Join, and random operation streams from
 * RandomOps, test early end markers, truncation, bad headers and the index table, checking both
 * the bitmap returned and the codec's status.
 */
#include <gtest/gtest.h>

#define QOI_IMPLEMENTATION
#include <qoi.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "data/CBuffer.h"
#include "image/CBitmapBuffer.h"
#include "image/CCodecQOI.h"

namespace {

// An image as qoi.h sees it: top row first, red, green, blue (, alpha).
struct RgbaImage {
  // channels is 3 or 4 here, and pixels always holds width * height * channels bytes with no row
  // padding.
  int width, height, channels;
  std::vector<uint8_t> pixels;
};

// Every byte is the low byte of an mt19937 draw, so the same seed always rebuilds the same image
// and a failing case can be reproduced.
RgbaImage Random(int w, int h, int channels, uint32_t seed) {
  std::mt19937 rng(seed);
  RgbaImage img{w, h, channels, std::vector<uint8_t>(static_cast<size_t>(w) * h * channels)};
  for (auto& b : img.pixels) b = static_cast<uint8_t>(rng());
  return img;
}

// Long runs, small steps and repeats: every operation of the format appears.
RgbaImage Mixed(int w, int h, int channels, uint32_t seed) {
  std::mt19937 rng(seed);
  RgbaImage img{w, h, channels, std::vector<uint8_t>(static_cast<size_t>(w) * h * channels)};
  // px is the running pixel: each step changes it or leaves it, then it is written, so unchanged
  // steps give repeats.
  uint8_t px[4] = {10, 20, 30, 255};
  const uint8_t palette[4][4] = {{1, 2, 3, 255}, {200, 100, 50, 128}, {0, 0, 0, 0}, {255, 255, 255, 255}};
  // i counts pixels, not bytes, and the long-run block below can also move it forward.
  for (size_t i = 0; i < img.pixels.size() / channels; ++i) {
    switch (rng() % 8) {
      case 0: case 1: case 2: break;  // repeat: runs
      // Each colour channel moves by -2..1; rng() % 4 - 2 wraps as unsigned, but the uint8_t cast
      // still lands on the small step.
      case 3: for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(px[c] + (rng() % 4) - 2); break;
      case 4: {
        // Green moves by -32..31, and red and blue move by green's step plus -8..7, the kind of
        // change a luma operation can carry.
        int dg = static_cast<int>(rng() % 64) - 32;
        px[1] = static_cast<uint8_t>(px[1] + dg);
        px[0] = static_cast<uint8_t>(px[0] + dg + static_cast<int>(rng() % 16) - 8);
        px[2] = static_cast<uint8_t>(px[2] + dg + static_cast<int>(rng() % 16) - 8);
        break;
      }
      // Exact colours come back, fully transparent black among them, so index lookups get hits.
      case 5: std::memcpy(px, palette[rng() % 4], 4); break;
      // With 3 channels nothing changes here, so this case is one more repeat.
      case 6: if (channels == 4) px[3] = static_cast<uint8_t>(rng()); break;
      default: for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(rng()); break;
    }
    // About one pixel in 50 starts a run of up to 299 copies of px, which may cross rows. The
    // inner loop stops at the image end and the outer loop then breaks, so the write below never
    // goes past the buffer; otherwise the write below adds one more copy.
    if (rng() % 50 == 0) {  // a long run across rows
      size_t n = rng() % 300;
      for (size_t k = 0; k < n && i < img.pixels.size() / channels; ++k, ++i)
        std::memcpy(&img.pixels[i * channels], px, channels);
      if (i >= img.pixels.size() / channels) break;
    }
    std::memcpy(&img.pixels[i * channels], px, channels);
  }
  return img;
}

std::unique_ptr<CBitmapBuffer> ToBitmap(const RgbaImage& img) {
  // Three channels become PF_R8G8B8 and four become PF_A8R8G8B8, matching the formats the decoder
  // returns.
  auto b = std::make_unique<CBitmapBuffer>(img.width, img.height, img.channels == 3 ? PF_R8G8B8 : PF_A8R8G8B8,
                                           nullptr);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* s = &img.pixels[(static_cast<size_t>(y) * img.width + x) * img.channels];
      // Addressing through Row(y) and bytesPerPixel respects the bitmap's own pitch, so row
      // padding is never written.
      uint8_t* d = b->Row(y) + x * b->bytesPerPixel;
      // The bitmap keeps blue, green, red in memory order, the reverse of qoi.h's red, green,
      // blue.
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
      if (img.channels == 4) d[3] = s[3];
    }
  return b;
}

std::vector<uint8_t> ReferenceEncode(const RgbaImage& img) {
  // qoi.h writes QOI_SRGB into the header as given; WithColourSpaceZero overwrites it before
  // comparison.
  qoi_desc desc = {static_cast<unsigned>(img.width), static_cast<unsigned>(img.height),
                   static_cast<unsigned char>(img.channels), QOI_SRGB};
  int length = 0;
  // By default qoi_encode allocates with malloc, so the bytes are copied out and the buffer is
  // released with std::free.
  void* data = qoi_encode(img.pixels.data(), &desc, &length);
  std::vector<uint8_t> out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
  std::free(data);
  return out;
}

std::vector<uint8_t> Encode(CBitmapInterface& bitmap) {
  CBuffer stream;
  CCodecQOI codec;
  // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning void;
  // on failure the test goes on with whatever was written.
  EXPECT_TRUE(codec.WriteBitmap(&bitmap, &stream));
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

std::unique_ptr<CBitmapInterface> Decode(const std::vector<uint8_t>& bytes, ImageStatus* status = nullptr) {
  CBuffer stream;
  // An empty input skips Write, and Seek(0) rewinds so ReadBitmap starts at the first byte.
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream.Seek(0);
  CCodecQOI codec;
  std::unique_ptr<CBitmapInterface> b(codec.ReadBitmap(&stream));
  // The status is read right after ReadBitmap, so it belongs to this decode.
  if (status) *status = codec.GetStatus();
  return b;
}

// The header's colour space byte: qoi.h writes what it is given, we write 0.
std::vector<uint8_t> WithColourSpaceZero(std::vector<uint8_t> bytes) {
  // Byte 13 is the last of the 14 header bytes: 4 of magic, 4 each of width and height, then 1 of
  // channels, as Header lays them out.
  bytes[13] = 0;
  return bytes;
}

struct OracleCase {
  const char* name;
  RgbaImage image;
};

TEST(CodecQOI, MatchesTheReferenceEncoderAndDecoder) {
  // The one-column and two-row images make runs and index hits cross row boundaries all the time.
  const OracleCase cases[] = {
      {"random rgb", Random(37, 23, 3, 1)},       {"random rgba", Random(40, 31, 4, 2)},
      {"mixed rgb", Mixed(101, 67, 3, 3)},        {"mixed rgba", Mixed(64, 64, 4, 4)},
      {"one column", Mixed(1, 200, 4, 5)},        {"flat", Mixed(300, 2, 3, 6)},
  };
  for (const auto& c : cases) {
    auto bitmap = ToBitmap(c.image);
    std::vector<uint8_t> ours = Encode(*bitmap);
    // With the colour space patched, any difference left lies in the operation bytes.
    std::vector<uint8_t> reference = WithColourSpaceZero(ReferenceEncode(c.image));
    EXPECT_EQ(ours, reference) << c.name;

    // Our decoder reads the reference bytes, so an encoder fault can't hide a decoder fault.
    auto decoded = Decode(reference);
    ASSERT_NE(decoded, nullptr) << c.name;
    EXPECT_EQ(decoded->format, c.image.channels == 3 ? PF_R8G8B8 : PF_A8R8G8B8);
    qoi_desc desc;
    // Channels 0 makes qoi.h use the file's own count, and the pixels go through ToBitmap so both
    // sides share format and pitch.
    void* pixels = qoi_decode(reference.data(), static_cast<int>(reference.size()), &desc, 0);
    ASSERT_NE(pixels, nullptr);
    auto expected = ToBitmap({c.image.width, c.image.height, c.image.channels,
                              std::vector<uint8_t>(static_cast<uint8_t*>(pixels),
                                                   static_cast<uint8_t*>(pixels) + c.image.pixels.size())});
    std::free(pixels);
    // pitch * height also covers any padding at the end of each row.
    EXPECT_EQ(std::memcmp(decoded->pixels, expected->pixels, static_cast<size_t>(expected->pitch) * expected->height), 0)
        << c.name;
  }
}

TEST(CodecQOI, SmallFilesByteForByte) {
  CBitmapBuffer white(1, 1, PF_R8G8B8, nullptr);
  std::memset(white.pixels, 0xFF, 3);
  // Header with width and height 1, 3 channels and colour space 0, one operation byte, then the
  // 8-byte end marker of seven zeros and a 1.
  const std::vector<uint8_t> expected = {'q', 'o', 'i', 'f', 0, 0, 0, 1, 0, 0, 0, 1, 3, 0, 0x55, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(Encode(white), expected);

  CBitmapBuffer run(64, 1, PF_R8G8B8, nullptr);  // black: 63 repeats after the first pixel
  std::vector<uint8_t> bytes = Encode(run);
  // 14 header bytes, two run operations and the 8-byte end marker.
  ASSERT_EQ(bytes.size(), 14u + 2u + 8u);
  // The first black pixel equals the starting pixel: it opens the run.
  EXPECT_EQ(bytes[14], 0xFD);
  // A run byte 0xC0 | n covers n + 1 pixels, as RandomOps counts them: 0xFD gives 62 and 0xC1 the
  // last 2, so 62 + 2 = 64.
  EXPECT_EQ(bytes[15], 0xC1);

  CBitmapBuffer across(3, 2, PF_R8G8B8, nullptr);  // one run over both rows
  std::vector<uint8_t> acrossBytes = Encode(across);
  EXPECT_EQ(acrossBytes.size(), 14u + 1u + 8u);
  // 0xC5 covers 6 pixels, all 3 x 2, so the run does not restart at the second row.
  EXPECT_EQ(acrossBytes[14], 0xC5);
}

TEST(CodecQOI, GreyBitmapsAreWrittenAsThreeChannels) {
  CBitmapBuffer grey(2, 1, PF_GREY8, nullptr);
  grey.Row(0)[0] = 0x40, grey.Row(0)[1] = 0x80;
  auto back = Decode(Encode(grey));
  ASSERT_NE(back, nullptr);
  // A grey bitmap is written with 3 channels, and byte 5 is the last byte of the second pixel, so
  // the grey value reaches the colour bytes.
  EXPECT_EQ(back->format, PF_R8G8B8);
  EXPECT_EQ(back->Row(0)[0], 0x40);
  EXPECT_EQ(back->Row(0)[5], 0x80);
}

std::vector<uint8_t> Header(uint32_t w, uint32_t h, uint8_t channels) {
  // Width and height are big-endian, followed by channels and colour space 0: 14 bytes in all.
  return {'q', 'o', 'i', 'f', uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
          uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h), channels, 0};
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, std::initializer_list<uint8_t> b) {
  // a is taken by value, so one header can feed many streams.
  a.insert(a.end(), b);
  return a;
}

TEST(CodecQOI, EarlyEndMarkerLeavesTheRestBlack) {
  for (uint8_t channels : {3, 4}) {
    // Starting at 1 shows that the 0 checked below was written by the codec.
    ImageStatus status = 1;
    // 0xFF with 9, 9, 9, 77 gives pixel 0 and 0xC0 repeats it as pixel 1; then the 8-byte end
    // marker follows though pixels 2 and 3 are still open. Four data bytes follow 0xFF in both
    // channel counts.
    auto b = Decode(Join(Header(4, 1, channels), {0xFF, 9, 9, 9, 77, 0xC0, 0, 0, 0, 0, 0, 0, 0, 1}), &status);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(status, 0u);
    const uint8_t* row = b->Row(0);
    // row[channels] is the first byte of pixel 1.
    EXPECT_EQ(row[channels], 9) << int(channels);  // the RUN repeats the first pixel
    if (channels == 4) {
      EXPECT_EQ(row[7], 77);
    }
    // Bytes 2 * channels up to 4 * channels - 1 are pixels 2 and 3.
    for (int i = 2 * channels; i < 4 * channels; ++i) EXPECT_EQ(row[i], 0) << int(channels) << " byte " << i;
  }
}

TEST(CodecQOI, TruncatedAndInvalidStreams) {
  // Each stream must give nullptr and exactly its status; 0x70000 is the value ImageCodecTest
  // shows ImageStatus_CategoryText naming "File ends prematurely.". For example, in "data stop mid
  // image" 0xFE fills pixel 0 and 0xC3 four more, so 5 of the 16 pixels are decoded before the
  // data end.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ImageStatus status;
  } cases[] = {
      {"data stop mid image", Join(Header(4, 4, 3), {0xFE, 1, 2, 3, 0xC3}), 0x70000},
      {"rgb op cut short", Join(Header(4, 4, 3), {0xFE, 1}), 0x70000},
      {"luma op cut short", Join(Header(4, 4, 3), {0x80}), 0x70000},
      {"zeros then nothing", Join(Header(4, 4, 3), {0, 0, 0}), 0x70000},
      {"no operations", Header(2, 2, 4), 0x70000},
      {"short header", {'q', 'o', 'i', 'f', 0, 0}, 0x70000},
      {"magic case", Join({'q', 'o', 'i', 'F', 0, 0, 0, 1, 0, 0, 0, 1, 3, 0}, {0x55}), 0x50000},
      {"five channels", Join(Header(1, 1, 5), {0x55}), 0x40000},
      {"zero width", Join(Header(0, 1, 3), {0x55}), 0x80000},
      {"huge", Join(Header(0xFFFFFFFFu, 0xFFFFFFFFu, 4), {0x55}), 0x80000},
  };
  for (const auto& c : cases) {
    // Starting at 0 keeps a stale value from passing.
    ImageStatus status = 0;
    EXPECT_EQ(Decode(c.bytes, &status), nullptr) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
  // A run longer than the pixels left stops at the last pixel; a pending zero completes the image.
  ImageStatus status = 1;
  // On a 2 x 1 image 0xFD asks for 62 pixels: it fills the 2 there are, and the decode succeeds
  // without any end marker.
  auto b = Decode(Join(Header(2, 1, 3), {0xFD}), &status);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(status, 0u);
  // 0x55 is a one-byte operation (0x40 to 0x7F, as in RandomOps) for pixel 0, and the trailing
  // 0x00 is an index of slot 0 for pixel 1.
  auto z = Decode(Join(Header(2, 1, 4), {0x55, 0x00}), &status);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->Row(0)[7], 0);  // index 0 is transparent black
}

TEST(CodecQOI, TheStartingPixelIsAnEntryOnlyOnceRepeated) {
  // 0xFF000000's slot is 53: empty (transparent black) until a RUN stores the starting pixel there.
  auto before = Decode(Join(Header(2, 1, 4), {53, 53, 0, 0, 0, 0, 0, 0, 0, 1}));
  ASSERT_NE(before, nullptr);
  // Both index-53 operations read the empty slot, so pixel 0's alpha byte is 0.
  EXPECT_EQ(before->Row(0)[3], 0);
  // The 1-pixel run repeats the starting pixel and stores it in slot 53, so the index that follows
  // gives pixel 1 an alpha of 255.
  auto after = Decode(Join(Header(2, 1, 4), {0xC0, 53, 0, 0, 0, 0, 0, 0, 0, 1}));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->Row(0)[7], 255);
}

// An operation stream drawn at random, as no encoder writes one: INDEX of any
// entry (the previous pixel's too, and zero tags in a row), DIFF and LUMA
// wrapping around, RGB keeping alpha, RGBA, runs across rows and past the
// last pixel. `complete` is the length after which every pixel is decoded.
struct OpStream {
  // Header, operations, then the end marker.
  std::vector<uint8_t> bytes;
  size_t complete = 0;
};

OpStream RandomOps(uint32_t w, uint32_t h, uint8_t channels, uint32_t seed) {
  std::mt19937 rng(seed);
  OpStream s{Header(w, h, channels)};
  std::vector<uint8_t>& f = s.bytes;
  // uint64_t keeps w * h from overflowing 32 bits.
  uint64_t pixels = 0;
  while (pixels < static_cast<uint64_t>(w) * h) {
    switch (rng() % 6) {
      // Tags 0x00 to 0x3F: an index into any slot, one pixel each.
      case 0: f.push_back(static_cast<uint8_t>(rng() % 64)), ++pixels; break;
      case 1: f.push_back(static_cast<uint8_t>(0x40 | rng() % 64)), ++pixels; break;
      // A 0x80 tag plus one arbitrary byte, so luma deltas take any value and channels wrap.
      case 2: f.push_back(static_cast<uint8_t>(0x80 | rng() % 64)), f.push_back(static_cast<uint8_t>(rng())), ++pixels; break;
      case 3: {
        // n stays in 0..61, so 0xC0 | n never equals 0xFE or 0xFF. The run covers n + 1 pixels and
        // may overshoot the last one.
        const uint32_t n = rng() % 62;
        f.push_back(static_cast<uint8_t>(0xC0 | n)), pixels += n + 1;
        break;
      }
      default: {
        const bool alpha = rng() % 2;
        // 0xFF carries 4 bytes and 0xFE 3; in a 4-channel image the 3-byte form keeps the previous
        // alpha.
        f.push_back(alpha ? 0xFF : 0xFE);
        for (int i = alpha ? 4 : 3; i > 0; --i) f.push_back(static_cast<uint8_t>(rng()));
        ++pixels;
        break;
      }
    }
  }
  // Recorded before the end marker, so any cut at or after it still holds every pixel operation.
  s.complete = f.size();
  f.insert(f.end(), {0, 0, 0, 0, 0, 0, 0, 1});
  return s;
}

TEST(CodecQOI, RandomOperationStreamsMatchTheReferenceDecoder) {
  const struct {
    uint32_t width, height;
    uint8_t channels;
  } shapes[] = {{61, 37, 3}, {64, 40, 4}, {1, 300, 3}, {300, 1, 4}, {5, 5, 3}};
  // seed is not reset per shape, so all 20 streams use distinct seeds, 11 to 30, printed on
  // failure.
  uint32_t seed = 11;
  for (const auto& shape : shapes) {
    for (int round = 0; round < 4; ++round, ++seed) {
      const OpStream s = RandomOps(shape.width, shape.height, shape.channels, seed);
      qoi_desc desc;
      void* pixels = qoi_decode(s.bytes.data(), static_cast<int>(s.bytes.size()), &desc, 0);
      ASSERT_NE(pixels, nullptr);
      // Derived from the shape, since RandomOps covers at least w * h pixels and qoi_decode
      // returns exactly that many.
      const size_t count = static_cast<size_t>(shape.width) * shape.height * shape.channels;
      auto expected = ToBitmap({static_cast<int>(shape.width), static_cast<int>(shape.height), shape.channels,
                                std::vector<uint8_t>(static_cast<uint8_t*>(pixels), static_cast<uint8_t*>(pixels) + count)});
      std::free(pixels);
      // Spans whole rows, padding included.
      const size_t size = static_cast<size_t>(expected->pitch) * expected->height;

      auto decoded = Decode(s.bytes);
      ASSERT_NE(decoded, nullptr) << "seed " << seed;
      EXPECT_EQ(std::memcmp(decoded->pixels, expected->pixels, size), 0) << "seed " << seed;

      // Cut anywhere: short of the last pixel the data are truncated, from there on the image is whole.
      for (size_t cut = 14; cut < s.bytes.size(); cut += 1 + cut / 64) {
        // Cuts start at 14, the full header, and step by 1 + cut / 64: every cut below 64 is
        // tried, then every second, and at cut 200 the step is 4.
        ImageStatus status = 0;
        auto part = Decode(std::vector<uint8_t>(s.bytes.begin(), s.bytes.begin() + cut), &status);
        // Below complete at least one operation byte is missing, so the decode must fail as
        // truncated. From complete on, a missing or partial end marker costs nothing.
        if (cut < s.complete) {
          EXPECT_EQ(part, nullptr) << "seed " << seed << " cut " << cut;
          EXPECT_EQ(status, 0x70000u) << "seed " << seed << " cut " << cut;
        } else {
          ASSERT_NE(part, nullptr) << "seed " << seed << " cut " << cut;
          EXPECT_EQ(std::memcmp(part->pixels, expected->pixels, size), 0) << "seed " << seed << " cut " << cut;
        }
      }
    }
  }
}

class FailingStream : public CBuffer {
 public:
  // Every Write reports 0 bytes written, so any encode through this stream fails.
  uint32_t Write(const void*, uint32_t) override { return 0; }
};

TEST(CodecQOI, FailedWriteIsReported) {
  CBitmapBuffer b(2, 2, PF_A8R8G8B8, nullptr);
  FailingStream target;
  CCodecQOI codec;
  EXPECT_FALSE(codec.WriteBitmap(&b, &target));
  // The failed write leaves 0x30000.
  EXPECT_EQ(codec.GetStatus(), 0x30000u);
  // A null bitmap gives 0x20000, replacing the status of the call before.
  EXPECT_FALSE(codec.WriteBitmap(nullptr, &target));
  EXPECT_EQ(codec.GetStatus(), 0x20000u);
}

}  // namespace
