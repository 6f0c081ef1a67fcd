// The inflater on arbitrary streams. The first byte picks the variant (bit 0:
// Deflate64). Plain Deflate is also checked against zlib: a stream zlib
// inflates completely must inflate to the same bytes and end at the same
// input position.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "data/CBuffer.h"
#include "data/Inflate.h"

namespace {

constexpr uint32_t kMaxOutput = 8 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool deflate64 = data[0] & 1;
  CBuffer in;
  if (size > 1) in.Write(data + 1, static_cast<uint32_t>(size - 1));
  in.Seek(0);
  CBuffer out;
  const bool ok = deflate64 ? Inflate64(&in, &out, kMaxOutput) : Inflate(&in, &out, kMaxOutput);
  if (deflate64) return 0;

  static std::vector<uint8_t> reference(kMaxOutput);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return 0;
  z.next_in = const_cast<Bytef*>(data + 1);
  z.avail_in = static_cast<uInt>(size - 1);
  z.next_out = reference.data();
  z.avail_out = static_cast<uInt>(reference.size());
  const int rc = inflate(&z, Z_FINISH);
  const size_t produced = z.total_out, consumed = z.total_in;
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return 0;

  if (!ok || out.GetSize() != produced || in.Tell() != consumed ||
      (produced > 0 && std::memcmp(out.GetData(), reference.data(), produced) != 0)) {
    __builtin_trap();
  }
  return 0;
}
