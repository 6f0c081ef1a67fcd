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
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline unsigned Hash(const Rgba& p) { return (p.r * 3u + p.g * 5u + p.b * 7u + p.a * 11u) % 64u; }

uint32_t BE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Writes pixels in order, top row first, into a bottom-up bitmap.
class PixelSink {
 public:
  explicit PixelSink(CBitmapInterface& bitmap)
      : m_bitmap(bitmap), m_step(bitmap.bytesPerPixel), m_remaining(int64_t(bitmap.width) * bitmap.height) {
    StartRow();
  }
  bool Full() const { return m_remaining == 0; }
  void Put(const Rgba& p, int64_t count) {
    if (count > m_remaining) count = m_remaining;  // a run never passes the last pixel
    m_remaining -= count;
    while (count-- > 0) {
      m_out[0] = p.b, m_out[1] = p.g, m_out[2] = p.r;
      if (m_step == 4) m_out[3] = p.a;
      m_out += m_step;
      if (++m_x == m_bitmap.width) {
        ++m_y;
        StartRow();
      }
    }
  }

 private:
  void StartRow() {
    m_x = 0;
    if (m_y < m_bitmap.height) m_out = m_bitmap.Row(m_y);
  }
  CBitmapInterface& m_bitmap;
  const int m_step;
  int64_t m_remaining;
  int m_x = 0, m_y = 0;
  uint8_t* m_out = nullptr;
};

// Output gathered in blocks; every block handed to the target must be taken whole.
class BlockWriter {
 public:
  explicit BlockWriter(CDataBin* target) : m_target(target) { m_block.reserve(kBlock + 16); }
  void Byte(uint8_t b) {
    m_block.push_back(b);
    if (m_block.size() >= kBlock) Flush();
  }
  void Bytes(const uint8_t* p, size_t n) {
    m_block.insert(m_block.end(), p, p + n);
    if (m_block.size() >= kBlock) Flush();
  }
  void Flush() {
    uint32_t n = static_cast<uint32_t>(m_block.size());
    if (n && m_target->Write(m_block.data(), n) < n) throw static_cast<int>(IMGERR_WRITE);
    m_block.clear();
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  CDataBin* m_target;
  std::vector<uint8_t> m_block;
};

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

    // The operations are read whole: the stream's own size bounds them.
    uint32_t size = source->GetSize(), position = source->Tell();
    std::vector<uint8_t> data(size > position ? size - position : 0);
    data.resize(data.empty() ? 0 : source->Read(data.data(), static_cast<uint32_t>(data.size())));

    auto* bitmap = new CBitmap(static_cast<int>(width), static_cast<int>(height), format, nullptr);
    result = bitmap;
    if (!bitmap->pixels) throw static_cast<int>(IMGERR_NO_BITMAP);

    PixelSink sink(*bitmap);
    Rgba index[64] = {};
    Rgba px = {0, 0, 0, 255};
    const uint8_t* in = data.data();
    const size_t n = data.size();
    size_t p = 0;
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
      if (p >= n) {
        flushZeros();
        if (sink.Full()) break;
        throw static_cast<int>(IMGERR_TRUNCATED);
      }
      const uint8_t op = in[p++];
      if (op == 0x00) {
        ++pendingZeros;
        continue;
      }
      if (op == 0x01 && pendingZeros == 7) return;  // the end marker: what is decoded stands
      flushZeros();
      if (sink.Full()) break;
      int64_t repeat = 1;
      if (op == kOpRGB || op == kOpRGBA) {
        const size_t need = op == kOpRGB ? 3 : 4;
        if (n - p < need) throw static_cast<int>(IMGERR_TRUNCATED);
        px.r = in[p], px.g = in[p + 1], px.b = in[p + 2];
        if (op == kOpRGBA) px.a = in[p + 3];
        p += need;
      } else if ((op & 0xC0) == kOpIndex) {
        px = index[op];
      } else if ((op & 0xC0) == kOpDiff) {
        px.r = static_cast<uint8_t>(px.r + ((op >> 4) & 3) - 2);
        px.g = static_cast<uint8_t>(px.g + ((op >> 2) & 3) - 2);
        px.b = static_cast<uint8_t>(px.b + (op & 3) - 2);
      } else if ((op & 0xC0) == kOpLuma) {
        if (p >= n) throw static_cast<int>(IMGERR_TRUNCATED);
        const uint8_t next = in[p++];
        const int dg = (op & 0x3F) - 32;
        px.r = static_cast<uint8_t>(px.r + dg - 8 + (next >> 4));
        px.g = static_cast<uint8_t>(px.g + dg);
        px.b = static_cast<uint8_t>(px.b + dg - 8 + (next & 15));
      } else {
        repeat = (op & 0x3F) + 1;
      }
      index[Hash(px)] = px;
      sink.Put(px, repeat);
    }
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
    const int channels = PixelFormat_Channels(image->format) == 3 ? 3 : 4;
    const int step = image->bytesPerPixel;

    BlockWriter out(target);
    uint8_t header[14] = {'q', 'o', 'i', 'f'};
    const uint32_t w = static_cast<uint32_t>(image->width), h = static_cast<uint32_t>(image->height);
    for (int i = 0; i < 4; ++i) {
      header[4 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
      header[8 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
    header[12] = static_cast<uint8_t>(channels);
    out.Bytes(header, sizeof(header));

    Rgba index[64] = {};
    Rgba prev = {0, 0, 0, 255};
    int run = 0;
    for (int y = 0; y < image->height; ++y) {
      const uint8_t* p = image->Row(y);
      for (int x = 0; x < image->width; ++x, p += step) {
        const Rgba px = {p[2], p[1], p[0], step == 4 ? p[3] : uint8_t(255)};
        if (px == prev) {
          if (++run == 62) {
            out.Byte(kOpRun | 61);
            run = 0;
          }
          continue;
        }
        if (run > 0) {
          out.Byte(static_cast<uint8_t>(kOpRun | (run - 1)));
          run = 0;
        }
        const unsigned hash = Hash(px);
        if (index[hash] == px) {
          out.Byte(static_cast<uint8_t>(kOpIndex | hash));
        } else {
          index[hash] = px;
          if (px.a != prev.a) {
            const uint8_t op[5] = {kOpRGBA, px.r, px.g, px.b, px.a};
            out.Bytes(op, 5);
          } else {
            const int8_t dr = static_cast<int8_t>(px.r - prev.r), dg = static_cast<int8_t>(px.g - prev.g),
                         db = static_cast<int8_t>(px.b - prev.b);
            const int drg = dr - dg, dbg = db - dg;
            if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
              out.Byte(static_cast<uint8_t>(kOpDiff | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
            } else if (dg >= -32 && dg <= 31 && drg >= -8 && drg <= 7 && dbg >= -8 && dbg <= 7) {
              const uint8_t op[2] = {static_cast<uint8_t>(kOpLuma | (dg + 32)),
                                     static_cast<uint8_t>((drg + 8) << 4 | (dbg + 8))};
              out.Bytes(op, 2);
            } else {
              const uint8_t op[4] = {kOpRGB, px.r, px.g, px.b};
              out.Bytes(op, 4);
            }
          }
        }
        prev = px;
      }
    }
    if (run > 0) out.Byte(static_cast<uint8_t>(kOpRun | (run - 1)));
    out.Bytes(kEndMarker, sizeof(kEndMarker));
    out.Flush();
  });
}
