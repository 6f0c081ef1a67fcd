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
// The block has a byte of room past the most it holds (a block and the seven
// bytes kept): the decoder may read the byte after a one-byte operation.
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

// The running pixel is one word in the bitmap's byte order: blue in the low
// byte, then green, red and alpha, so that a pixel is stored with one move.
// The hash spreads the bytes over 16-bit lanes and sums their multiples in the top lane.
inline unsigned HashBgra(uint32_t v) {
  const uint64_t lanes = (v & 0x00FF00FFu) | static_cast<uint64_t>(v & 0xFF00FF00u) << 24;  // blue, red, green, alpha
  return static_cast<unsigned>((lanes * 0x000700030005000Bull) >> 48) & 63u;
}

// Adds the bytes of two words each modulo 256.
inline uint32_t AddBytes(uint32_t x, uint32_t y) {
  return ((x & 0x7F7F7F7Fu) + (y & 0x7F7F7F7Fu)) ^ ((x ^ y) & 0x80808080u);
}

inline uint32_t LoadWord(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// DIFF and LUMA as one formula, so that the decoder does not branch between
// them (they alternate at random in most pictures): the pixel's bytes plus
// delta, bytes plus the next byte's nibbles & nibbles.
struct StepForm {
  uint32_t delta = 0, nibbles = 0;
  uint32_t length = 0;  // bytes of the operation, tag included
};

// Indexed by the tag less 0x40: DIFF 0x40..0x7F, LUMA 0x80..0xBF.
struct StepTable {
  StepForm form[128];
  constexpr StepTable() : form() {
    for (unsigned op = 0x40; op < 0xC0; ++op) {
      StepForm& f = form[op - 0x40];
      if (op < 0x80) {  // DIFF: -2..1 on each of red, green, blue
        const uint32_t dr = ((op >> 4 & 3) - 2) & 0xFF, dg = ((op >> 2 & 3) - 2) & 0xFF, db = ((op & 3) - 2) & 0xFF;
        f.delta = db | dg << 8 | dr << 16, f.length = 1;
      } else {  // LUMA: green's change; red's and blue's from the next byte's nibbles
        const uint32_t dg = op - 0x80 - 32, drb = dg - 8;
        f.delta = (drb & 0xFF) | (dg & 0xFF) << 8 | (drb & 0xFF) << 16;
        f.nibbles = 0x000F000Fu, f.length = 2;  // the nibbles' word holds blue's low, red's high nibble
      }
    }
  }
};
constexpr StepTable kSteps;

inline void StorePixel4(uint8_t* out, uint32_t px) { std::memcpy(out, &px, 4); }
template <int Channels>
inline void StoreLastPixel(uint8_t* out, uint32_t px) {
  if (Channels == 4) {
    std::memcpy(out, &px, 4);
  } else {
    out[0] = static_cast<uint8_t>(px), out[1] = static_cast<uint8_t>(px >> 8), out[2] = static_cast<uint8_t>(px >> 16);
  }
}

// Decodes the operations into the bitmap, top row first; false when the data
// end before the image does. Inside a row every pixel is stored as a whole
// word (for three channels its fourth byte is overwritten by the next pixel);
// only a row's last pixel is stored byte by byte, as a word there would reach
// into the row above, decoded before it.
template <int Channels>
bool DecodeOps(OpReader& reader, CBitmapInterface& bitmap) {
  const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(bitmap.width) * Channels, pitch = bitmap.pitch;
  int rowsLeft = bitmap.height;
  uint8_t* out = bitmap.Row(0);
  uint8_t* last = out + rowBytes - Channels;  // the row's last pixel
  uint32_t px = 0xFF000000u;
  // The pixel's index entry is stored one operation late, after the next
  // operation's index load, so that the load need not wait for the hash of
  // the pixel just made; an INDEX of that very entry takes the pixel itself.
  // The starting pixel is no entry until a RUN repeats it: till then the
  // pending store goes to a spare slot that no INDEX reads.
  constexpr unsigned kSpareSlot = 64;
  uint32_t index[65] = {};
  unsigned pendingHash = kSpareSlot;

  // Stores px at the current position; true once it was the image's last pixel.
  auto put = [&] {
    if (__builtin_expect(out < last, 1)) {
      StorePixel4(out, px);
      out += Channels;
      return false;
    }
    StoreLastPixel<Channels>(out, px);
    if (--rowsLeft == 0) return true;
    out = last + Channels - rowBytes - pitch, last = out + rowBytes - Channels;
    return false;
  };

  reader.Refill(0);
  const uint8_t* in = reader.data();
  const uint8_t* end = in + reader.size();
  const uint8_t* zeroEnd = nullptr;  // just past the previous operation when that was a zero byte
  for (;;) {
    if (__builtin_expect(end - in < 8, 0)) {  // fewer bytes than an operation or the end marker: fetch more
      const bool afterZero = zeroEnd == in;
      reader.Refill(static_cast<size_t>(in - reader.data()));
      in = reader.data(), end = in + reader.size();
      zeroEnd = afterZero ? in : nullptr;
      if (in == end) return false;
    }
    const uint32_t op = in[0];
    if (op - 0x40 < 0x80) {  // DIFF, LUMA
      const StepForm& f = kSteps.form[op - 0x40];
      if (__builtin_expect(end - in < static_cast<ptrdiff_t>(f.length), 0)) return false;
      // A DIFF reads the byte after it too, unused (there is room for it in the block).
      const uint32_t next = in[1];
      index[pendingHash] = px;
      px = AddBytes(px, AddBytes(f.delta, ((next & 15) | (next >> 4) << 16) & f.nibbles));
      in += f.length;
    } else if (op >= kOpRGB) {
      if (op == kOpRGB) {
        if (end - in < 4) return false;
        index[pendingHash] = px;
        // The tag, red, green, blue reversed: blue, green, red, tag.
        px = (px & 0xFF000000u) | (__builtin_bswap32(LoadWord(in)) & 0x00FFFFFFu);
        in += 4;
      } else {  // RGBA
        if (end - in < 5) return false;
        index[pendingHash] = px;
        // Red, green, blue, alpha reversed and turned: blue, green, red, alpha.
        const uint32_t abgr = __builtin_bswap32(LoadWord(in + 1));
        px = abgr >> 8 | abgr << 24;
        in += 5;
      }
    } else if (op < 0x40) {  // INDEX
      if (__builtin_expect(op == 0, 0)) {
        // Seven zero operations and a 1 are the end marker: what is decoded stands.
        // A zero that follows another zero, or one not followed by six zeros and a 1, is INDEX 0.
        if (zeroEnd != in && end - in >= 8 && in[7] == 0x01 && std::memcmp(in + 1, "\0\0\0\0\0\0", 6) == 0) {
          if (Channels == 3) *out = 0;  // the fourth byte of the last pixel's word
          return true;
        }
        zeroEnd = in + 1;
      }
      const uint32_t entry = op == pendingHash ? px : index[op];
      index[pendingHash] = px;
      px = entry;
      ++in;
    } else {  // RUN: the pixel stays and becomes an entry, pending as before
      pendingHash = HashBgra(px);
      ++in;
      unsigned count = (op & 0x3F) + 1;
      // Whole words while the run stays inside the row, else pixel by pixel.
      if (static_cast<ptrdiff_t>(count - 1) * Channels < last - out) {
        for (; count; --count, out += Channels) StorePixel4(out, px);
        continue;
      }
      for (; count; --count)
        if (put()) return true;
      continue;
    }
    pendingHash = HashBgra(px);
    if (put()) return true;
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
