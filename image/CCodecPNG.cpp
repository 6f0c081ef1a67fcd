#include "image/CCodecPNG.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/CBuffer.h"
#include "data/CRC32.h"
#include "data/Inflate.h"
#include "image/CBitmap.h"
#include "image/CBitmapBuffer.h"

namespace {

constexpr ImageStatus kCannotSave = 0x60001, kCannotInflate = 0x60002, kUnknownInterlace = 0x60004,
                      kUnknownFilter = 0x60005, kAlphaNeedsEightBits = 0x60006, kBadBitDepth = 0x60007;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int kColourPalette = 1, kColourColour = 2, kColourAlpha = 4;

constexpr uint32_t Tag(char a, char b, char c, char d) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(c) << 8 |
         static_cast<uint32_t>(d);
}

uint32_t BE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// CRC-32 of a chunk's type and data.
uint32_t ChunkCrc(const uint8_t* type, const uint8_t* data, size_t n) {
  return ~UpdateCRC32Register(UpdateCRC32Register(0xFFFFFFFFu, type, 4), data, n);
}

// Adam7: start x, start y, step x, step y of each pass.
constexpr int kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

struct Header {
  bool seen = false;
  uint32_t width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
};

// The decoded format for a colour type and bit depth (table of the decoder).
PixelFormat DecodedFormat(int depth, int colourType) {
  const bool palette = colourType & kColourPalette, grey = !(colourType & kColourColour);
  if (colourType & kColourAlpha) {
    if (depth == 8) return palette ? PF_INDEX8_ALPHA8 : grey ? PF_GREY8_ALPHA8 : PF_A8R8G8B8;
    return grey ? PF_GREY16_ALPHA16 : PF_A16R16G16B16;
  }
  switch (depth) {
    case 1: return grey ? PF_GREY1 : PF_INDEX1;
    case 2: return grey ? PF_GREY2 : PF_INDEX2;
    case 4: return grey ? PF_GREY4 : PF_INDEX4;
    case 8: return palette ? PF_INDEX8 : grey ? PF_GREY8 : PF_R8G8B8;
    default: return grey ? PF_GREY16 : PF_R16G16B16;
  }
}

// Bit depths the PNG standard allows for each colour type.
bool DepthFitsColourType(int depth, int colourType) {
  switch (colourType) {
    case 0: return true;
    case 3: return depth <= 8;
    default: return depth >= 8;
  }
}

// Copies pixel i of a packed row into pixel position x of another packed row.
void CopyPixel(const uint8_t* from, size_t i, uint8_t* to, size_t x, int bits) {
  if (bits >= 8) {
    const size_t bytes = static_cast<size_t>(bits) / 8;
    std::memcpy(to + x * bytes, from + i * bytes, bytes);
    return;
  }
  const int perByte = 8 / bits, mask = (1 << bits) - 1;
  const int value = (from[i / perByte] >> ((perByte - 1 - static_cast<int>(i % perByte)) * bits)) & mask;
  const int shift = (perByte - 1 - static_cast<int>(x % perByte)) * bits;
  to[x / perByte] = static_cast<uint8_t>((to[x / perByte] & ~(mask << shift)) | value << shift);
}

// Does the raw sample of pixel x equal the grey or RGB transparency key?
bool MatchesKey(const CBitmapInterface& decoded, const uint8_t* row, int x, const uint16_t key[3], bool colour) {
  const int bits = decoded.bitsPerPixel;
  if (!colour) {
    if (bits == 16) return (row[2 * x] << 8 | row[2 * x + 1]) == key[0];
    const int perByte = 8 / bits;
    return ((row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1)) == key[0];
  }
  if (bits == 48) {
    const uint8_t* p = row + 6 * x;
    return (p[0] << 8 | p[1]) == key[0] && (p[2] << 8 | p[3]) == key[1] && (p[4] << 8 | p[5]) == key[2];
  }
  const uint8_t* p = row + 3 * x;
  return p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
}

// Red and blue of one row of 8-bit pixels exchanged, as the bitmap's
// SwapRedBlue does for the whole.
void SwapRedBlueRow(uint8_t* row, int width, int bytesPerPixel) {
  if (bytesPerPixel == 4) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    for (; x + 4 <= width; x += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
      const __m128i swapped = _mm_or_si128(_mm_and_si128(v, keep),
                                           _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, low), 16),
                                                        _mm_and_si128(_mm_srli_epi32(v, 16), low)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), swapped);
    }
#endif
    for (; x < width; ++x) {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      v = (v & 0xFF00FF00u) | (v & 0xFFu) << 16 | ((v >> 16) & 0xFFu);
      std::memcpy(row + 4 * x, &v, 4);
    }
  } else {
    for (int x = 0; x < width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
  }
}

// The stream the inflater writes into: it takes the filtered rows as they
// come, pass by pass, and unfilters each one straight into the bitmap, so the
// inflated image is never held whole. Bytes past the last row are dropped.
class RowSink : public CDataBin {
 public:
  // swapRedBlue: each whole row of 8-bit colour pixels gets red and blue
  // exchanged once the row below no longer predicts from it.
  RowSink(CBitmapInterface& bitmap, int bitsPerPixel, bool interlaced, bool swapRedBlue)
      : m_bitmap(bitmap), m_bits(bitsPerPixel), m_step(bitsPerPixel >= 8 ? bitsPerPixel / 8 : 1),
        m_pass(interlaced ? 0 : -1), m_swapRedBlue(swapRedBlue && !interlaced) {
    NextPass();
  }

  bool Complete() const { return m_done; }
  bool BadFilter() const { return m_badFilter; }
  bool SwapsRedBlue() const { return m_swapRedBlue; }

  uint32_t Write(const void* data, uint32_t n) override {
    const uint8_t* in = static_cast<const uint8_t*>(data);
    uint32_t left = n;
    m_size += n;
    while (left > 0 && !m_done && !m_badFilter) {
      const size_t whole = m_rowBytes + 1;
      if (m_pending == 0 && left >= whole) {
        Unfilter(in);
        in += whole, left -= static_cast<uint32_t>(whole);
        continue;
      }
      const size_t take = std::min<size_t>(whole - m_pending, left);
      std::memcpy(m_gather.data() + m_pending, in, take);
      m_pending += take, in += take, left -= static_cast<uint32_t>(take);
      if (m_pending == whole) {
        m_pending = 0;
        Unfilter(m_gather.data());
      }
    }
    return n;
  }
  uint32_t Read(void*, uint32_t) override { return 0; }
  void Seek(uint32_t) override {}
  uint32_t Tell() override { return 0; }
  uint32_t GetSize() override { return m_size; }
  bool IsOpen() override { return true; }
  bool CanWrite() override { return true; }
  bool CanRead() override { return false; }

 private:
  // Moves to the next pass that has pixels (the only one when not interlaced).
  void NextPass() {
    for (;;) {
      if (m_pass == -1) {  // not interlaced: one pass, the whole image
        m_pass = 7;
        m_cols = m_bitmap.width, m_rows = m_bitmap.height;
        m_startX = m_startY = 0, m_stepX = m_stepY = 1;
      } else if (m_pass >= 7) {
        m_done = true;
        return;
      } else {
        const int* a = kAdam7[m_pass++];
        m_startX = a[0], m_startY = a[1], m_stepX = a[2], m_stepY = a[3];
        m_cols = (m_bitmap.width + m_stepX - m_startX - 1) / m_stepX;
        m_rows = (m_bitmap.height + m_stepY - m_startY - 1) / m_stepY;
        if (m_cols <= 0 || m_rows <= 0) continue;
      }
      m_row = 0;
      m_rowBytes = (static_cast<size_t>(m_bits) * m_cols + 7) / 8;
      m_gather.assign(m_rowBytes + 1, 0);
      m_current.assign(m_rowBytes, 0);
      m_previous.assign(m_rowBytes, 0);
      m_previousRow = m_previous.data();
      return;
    }
  }

  void Unfilter(const uint8_t* filtered) {
    if (m_stepX == 1 && m_stepY == 1) {
      // Whole rows: unfilter in place in the bitmap, the row above as prediction.
      uint8_t* row = m_bitmap.Row(m_row);
      if (!CCodecPNG::UnfilterRow(row, m_previousRow, filtered, m_rowBytes, m_step)) {
        m_badFilter = true;
        return;
      }
      if (m_swapRedBlue) {
        if (m_row > 0) SwapRedBlueRow(m_bitmap.Row(m_row - 1), m_cols, static_cast<int>(m_step));
        if (m_row + 1 == m_rows) SwapRedBlueRow(row, m_cols, static_cast<int>(m_step));
      }
      m_previousRow = row;
    } else {
      if (!CCodecPNG::UnfilterRow(m_current.data(), m_previous.data(), filtered, m_rowBytes, m_step)) {
        m_badFilter = true;
        return;
      }
      uint8_t* row = m_bitmap.Row(m_startY + m_row * m_stepY);
      for (int i = 0; i < m_cols; ++i)
        CopyPixel(m_current.data(), static_cast<size_t>(i), row, static_cast<size_t>(m_startX + i * m_stepX), m_bits);
      m_current.swap(m_previous);
    }
    if (++m_row == m_rows) NextPass();
  }

  CBitmapInterface& m_bitmap;
  const int m_bits;
  const size_t m_step;
  int m_pass;
  int m_cols = 0, m_rows = 0, m_startX = 0, m_startY = 0, m_stepX = 1, m_stepY = 1, m_row = 0;
  size_t m_rowBytes = 0, m_pending = 0;
  std::vector<uint8_t> m_gather, m_current, m_previous;
  const uint8_t* m_previousRow = nullptr;
  const bool m_swapRedBlue;
  uint32_t m_size = 0;
  bool m_done = false, m_badFilter = false;
};

// Paeth without branches: the same choice as the predictor, ties included.
inline uint8_t FastPaeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const int nearer = pa <= pb ? a : b, distance = pa <= pb ? pa : pb;
  return static_cast<uint8_t>(distance <= pc ? nearer : c);
}

template <size_t Step>
void UnfilterPaeth(uint8_t* row, const uint8_t* previous, const uint8_t* in, size_t rowBytes, size_t from = 0) {
  for (size_t i = from; i < Step && i < rowBytes; ++i) row[i] = static_cast<uint8_t>(in[i] + previous[i]);
  for (size_t i = std::max(from, Step); i < rowBytes; ++i)
    row[i] = static_cast<uint8_t>(in[i] + FastPaeth(row[i - Step], previous[i], previous[i - Step]));
}

#if defined(__SSE2__)
// Three- and four-byte pixels depend on the pixel before them, so they are
// unfiltered one at a time, with their bytes side by side in 16-bit lanes.
// A pixel is loaded and stored as four bytes: with three-byte pixels the
// fourth is the next pixel's and is written over next, and the last pixel,
// whose fourth byte lies past the row, is left to the plain loop.
inline __m128i LoadPixel(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}

inline void StorePixel(uint8_t* p, __m128i v) {
  const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_and_si128(v, _mm_set1_epi16(0xFF)), v));
  std::memcpy(p, &bytes, 4);
}

inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

inline __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// The bytes the vector loop covers: every pixel whose four bytes lie in the row.
template <size_t Step>
size_t VectorEnd(size_t rowBytes) {
  return rowBytes >= 4 ? (rowBytes - 4) / Step * Step + Step : 0;
}

template <size_t Step>
void UnfilterSubVector(uint8_t* row, const uint8_t* in, size_t rowBytes) {
  const size_t end = VectorEnd<Step>(rowBytes);
  __m128i a = _mm_setzero_si128();
  for (size_t i = 0; i < end; i += Step) {
    a = _mm_add_epi16(a, LoadPixel(in + i));
    StorePixel(row + i, a);
  }
  for (size_t i = end; i < rowBytes; ++i)
    row[i] = static_cast<uint8_t>(in[i] + (i >= Step ? row[i - Step] : 0));
}

template <size_t Step>
void UnfilterAverageVector(uint8_t* row, const uint8_t* previous, const uint8_t* in, size_t rowBytes) {
  const size_t end = VectorEnd<Step>(rowBytes);
  const __m128i low = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128();
  for (size_t i = 0; i < end; i += Step) {
    const __m128i average = _mm_srli_epi16(_mm_add_epi16(_mm_and_si128(a, low), LoadPixel(previous + i)), 1);
    a = _mm_add_epi16(average, LoadPixel(in + i));
    StorePixel(row + i, a);
  }
  for (size_t i = end; i < rowBytes; ++i)
    row[i] = static_cast<uint8_t>(in[i] + (((i >= Step ? row[i - Step] : 0) + previous[i]) >> 1));
}

template <size_t Step>
void UnfilterPaethVector(uint8_t* row, const uint8_t* previous, const uint8_t* in, size_t rowBytes) {
  const size_t end = VectorEnd<Step>(rowBytes);
  const __m128i low = _mm_set1_epi16(0xFF);
  // Left of the first pixel, a and c are zero.
  __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
  for (size_t i = 0; i < end; i += Step) {
    const __m128i b = LoadPixel(previous + i);
    const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
    const __m128i pa = Abs16(bc), pb = Abs16(ac), pc = Abs16(_mm_add_epi16(bc, ac));
    const __m128i bNearer = _mm_cmpgt_epi16(pa, pb);
    const __m128i nearer = Select(bNearer, b, a), distance = _mm_min_epi16(pa, pb);
    const __m128i predicted = Select(_mm_cmpgt_epi16(distance, pc), c, nearer);
    a = _mm_and_si128(_mm_add_epi16(predicted, LoadPixel(in + i)), low);
    StorePixel(row + i, a);
    c = b;
  }
  UnfilterPaeth<Step>(row, previous, in, rowBytes, end);
}
#endif

// Sub, average and Paeth for one pixel size.
// Step 0: any pixel size, given at run time.
template <size_t Step>
void UnfilterDependent(uint8_t filter, uint8_t* row, const uint8_t* previous, const uint8_t* in, size_t rowBytes,
                       size_t step = Step) {
#if defined(__SSE2__)
  if constexpr (Step == 3 || Step == 4) {
    if (filter == 1) UnfilterSubVector<Step>(row, in, rowBytes);
    else if (filter == 3) UnfilterAverageVector<Step>(row, previous, in, rowBytes);
    else UnfilterPaethVector<Step>(row, previous, in, rowBytes);
    return;
  }
#endif
  if (filter == 1) {
    for (size_t i = 0; i < step && i < rowBytes; ++i) row[i] = in[i];
    for (size_t i = step; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(in[i] + row[i - step]);
  } else if (filter == 3) {
    for (size_t i = 0; i < step && i < rowBytes; ++i) row[i] = static_cast<uint8_t>(in[i] + (previous[i] >> 1));
    for (size_t i = step; i < rowBytes; ++i)
      row[i] = static_cast<uint8_t>(in[i] + ((previous[i] + row[i - step]) >> 1));
  } else if constexpr (Step != 0) {
    UnfilterPaeth<Step>(row, previous, in, rowBytes);
  } else {
    for (size_t i = 0; i < step && i < rowBytes; ++i) row[i] = static_cast<uint8_t>(in[i] + previous[i]);
    for (size_t i = step; i < rowBytes; ++i)
      row[i] = static_cast<uint8_t>(in[i] + PaethPredictor(row[i - step], previous[i], previous[i - step]));
  }
}

}  // namespace

bool CCodecPNG::UnfilterRow(uint8_t* row, const uint8_t* previous, const uint8_t* data, size_t rowBytes,
                            size_t step) {
  const uint8_t filter = data[0];
  const uint8_t* in = data + 1;
  switch (filter) {
    case 0:
      std::memcpy(row, in, rowBytes);
      return true;
    case 2:
      for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(in[i] + previous[i]);
      return true;
    case 1:
    case 3:
    case 4:
      switch (step) {
        case 1: UnfilterDependent<1>(filter, row, previous, in, rowBytes); break;
        case 2: UnfilterDependent<2>(filter, row, previous, in, rowBytes); break;
        case 3: UnfilterDependent<3>(filter, row, previous, in, rowBytes); break;
        case 4: UnfilterDependent<4>(filter, row, previous, in, rowBytes); break;
        case 6: UnfilterDependent<6>(filter, row, previous, in, rowBytes); break;
        case 8: UnfilterDependent<8>(filter, row, previous, in, rowBytes); break;
        default: UnfilterDependent<0>(filter, row, previous, in, rowBytes, step); break;
      }
      return true;
    default:
      return false;
  }
}

CBitmapInterface* CCodecPNG::ReadBitmap(CDataBin* source) {
  return GuardRead([&](CBitmapInterface*& result) {
    if (!source) throw static_cast<int>(IMGERR_READ);
    uint8_t signature[8];
    if (source->Read(signature, 8) < 8) throw static_cast<int>(IMGERR_TRUNCATED);
    if (std::memcmp(signature, kSignature, 8) != 0) throw static_cast<int>(IMGERR_BAD_HEADER);

    Header ihdr;
    PixelFormat decoded = PF_NONE, target = PF_NONE;
    uint32_t palette[256] = {};
    bool hasPalette = false;
    std::vector<uint8_t> transparency;  // the tRNS data, read by colour type below
    CBuffer idat;
    // The image data are at most the rest of the file: one reservation instead
    // of a reallocation per chunk.
    idat.Reserve(source->GetSize() > source->Tell() ? source->GetSize() - source->Tell() : 0);
    std::vector<uint8_t> chunk;

    for (;;) {
      uint8_t head[8];
      if (source->Read(head, 8) < 8) throw static_cast<int>(IMGERR_TRUNCATED);
      const uint32_t length = BE32(head), type = BE32(head + 4);
      if (type == Tag('I', 'E', 'N', 'D')) break;
      // Critical chunks (upper-case first letter) must be intact; ancillary ones are taken as they are.
      const bool critical = !(head[4] & 0x20);
      const bool wanted = type == Tag('I', 'H', 'D', 'R') || type == Tag('P', 'L', 'T', 'E') ||
                          type == Tag('t', 'R', 'N', 'S') || type == Tag('I', 'D', 'A', 'T');
      if (!wanted) {
        const uint64_t next = static_cast<uint64_t>(source->Tell()) + length + 4;
        if (next > source->GetSize()) throw static_cast<int>(IMGERR_TRUNCATED);
        source->Seek(static_cast<uint32_t>(next));
        continue;
      }
      const uint8_t* data;
      if (type == Tag('I', 'D', 'A', 'T')) {
        const uint32_t start = idat.GetSize();
        CopyStream(&idat, source, length);
        if (idat.GetSize() - start < length) throw static_cast<int>(IMGERR_TRUNCATED);
        data = idat.GetData() + start;
      } else {
        if (length > source->GetSize() - source->Tell()) throw static_cast<int>(IMGERR_TRUNCATED);
        chunk.resize(length);
        if (length) ReadExact(source, chunk.data(), length);
        data = chunk.data();
      }
      uint8_t stored[4];
      ReadExact(source, stored, 4);
      if (critical && ChunkCrc(head + 4, data, length) != BE32(stored))
        throw static_cast<int>(IMGERR_BAD_FORMAT);

      if (type == Tag('I', 'H', 'D', 'R')) {
        if (length != 13 || ihdr.seen) throw static_cast<int>(IMGERR_BAD_FORMAT);
        ihdr.seen = true;
        ihdr.width = BE32(data), ihdr.height = BE32(data + 4);
        ihdr.bitDepth = data[8], ihdr.colourType = data[9], ihdr.interlace = data[12];
        const int depth = ihdr.bitDepth;
        if ((ihdr.colourType & kColourAlpha) && depth < 8) FailWith(kAlphaNeedsEightBits);
        if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) FailWith(kBadBitDepth);
        if (ihdr.colourType > 6 || ihdr.colourType == 1 || ihdr.colourType == 5)
          throw static_cast<int>(IMGERR_BAD_HEADER);
        if (!DepthFitsColourType(depth, ihdr.colourType)) FailWith(kBadBitDepth);
        decoded = DecodedFormat(depth, ihdr.colourType);
        target = PixelFormat_NearestDibFormat(decoded);
        if (!Bitmap_IsSaneSize(ihdr.width, ihdr.height, PixelFormat_BitsPerPixel(decoded)))
          throw static_cast<int>(IMGERR_NO_BITMAP);
      } else if (type == Tag('P', 'L', 'T', 'E')) {
        // At most 256 entries can be indexed; the rest of the palette stays black.
        const uint32_t entries = length / 3 < 256 ? length / 3 : 256;
        std::memset(palette, 0, sizeof(palette));
        for (uint32_t i = 0; i < entries; ++i)
          palette[i] = static_cast<uint32_t>(data[3 * i + 2]) << 16 | data[3 * i + 1] << 8 | data[3 * i];
        hasPalette = true;
      } else if (type == Tag('t', 'R', 'N', 'S')) {
        transparency.assign(data, data + length);
      }
    }
    if (!ihdr.seen) throw static_cast<int>(IMGERR_BAD_HEADER);
    if ((ihdr.colourType & kColourPalette) && !hasPalette) throw static_cast<int>(IMGERR_BAD_FORMAT);

    // Transparency by colour type: palette alphas, or the grey or RGB sample values of a key.
    int32_t colourKey = -1;
    bool sampleKey = false;
    uint16_t key[3] = {};
    if (!transparency.empty() && ihdr.colourType == 3) {
      uint8_t alpha[256];
      std::memset(alpha, 255, sizeof(alpha));
      std::memcpy(alpha, transparency.data(), transparency.size() < 256 ? transparency.size() : 256);
      int transparent = 0;
      bool partial = false;
      for (int i = 0; i < 256; ++i) {
        palette[i] = (palette[i] & 0xFFFFFF) | static_cast<uint32_t>(alpha[i]) << 24;
        if (alpha[i] != 0 && alpha[i] != 255) partial = true;
        if (alpha[i] == 0) colourKey = i, ++transparent;
      }
      // One fully transparent entry is a colour key; anything more needs an alpha channel.
      if (partial || transparent > 1) target = PF_A8R8G8B8, colourKey = -1;
    } else if (ihdr.colourType == 0 && transparency.size() >= 2) {
      key[0] = static_cast<uint16_t>(transparency[0] << 8 | transparency[1]);
      sampleKey = true;
    } else if (ihdr.colourType == 2 && transparency.size() >= 6) {
      for (int c = 0; c < 3; ++c) key[c] = static_cast<uint16_t>(transparency[2 * c] << 8 | transparency[2 * c + 1]);
      sampleKey = true;
    }
    if (sampleKey) target = PF_A8R8G8B8;

    // The bytes the rows take: an image that inflates to far more is refused
    // rather than inflated on and on.
    const int bits = PixelFormat_BitsPerPixel(decoded);
    uint64_t needed = 0;
    for (int p = 0; p < 7; ++p) {
      const bool whole = ihdr.interlace == 0;
      const uint64_t cols = whole ? ihdr.width : (ihdr.width + kAdam7[p][2] - kAdam7[p][0] - 1) / kAdam7[p][2];
      const uint64_t rows = whole ? ihdr.height : (ihdr.height + kAdam7[p][3] - kAdam7[p][1] - 1) / kAdam7[p][3];
      if (cols && rows) needed += rows * ((bits * cols + 7) / 8 + 1);
      if (whole) break;
    }
    const uint64_t limit = needed * 2 + 65536;

    const int width = static_cast<int>(ihdr.width), height = static_cast<int>(ihdr.height);
    // Only palette images index their palette; other types may carry one as a mere suggestion.
    const uint32_t* paletteArg = ihdr.colourType == 3 ? palette : nullptr;
    std::unique_ptr<CBitmapInterface> full;
    if (target == decoded) full = std::make_unique<CBitmap>(width, height, bits, paletteArg);
    else full = std::make_unique<CBitmapBuffer>(width, height, decoded, paletteArg);
    if (!full->pixels) throw static_cast<int>(IMGERR_NO_BITMAP);

    // Colour images leave with red and blue exchanged; 8-bit ones read as
    // they are get that row by row, while the row is at hand.
    const bool colourOrder = ihdr.colourType == 2 || ihdr.colourType == 6;
    RowSink rows(*full, bits, ihdr.interlace == 1, colourOrder && target == decoded && ihdr.bitDepth == 8);
    idat.Seek(2);  // the zlib header
    const bool inflated = Inflate(&idat, &rows, limit < UINT32_MAX ? static_cast<uint32_t>(limit) : UINT32_MAX);
    if (!inflated) FailWith(kCannotInflate);
    if (ihdr.interlace > 1) FailWith(kUnknownInterlace);
    if (rows.BadFilter()) FailWith(kUnknownFilter);
    if (!rows.Complete()) throw static_cast<int>(IMGERR_TRUNCATED);
    idat = CBuffer();

    CBitmapInterface* bitmap;
    if (target == decoded) {
      bitmap = full.release();
    } else {
      // A 2-bit grey image without a palette becomes 4-bit indexed with grey colours.
      uint32_t greys[256] = {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF};
      const uint32_t* resultPalette = paletteArg ? paletteArg : decoded == PF_GREY2 ? greys : nullptr;
      auto* converted = new CBitmap(width, height, PixelFormat_BitsPerPixel(target), resultPalette);
      result = converted;
      if (!converted->pixels || !converted->ConvertFrom(full.get())) throw static_cast<int>(IMGERR_NO_BITMAP);
      if (sampleKey) {
        const bool colour = ihdr.colourType & kColourColour;
        for (int y = 0; y < height; ++y) {
          const uint8_t* raw = full->Row(y);
          uint8_t* out = converted->Row(y);
          for (int x = 0; x < width; ++x) out[4 * x + 3] = MatchesKey(*full, raw, x, key, colour) ? 0 : 255;
        }
      }
      bitmap = converted;
    }
    result = bitmap;
    if (colourOrder && !(target == decoded && rows.SwapsRedBlue())) bitmap->SwapRedBlue();
    bitmap->colourKey = colourKey;
  });
}

bool CCodecPNG::WriteBitmap(CBitmapInterface*, CDataBin*) {
  m_status = kCannotSave;
  return false;
}

const char* CCodecPNG::GetErrorText() {
  switch (m_status) {
    case 0x60001: return "Saving to PNG files is not supported.";
    case 0x60002: return "Could not inflate compressed data.";
    case 0x60003: return "Cannot handle monochrome interlaced images.";
    case 0x60004: return "Unknown interlace method.";
    case 0x60005: return "Unknown compression type.";
    case 0x60006: return "Alpha channel is only supported for RGB or 8bit indexed images.";
    case 0x60007: return "Invalid number of bits per channel. The file may be corrupt.";
    default: return CImageCodec::GetErrorText();
  }
}
