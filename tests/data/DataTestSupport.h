// Helpers shared by the data tests: sample data, streams from bytes, a
// temporary directory that is the current directory while it lives, raw
// Deflate from zlib, and a bit writer for hand-made Deflate streams.
#pragma once

#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/CBuffer.h"
#include "data/CDataBin.h"
#include "support/ScratchDir.h"

namespace datatest {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Text-like data: words from a small vocabulary in a pseudo-random order, so
// it compresses like prose with matches at every distance.
inline Bytes TextLike(size_t size, uint32_t seed = 1) {
  static const char* const words[] = {"the ",   "walk ",  "sprite ", "window ", "of ",   "and ",
                                      "picture ", "a ",    "view ",   "loop ",   "cel ",  "to ",
                                      "game\n", "data, ", "script ", "frame. ", "room ", "tile "};
  Bytes out;
  uint32_t x = seed;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    const char* w = words[(x >> 16) % (sizeof words / sizeof *words)];
    while (*w && out.size() < size) out.push_back(static_cast<uint8_t>(*w++));
  }
  return out;
}

// Binary data: noise mixed with runs and repeated records, so short and long
// matches and literals of every value occur.
inline Bytes BinaryLike(size_t size, uint32_t seed = 7) {
  Bytes out;
  uint32_t x = seed;
  auto next = [&] { return x = x * 214013u + 2531011u, (x >> 16) & 0x7FFF; };
  while (out.size() < size) {
    const uint32_t kind = next() % 4;
    const uint32_t n = 1 + next() % 300;
    for (uint32_t i = 0; i < n && out.size() < size; ++i) {
      if (kind == 0) out.push_back(static_cast<uint8_t>(next()));
      else if (kind == 1) out.push_back(static_cast<uint8_t>(n));
      else if (kind == 2 && out.size() > 1000) out.push_back(out[out.size() - 997]);
      else out.push_back(static_cast<uint8_t>(i * 3));
    }
  }
  return out;
}

inline CBuffer* NewBuffer(const Bytes& bytes) {
  auto* b = new CBuffer;
  if (!bytes.empty()) b->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  b->Seek(0);
  return b;
}

// All bytes from the stream's position to its end; the position moves there.
inline Bytes ReadRest(CDataBin& s) {
  const uint32_t size = s.GetSize(), here = s.Tell();
  Bytes out(size > here ? size - here : 0);
  out.resize(s.Read(out.data(), static_cast<uint32_t>(out.size())));
  return out;
}

// Raw Deflate (no zlib header) at the given level.
inline Bytes ZlibDeflateRaw(const Bytes& data, int level, int strategy = Z_DEFAULT_STRATEGY) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 9, strategy) != Z_OK) throw std::runtime_error("deflateInit2");
  Bytes out(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  WriteFile(path, ToBytes(text));
}

// Sets the file's modification time an hour back, as a game's archive is
// old when it is written over while the game runs: a change within the
// same tick of the filesystem's clock as the file's last one, leaving its
// size, cannot be told from none.
inline void MakeAnHourOld(const std::filesystem::path& path) {
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Whether a program of that name is on the PATH (the real archivers the
// archive tests compare with).
inline bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// 7-Zip's command under any of its names, empty when it is not installed.
inline std::string SevenZip() {
  for (const char* name : {"7zz", "7z", "7za"}) {
    if (HaveTool(name)) return name;
  }
  return std::string();
}

// Writes Deflate bit fields: plain values least-significant bit first,
// Huffman codes most-significant bit first.
class BitWriter {
 public:
  void Bits(uint32_t value, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) Put((value >> i) & 1);
  }
  void Code(uint32_t code, uint32_t length) {
    for (uint32_t i = length; i-- > 0;) Put((code >> i) & 1);
  }
  // Fixed-code literal/length symbol and distance symbol.
  void FixedSymbol(uint32_t s) {
    if (s < 144) Code(0x30 + s, 8);
    else if (s < 256) Code(0x190 + (s - 144), 9);
    else if (s < 280) Code(s - 256, 7);
    else Code(0xC0 + (s - 280), 8);
  }
  void FixedDistance(uint32_t d) { Code(d, 5); }
  void AlignToByte() {
    while (bit_ != 0) Put(0);
  }
  void Byte(uint8_t b) { Bits(b, 8); }
  // n zero bits, whole bytes at a time where it can.
  void Zeros(size_t n) {
    for (; n > 0 && bit_ != 0; --n) Put(0);
    bytes_.resize(bytes_.size() + n / 8, 0);
    for (n %= 8; n > 0; --n) Put(0);
  }
  // A stored block holding the bytes (at most 65535).
  void StoredBlock(const Bytes& data, bool final) {
    Bits(final ? 1 : 0, 1);
    Bits(0, 2);
    AlignToByte();
    Bits(static_cast<uint32_t>(data.size()), 16);
    Bits(static_cast<uint32_t>(~data.size()) & 0xFFFF, 16);
    for (uint8_t b : data) Byte(b);
  }
  size_t BitCount() const { return bytes_.size() * 8 - (bit_ ? 8 - bit_ : 0); }
  const Bytes& Data() const { return bytes_; }

 private:
  void Put(uint32_t bit) {
    if (bit_ == 0) bytes_.push_back(0);
    bytes_.back() |= static_cast<uint8_t>(bit << bit_);
    bit_ = (bit_ + 1) & 7;
  }
  Bytes bytes_;
  uint32_t bit_ = 0;
};

}  // namespace datatest

namespace datatest {

// Canonical Deflate codes for the given lengths (written independently of
// the inflater's own builder).
inline std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
  std::vector<uint32_t> codes(lengths.size(), 0);
  uint32_t code = 0;
  for (uint32_t len = 1; len <= 15; ++len) {
    for (size_t s = 0; s < lengths.size(); ++s) {
      if (lengths[s] == len) codes[s] = code++;
    }
    code <<= 1;
  }
  return codes;
}

// One code-length symbol of a dynamic header, with its extra bits.
struct CodeLengthStep {
  uint32_t symbol;
  uint32_t extra = 0;
  uint32_t extraBits = 0;
};

// A dynamic block header (BFINAL, BTYPE 2, counts, code-length code, and the
// code-length symbols given).
inline void WriteDynamicHeader(BitWriter& w, bool final, uint32_t litlenCount, uint32_t distCount,
                               const std::vector<uint8_t>& codeLengthLengths,
                               const std::vector<CodeLengthStep>& steps) {
  static const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  w.Bits(final ? 1 : 0, 1);
  w.Bits(2, 2);
  w.Bits(litlenCount - 257, 5);
  w.Bits(distCount - 1, 5);
  w.Bits(19 - 4, 4);
  for (uint8_t s : order) w.Bits(codeLengthLengths[s], 3);
  const std::vector<uint32_t> codes = CanonicalCodes(codeLengthLengths);
  for (const CodeLengthStep& step : steps) {
    w.Code(codes[step.symbol], codeLengthLengths[step.symbol]);
    w.Bits(step.extra, step.extraBits);
  }
}

// A dynamic header that states every length with its own symbol 0..15 (each
// code-length symbol 0..15 has a 4-bit code).
inline void WritePlainDynamicHeader(BitWriter& w, bool final, const std::vector<uint8_t>& litlen,
                                    const std::vector<uint8_t>& dist) {
  std::vector<uint8_t> cl(19, 0);
  for (int s = 0; s < 16; ++s) cl[s] = 4;
  std::vector<CodeLengthStep> steps;
  for (uint8_t l : litlen) steps.push_back({l});
  for (uint8_t l : dist) steps.push_back({l});
  WriteDynamicHeader(w, final, static_cast<uint32_t>(litlen.size()), static_cast<uint32_t>(dist.size()), cl,
                     steps);
}

}  // namespace datatest
