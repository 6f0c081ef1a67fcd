// The inflater on arbitrary streams. The first byte picks the variant (bit 0:
// Deflate64). Each stream is inflated into a memory buffer (made in place)
// and into another kind of stream (through the window): both must agree, and
// a cut at a size taken from the first byte must give a prefix of the whole.
// Plain Deflate is also checked against zlib: a stream zlib inflates
// completely must inflate to the same bytes and end at the same input
// position.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/CBuffer.h"
#include "data/Inflate.h"

namespace {

constexpr uint32_t kMaxOutput = 8 << 20;

// A stream that is no CBuffer.
class VectorStream : public CDataBin {
 public:
  std::vector<uint8_t> bytes;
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

bool Run(bool deflate64, CBuffer& in, CDataBin& out, uint32_t limit, InflateLimit kind) {
  in.Seek(0);
  return deflate64 ? Inflate64(&in, &out, limit, kind) : Inflate(&in, &out, limit, kind);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool deflate64 = data[0] & 1;
  CBuffer in;
  if (size > 1) in.Write(data + 1, static_cast<uint32_t>(size - 1));
  CBuffer out;
  const bool ok = Run(deflate64, in, out, kMaxOutput, InflateLimit::Refuse);
  const uint32_t consumed = in.Tell();

  VectorStream other;
  const bool otherOk = Run(deflate64, in, other, kMaxOutput, InflateLimit::Refuse);
  if (ok != otherOk || (ok && (in.Tell() != consumed || other.bytes.size() != out.GetSize() ||
                               (out.GetSize() > 0 && std::memcmp(out.GetData(), other.bytes.data(), out.GetSize()))))) {
    __builtin_trap();
  }

  const uint32_t cutAt = static_cast<uint32_t>(data[0] >> 1) * 1021;
  CBuffer cut;
  const bool cutOk = Run(deflate64, in, cut, cutAt, InflateLimit::Cut);
  if (cut.GetSize() > cutAt) __builtin_trap();
  if (ok) {
    const uint32_t expected = std::min(cutAt, out.GetSize());
    if (!cutOk || cut.GetSize() != expected || (expected > 0 && std::memcmp(cut.GetData(), out.GetData(), expected)))
      __builtin_trap();
  }
  if (deflate64) return 0;

  static std::vector<uint8_t> reference(kMaxOutput);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return 0;
  z.next_in = const_cast<Bytef*>(data + 1);
  z.avail_in = static_cast<uInt>(size - 1);
  z.next_out = reference.data();
  z.avail_out = static_cast<uInt>(reference.size());
  const int rc = inflate(&z, Z_FINISH);
  const size_t produced = z.total_out, zlibConsumed = z.total_in;
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return 0;

  if (!ok || out.GetSize() != produced || consumed != zlibConsumed ||
      (produced > 0 && std::memcmp(out.GetData(), reference.data(), produced) != 0)) {
    __builtin_trap();
  }
  return 0;
}
