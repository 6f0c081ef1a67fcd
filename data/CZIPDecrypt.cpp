/*
 * Decrypting reader over an inner stream. The constructor consumes the 12-byte header, keeps its
 * check byte, and saves the keys as they stand just past it. Read then decrypts in place. Seek
 * goes back by restoring those keys.
 */
#include <algorithm>

#include "data/CZIPCrypt.h"

CZIPDecrypt::CZIPDecrypt(CDataBin* inner, const char* password) : CZIPCrypt(inner, password) {
  if (m_inner != nullptr) {
    uint8_t header[HEADER_SIZE];
    const uint32_t got = m_inner->Read(header, HEADER_SIZE);
    // Decrypting even a short header keeps the keys in step with every byte read.
    Decrypt(header, got);
    if (got == HEADER_SIZE) m_checkByte = header[HEADER_SIZE - 1];
    m_dataStart = m_inner->Tell();
    const uint32_t innerSize = m_inner->GetSize();
    // For example, a 112-byte inner stream read from 0 gives a data start of 12 and a size of 100.
    m_size = innerSize > m_dataStart ? innerSize - m_dataStart : 0;
  }
  std::copy(m_keys, m_keys + 3, m_savedKeys);
}

uint32_t CZIPDecrypt::Read(void* data, uint32_t n) {
  if (m_inner == nullptr || n == 0) return 0;
  const uint32_t got = m_inner->Read(data, n);
  m_position += got;
  Decrypt(static_cast<uint8_t*>(data), got);
  return got;
}

void CZIPDecrypt::Seek(uint32_t position) {
  if (m_inner == nullptr) return;
  // m_position counts from the data start, so going back restarts there under the saved keys.
  if (position < m_position) {
    m_inner->Seek(m_dataStart);
    std::copy(m_savedKeys, m_savedKeys + 3, m_keys);
    m_position = 0;
  }
  // The keys must follow every byte, so skipping means decrypting.
  uint8_t work[8192];
  while (m_position < position) {
    const uint32_t n = std::min<uint32_t>(position - m_position, sizeof work);
    if (Read(work, n) == 0) break;
  }
}
