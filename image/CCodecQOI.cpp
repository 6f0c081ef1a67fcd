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

// Pixels in order, top row first, into a bottom-up bitmap of 3 or 4 bytes a pixel.
template <int Channels>
class PixelSink {
 public:
  explicit PixelSink(CBitmapInterface& bitmap) : m_bitmap(bitmap), m_left(bitmap.width), m_out(bitmap.Row(0)) {}
  bool Full() const { return m_full; }
  // Writes the pixel count times; a run never passes the last pixel.
  void Put(const Rgba& p, int count) {
    while (count-- > 0 && !m_full) {
      m_out[0] = p.b, m_out[1] = p.g, m_out[2] = p.r;
      if (Channels == 4) m_out[3] = p.a;
      m_out += Channels;
      if (--m_left == 0) {
        if (++m_y == m_bitmap.height) m_full = true;
        else m_out = m_bitmap.Row(m_y), m_left = m_bitmap.width;
      }
    }
  }

 private:
  CBitmapInterface& m_bitmap;
  int m_left, m_y = 0;
  uint8_t* m_out;
  bool m_full = false;
};

// The operations, read from the stream in blocks; an operation may straddle two.
class OpReader {
 public:
  explicit OpReader(CDataBin* source) : m_source(source), m_block(kBlock + 8) { Refill(); }
  // At least `want` bytes from `at` on, unless the stream ends first.
  void Ensure(size_t want) {
    if (m_size - m_at < want && !m_ended) Refill();
  }
  const uint8_t* data() const { return m_block.data(); }
  size_t m_at = 0, m_size = 0;

 private:
  void Refill() {
    const size_t keep = m_size - m_at;
    std::memmove(m_block.data(), m_block.data() + m_at, keep);
    const uint32_t got = m_source->Read(m_block.data() + keep, static_cast<uint32_t>(kBlock));
    if (got == 0) m_ended = true;
    m_at = 0, m_size = keep + got;
  }
  static constexpr size_t kBlock = 64 * 1024;
  CDataBin* m_source;
  std::vector<uint8_t> m_block;
  bool m_ended = false;
};

// Decodes the operations; false when the data end before the image does.
template <int Channels>
bool DecodeOps(OpReader& reader, CBitmapInterface& bitmap) {
  PixelSink<Channels> sink(bitmap);
  Rgba index[64] = {};
  Rgba px = {0, 0, 0, 255};
  int pendingZeros = 0;
  // Zero bytes are held back: seven of them and a 1 are the end marker, not pixels.
  auto flushZeros = [&] {
    for (; pendingZeros > 0 && !sink.Full(); --pendingZeros) {
      px = index[0];
      sink.Put(px, 1);
    }
    pendingZeros = 0;
  };
  while (!sink.Full()) {
    reader.Ensure(5);  // the longest operation
    const uint8_t* in = reader.data();
    size_t& p = reader.m_at;
    const size_t n = reader.m_size;
    if (p >= n) {
      flushZeros();
      return sink.Full();
    }
    const uint8_t op = in[p++];
    if (op == 0x00) {
      ++pendingZeros;
      continue;
    }
    if (pendingZeros) {
      if (op == 0x01 && pendingZeros == 7) return true;  // the end marker: what is decoded stands
      flushZeros();
      if (sink.Full()) break;
    }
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
          px = index[op];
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
    index[Hash(px)] = px;
    sink.Put(px, repeat);
  }
  return true;
}

// Output gathered in blocks; every block handed to the target must be taken whole.
class BlockWriter {
 public:
  explicit BlockWriter(CDataBin* target) : m_target(target), m_block(kBlock + kRoom) {}
  // Room for up to kRoom bytes at the returned pointer; Advance says how many were used.
  uint8_t* Room() {
    if (m_used > kBlock) Flush();
    return m_block.data() + m_used;
  }
  void Advance(size_t n) { m_used += n; }
  void Bytes(const uint8_t* p, size_t n) {
    std::memcpy(Room(), p, n);
    Advance(n);
  }
  void Flush() {
    const uint32_t n = static_cast<uint32_t>(m_used);
    if (n && m_target->Write(m_block.data(), n) < n) throw static_cast<int>(IMGERR_WRITE);
    m_used = 0;
  }
  static constexpr size_t kRoom = 16;

 private:
  static constexpr size_t kBlock = 64 * 1024;
  CDataBin* m_target;
  std::vector<uint8_t> m_block;
  size_t m_used = 0;
};

template <int Channels>
void EncodeOps(const CBitmapInterface& image, BlockWriter& out) {
  Rgba index[64] = {};
  uint32_t indexPacked[64] = {};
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
          *out.Room() = kOpRun | 61;
          out.Advance(1);
          run = 0;
        }
        continue;
      }
      uint8_t* o = out.Room();
      size_t used = 0;
      if (run > 0) {
        o[used++] = static_cast<uint8_t>(kOpRun | (run - 1));
        run = 0;
      }
      const unsigned hash = Hash(px);
      if (indexPacked[hash] == packed) {
        o[used++] = static_cast<uint8_t>(kOpIndex | hash);
      } else {
        index[hash] = px;
        indexPacked[hash] = packed;
        if (px.a != prev.a) {
          o[used] = kOpRGBA, o[used + 1] = px.r, o[used + 2] = px.g, o[used + 3] = px.b, o[used + 4] = px.a;
          used += 5;
        } else {
          const int8_t dr = static_cast<int8_t>(px.r - prev.r), dg = static_cast<int8_t>(px.g - prev.g),
                       db = static_cast<int8_t>(px.b - prev.b);
          const int drg = dr - dg, dbg = db - dg;
          if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
            o[used++] = static_cast<uint8_t>(kOpDiff | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2));
          } else if (dg >= -32 && dg <= 31 && drg >= -8 && drg <= 7 && dbg >= -8 && dbg <= 7) {
            o[used] = static_cast<uint8_t>(kOpLuma | (dg + 32));
            o[used + 1] = static_cast<uint8_t>((drg + 8) << 4 | (dbg + 8));
            used += 2;
          } else {
            o[used] = kOpRGB, o[used + 1] = px.r, o[used + 2] = px.g, o[used + 3] = px.b;
            used += 4;
          }
        }
      }
      out.Advance(used);
      prev = px;
      prevPacked = packed;
    }
  }
  if (run > 0) {
    *out.Room() = static_cast<uint8_t>(kOpRun | (run - 1));
    out.Advance(1);
  }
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
    BlockWriter out(target);
    uint8_t header[14] = {'q', 'o', 'i', 'f'};
    const uint32_t w = static_cast<uint32_t>(image->width), h = static_cast<uint32_t>(image->height);
    for (int i = 0; i < 4; ++i) {
      header[4 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
      header[8 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
    header[12] = static_cast<uint8_t>(channels);
    out.Bytes(header, sizeof(header));
    if (channels == 3) EncodeOps<3>(*image, out);
    else EncodeOps<4>(*image, out);
    out.Bytes(kEndMarker, sizeof(kEndMarker));
    out.Flush();
  });
}
