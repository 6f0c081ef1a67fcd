#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "data/CZIPCrypt.h"

namespace {

// The header's filler bytes hide the key stream's start, so they come from
// the system's random source rather than the game's seeded generator.
void FillRandom(uint8_t* bytes, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t got = getrandom(bytes + done, n - done, 0);
    if (got > 0) {
      done += static_cast<size_t>(got);
    } else if (got < 0 && errno != EINTR) {
      std::random_device device;
      for (; done < n; ++done) bytes[done] = static_cast<uint8_t>(device());
    }
  }
}

}  // namespace

CZIPEncrypt::CZIPEncrypt(CDataBin* inner, const char* password, uint8_t check) : CZIPCrypt(inner, password) {
  if (m_inner == nullptr) return;
  uint8_t header[HEADER_SIZE];
  FillRandom(header, HEADER_SIZE - 1);
  header[HEADER_SIZE - 1] = check;
  Write(header, HEADER_SIZE);
}

uint32_t CZIPEncrypt::Write(const void* data, uint32_t n) {
  if (m_inner == nullptr || n == 0) return 0;
  const uint8_t* src = static_cast<const uint8_t*>(data);
  uint8_t work[8192];
  uint32_t total = 0;
  while (total < n) {
    const uint32_t chunk = std::min<uint32_t>(n - total, sizeof work);
    Encrypt(src + total, work, chunk);
    const uint32_t written = m_inner->Write(work, chunk);
    m_position += written;
    m_size += written;
    total += written;
    // The keys have moved past bytes the inner stream refused: what follows
    // could not be decrypted, so stop here.
    if (written < chunk) break;
  }
  return total;
}
