#include "image/CCodecQOI.h"

#include <cstring>
#include <memory>
#include <vector>

#include "image/CBitmap.h"
#include "image/CBitmapBuffer.h"

namespace {

constexpr uint8_t kOpRGB = 0xFE, kOpRGBA = 0xFF;
constexpr uint8_t kOpIndex = 0x00, kOpDiff = 0x40, kOpLuma = 0x80, kOpRun = 0xC0;
constexpr uint8_t kEndMarker[8] = {0, 0, 0, 0, 0, 0, 0, 1};

struct Rgba {
  uint8_t r, g, b, a;
};

inline unsigned Hash(const Rgba& p) { return (p.r * 3u + p.g * 5u + p.b * 7u + p.a * 11u) % 64u; }
inline uint32_t Pack(const Rgba& p) {
  return static_cast<uint32_t>(p.r) | static_cast<uint32_t>(p.g) << 8 | static_cast<uint32_t>(p.b) << 16 |
         static_cast<uint32_t>(p.a) << 24;
}

uint32_t BE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The operations, read from the stream in blocks; an operation may straddle two.
class OpReader {
 public:
  explicit OpReader(CDataBin* source) : m_source(source), m_block(kBlock + 8) {}
  // Keeps the unread bytes from `at` on and appends what the stream has next;
  // false when the stream has nothing more.
  bool Refill(size_t at) {
    const size_t keep = m_size - at;
    std::memmove(m_block.data(), m_block.data() + at, keep);
    const uint32_t got = m_ended ? 0 : m_source->Read(m_block.data() + keep, static_cast<uint32_t>(kBlock));
    if (got == 0) m_ended = true;
    m_size = keep + got;
    return got > 0;
  }
  const uint8_t* data() const { return m_block.data(); }
  size_t size() const { return m_size; }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  CDataBin* m_source;
  std::vector<uint8_t> m_block;
  size_t m_size = 0;
  bool m_ended = false;
};

// Decodes the operations into the bitmap, top row first; false when the data
// end before the image does. The loop keeps its state in locals so that the
// pixel stores cannot be taken to overwrite it.
template <int Channels>
bool DecodeOps(OpReader& reader, CBitmapInterface& bitmap) {
  const int width = bitmap.width, height = bitmap.height;
  // The index and the pixel move as whole 32-bit words: byte stores followed
  // by a word load would stall the processor on every INDEX operation.
  uint32_t index[64] = {};
  union {
    Rgba px;
    uint32_t word;
  } current;
  Rgba& px = current.px;
  px = {0, 0, 0, 255};
  int y = 0, left = width;
  uint8_t* out = bitmap.Row(0);
  // Writes px count times; true once the last pixel is written (runs stop there).
  auto put = [&](int count) {
    while (count > 0) {
      const int k = count < left ? count : left;
      if (Channels == 4) {
        const uint32_t v = static_cast<uint32_t>(px.b) | static_cast<uint32_t>(px.g) << 8 |
                           static_cast<uint32_t>(px.r) << 16 | static_cast<uint32_t>(px.a) << 24;
        for (int i = 0; i < k; ++i) std::memcpy(out + 4 * i, &v, 4);
      } else {
        for (int i = 0; i < k; ++i) out[3 * i] = px.b, out[3 * i + 1] = px.g, out[3 * i + 2] = px.r;
      }
      out += k * Channels, left -= k, count -= k;
      if (left == 0) {
        if (++y == height) return true;
        out = bitmap.Row(y), left = width;
      }
    }
    return false;
  };
  reader.Refill(0);
  const uint8_t* in = reader.data();
  size_t p = 0, n = reader.size();
  bool afterZero = false;  // the previous operation was a zero byte
  for (;;) {
    if (__builtin_expect(n - p < 8, 0)) {  // fewer bytes than an operation or the end marker: fetch more
      reader.Refill(p);
      in = reader.data(), p = 0, n = reader.size();
      if (n == 0) return false;
    }
    const uint8_t op = in[p++];
    // Seven zero operations and a 1 are the end marker: what is decoded stands.
    // A zero that follows another zero, or one not followed by six zeros and a 1, is INDEX 0.
    if (__builtin_expect(op == 0x00, 0) && !afterZero && n - p >= 7 && in[p + 6] == 0x01 &&
        std::memcmp(in + p, "\0\0\0\0\0\0", 6) == 0)
      return true;
    afterZero = op == 0x00;
    int repeat = 1;
    if (op == kOpRGB) {
      if (n - p < 3) return false;
      px.r = in[p], px.g = in[p + 1], px.b = in[p + 2];
      p += 3;
    } else if (op == kOpRGBA) {
      if (n - p < 4) return false;
      px.r = in[p], px.g = in[p + 1], px.b = in[p + 2], px.a = in[p + 3];
      p += 4;
    } else {
      switch (op & 0xC0) {
        case kOpIndex:
          current.word = index[op];
          break;
        case kOpDiff:
          px.r = static_cast<uint8_t>(px.r + ((op >> 4) & 3) - 2);
          px.g = static_cast<uint8_t>(px.g + ((op >> 2) & 3) - 2);
          px.b = static_cast<uint8_t>(px.b + (op & 3) - 2);
          break;
        case kOpLuma: {
          if (p >= n) return false;
          const uint8_t next = in[p++];
          const int dg = (op & 0x3F) - 32;
          px.r = static_cast<uint8_t>(px.r + dg - 8 + (next >> 4));
          px.g = static_cast<uint8_t>(px.g + dg);
          px.b = static_cast<uint8_t>(px.b + dg - 8 + (next & 15));
          break;
        }
        default:
          repeat = (op & 0x3F) + 1;
          break;
      }
    }
    index[Hash(px)] = current.word;
    if (repeat == 1 && left > 1) {  // the common case: one pixel inside the row
      out[0] = px.b, out[1] = px.g, out[2] = px.r;
      if (Channels == 4) out[3] = px.a;
      out += Channels, --left;
    } else if (put(repeat)) {
      return true;
    }
  }
}

// Output gathered in one block; every block handed to the target must be taken whole.
class BlockWriter {
 public:
  static constexpr size_t kBlock = 64 * 1024, kRoom = 16;
  explicit BlockWriter(CDataBin* target) : m_target(target), m_block(kBlock + kRoom) {}
  uint8_t* Begin() { return m_block.data(); }
  // Hands the first n bytes of the block to the target.
  void Flush(size_t n) {
    if (n && m_target->Write(m_block.data(), static_cast<uint32_t>(n)) < n) throw static_cast<int>(IMGERR_WRITE);
  }

 private:
  CDataBin* m_target;
  std::vector<uint8_t> m_block;
};

// Encodes the pixels, top row first, after the header already in the block.
template <int Channels>
void EncodeOps(const CBitmapInterface& image, BlockWriter& writer, size_t used) {
  uint8_t* const begin = writer.Begin();
  uint8_t* const limit = begin + BlockWriter::kBlock;
  uint8_t* o = begin + used;
  uint32_t index[64] = {};
  Rgba prev = {0, 0, 0, 255};
  uint32_t prevPacked = Pack(prev);
  int run = 0;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* p = image.Row(y);
    for (int x = 0; x < image.width; ++x, p += Channels) {
      const Rgba px = {p[2], p[1], p[0], Channels == 4 ? p[3] : uint8_t(255)};
      const uint32_t packed = Pack(px);
      if (packed == prevPacked) {
        if (++run == 62) {
          *o++ = kOpRun | 61;
          run = 0;
        }
      } else {
        if (run > 0) {
          *o++ = static_cast<uint8_t>(kOpRun | (run - 1));
          run = 0;
        }
        const unsigned hash = Hash(px);
        if (index[hash] == packed) {
          *o++ = static_cast<uint8_t>(kOpIndex | hash);
        } else {
          index[hash] = packed;
          if (px.a != prev.a) {
            o[0] = kOpRGBA, o[1] = px.r, o[2] = px.g, o[3] = px.b, o[4] = px.a;
            o += 5;
          } else {
            const int8_t dr = static_cast<int8_t>(px.r - prev.r), dg = static_cast<int8_t>(px.g - prev.g),
                         db = static_cast<int8_t>(px.b - prev.b);
            const int drg = dr - dg, dbg = db - dg;
            if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
              *o++ = static_cast<uint8_t>(kOpDiff | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2));
            } else if (dg >= -32 && dg <= 31 && drg >= -8 && drg <= 7 && dbg >= -8 && dbg <= 7) {
              o[0] = static_cast<uint8_t>(kOpLuma | (dg + 32));
              o[1] = static_cast<uint8_t>((drg + 8) << 4 | (dbg + 8));
              o += 2;
            } else {
              o[0] = kOpRGB, o[1] = px.r, o[2] = px.g, o[3] = px.b;
              o += 4;
            }
          }
        }
        prev = px;
        prevPacked = packed;
      }
      if (o >= limit) {
        writer.Flush(static_cast<size_t>(o - begin));
        o = begin;
      }
    }
  }
  if (run > 0) *o++ = static_cast<uint8_t>(kOpRun | (run - 1));
  std::memcpy(o, kEndMarker, sizeof(kEndMarker));
  o += sizeof(kEndMarker);
  writer.Flush(static_cast<size_t>(o - begin));
}

}  // namespace

CBitmapInterface* CCodecQOI::ReadBitmap(CDataBin* source) {
  return GuardRead([&](CBitmapInterface*& result) {
    if (!source) throw static_cast<int>(IMGERR_READ);
    uint8_t header[14];
    if (source->Read(header, 14) < 14) throw static_cast<int>(IMGERR_TRUNCATED);
    if (std::memcmp(header, "qoif", 4) != 0) throw static_cast<int>(IMGERR_BAD_FORMAT);
    const uint32_t width = BE32(header + 4), height = BE32(header + 8);
    const uint8_t channels = header[12];
    if (channels != 3 && channels != 4) throw static_cast<int>(IMGERR_BAD_HEADER);
    const PixelFormat format = channels == 3 ? PF_R8G8B8 : PF_A8R8G8B8;
    if (!Bitmap_IsSaneSize(width, height, PixelFormat_BitsPerPixel(format))) throw static_cast<int>(IMGERR_NO_BITMAP);

    auto* bitmap = new CBitmap(static_cast<int>(width), static_cast<int>(height), format, nullptr);
    result = bitmap;
    if (!bitmap->pixels) throw static_cast<int>(IMGERR_NO_BITMAP);
    OpReader reader(source);
    const bool complete = channels == 3 ? DecodeOps<3>(reader, *bitmap) : DecodeOps<4>(reader, *bitmap);
    if (!complete) throw static_cast<int>(IMGERR_TRUNCATED);
  });
}

bool CCodecQOI::WriteBitmap(CBitmapInterface* bitmap, CDataBin* target) {
  return GuardWrite([&] {
    if (!bitmap || !bitmap->pixels) throw static_cast<int>(IMGERR_READ);
    if (!target) throw static_cast<int>(IMGERR_WRITE);
    std::unique_ptr<CBitmapBuffer> converted;
    const CBitmapInterface* image = bitmap;
    if (bitmap->format != PF_R8G8B8 && bitmap->format != PF_A8R8G8B8) {
      converted = std::make_unique<CBitmapBuffer>(bitmap, PixelFormat_HasAlpha(bitmap->format) ? PF_A8R8G8B8 : PF_R8G8B8);
      if (!converted->pixels) throw static_cast<int>(IMGERR_NO_MEMORY);
      image = converted.get();
    }
    const int channels = image->format == PF_R8G8B8 ? 3 : 4;

    // As much room as the largest possible output, as a hint to memory targets.
    const uint64_t largest = static_cast<uint64_t>(image->width) * image->height * (channels + 1) + 22;
    target->Reserve(largest < UINT32_MAX ? static_cast<uint32_t>(largest) : UINT32_MAX);
    BlockWriter writer(target);
    uint8_t* header = writer.Begin();
    std::memcpy(header, "qoif", 4);
    const uint32_t w = static_cast<uint32_t>(image->width), h = static_cast<uint32_t>(image->height);
    for (int i = 0; i < 4; ++i) {
      header[4 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
      header[8 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
    header[12] = static_cast<uint8_t>(channels);
    header[13] = 0;  // colour space
    if (channels == 3) EncodeOps<3>(*image, writer, 14);
    else EncodeOps<4>(*image, writer, 14);
  });
}
