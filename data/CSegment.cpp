/*
 * Maps window positions onto the inner stream by adding m_base. Seeks are clamped to the window's
 * end, and reads to the bytes left in the window.
 */
#include "data/CSegment.h"

#include <algorithm>

CSegment::CSegment(CDataBin* inner, uint32_t base, uint32_t length) : m_inner(inner) {
  if (!m_inner) return;
  const uint32_t size = m_inner->GetSize();
  m_base = std::min(base, size);
  // Example: base 100 and length 50 over a 120-byte stream give base 100 and length 20. A base
  // past the end is clamped to the size and gives length 0.
  m_length = std::min(length, size - m_base);
  m_inner->Seek(m_base);
}

CSegment::~CSegment() { delete m_inner; }

void CSegment::Seek(uint32_t position) {
  if (m_inner) m_inner->Seek(m_base + std::min(position, m_length));
}

uint32_t CSegment::Tell() {
  // An inner position before m_base wraps to a large value, which Read then treats as outside the
  // window.
  return m_inner ? m_inner->Tell() - m_base : 0;
}

uint32_t CSegment::Read(void* data, uint32_t n) {
  if (!m_inner) return 0;
  const uint32_t position = Tell();
  // A position outside the window (the inner stream moved) reads nothing.
  if (position >= m_length) return 0;
  return m_inner->Read(data, std::min(n, m_length - position));
}
