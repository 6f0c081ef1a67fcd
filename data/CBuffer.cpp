#include "data/CBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

void CBuffer::Seek(uint32_t position) {
  m_position = std::min(position, GetSize());
}

uint32_t CBuffer::Read(void* data, uint32_t n) {
  if (n == 0) return 0;
  const uint32_t k = std::min(n, GetSize() - m_position);
  if (k > 0) std::memcpy(data, m_bytes.data() + m_position, k);
  m_position += k;
  return k;
}

uint32_t CBuffer::Write(const void* data, uint32_t n) {
  if (n == 0) return 0;
  // Positions are 32-bit: a write that would run past 4 GiB is cut there.
  n = std::min<uint32_t>(n, std::numeric_limits<uint32_t>::max() - m_position);
  const uint64_t end = uint64_t{m_position} + n;
  if (end > m_bytes.size()) {
    try {
      m_bytes.resize(end);  // the new bytes are all written below
    } catch (const std::bad_alloc&) {
      return 0;
    }
  }
  std::memcpy(m_bytes.data() + m_position, data, n);
  m_position += n;
  return n;
}

void CBuffer::Reserve(uint32_t n) {
  const uint64_t wanted = uint64_t{m_position} + n;
  if (wanted <= m_bytes.capacity()) return;
  try {
    m_bytes.reserve(static_cast<size_t>(std::min<uint64_t>(wanted, std::numeric_limits<uint32_t>::max())));
  } catch (const std::bad_alloc&) {
    // Only a hint: the writes that follow grow the buffer as they go.
  } catch (const std::length_error&) {
  }
}

uint8_t CBuffer::PeekByte() {
  return m_position < m_bytes.size() ? m_bytes[m_position] : 0;
}

bool CBuffer::SetSize(uint32_t size) {
  try {
    m_bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  m_position = std::min(m_position, size);
  return true;
}
