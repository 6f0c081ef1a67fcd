#include "data/ReadStream.h"

#include <algorithm>

#include "data/CDataBin.h"

namespace {

// Reads ask for what the stream still announces, at most kChunk at a time;
// past the announced end, kProbe more to see whether the stream ends there.
constexpr uint32_t kChunk = 1u << 24;
constexpr uint32_t kProbe = 1u << 16;

}  // namespace

std::string ReadStreamToEnd(CDataBin* stream, uint32_t limit) {
  std::string bytes;
  const uint32_t size = stream->GetSize();
  const uint32_t position = stream->Tell();
  const uint32_t announced = size > position ? size - position : 0;
  while (bytes.size() < limit) {
    const auto done = static_cast<uint32_t>(bytes.size());
    const uint32_t ahead = announced > done ? announced - done : 0;
    const uint32_t want = std::min(limit - done, ahead > 0 ? std::min(ahead, kChunk) : kProbe);
    bytes.resize(done + want);
    const uint32_t got = stream->Read(bytes.data() + done, want);
    bytes.resize(done + got);
    if (got < want) break;
  }
  return bytes;
}
