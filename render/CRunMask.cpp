/*
 * Decodes a run-length mask into run words in host order plus a total pixel count, then answers
 * single lookups or writes flat byte buffers. Each walk stops at the total and cuts the run that
 * crosses it short.
 */
#include "render/CRunMask.h"

#include <algorithm>
#include <cstring>

#include "render/StreamReading.h"

bool CRunMask::Read(CDataBin* stream) {
  Clear();
  int32_t total = 0, count = 0;
  if (!Stream_ReadI32(stream, total) || !Stream_ReadI32(stream, count)) return false;
  // The count is multiplied in 64 bits and checked against the bytes left before the resize, so a
  // huge count cannot allocate.
  if (count < 0 || int64_t{count} * 4 > Stream_BytesLeft(stream)) return false;
  // The run words are read in place, then put in host order.
  m_Runs.resize(static_cast<size_t>(count));
  const uint32_t bytes = static_cast<uint32_t>(count) * 4;
  if (count > 0 && stream->Read(m_Runs.data(), bytes) != bytes) {
    Clear();
    return false;
  }
  // Stream_GetU32 reads each word's bytes in the stream's order.
  for (uint32_t& run : m_Runs) run = Stream_GetU32(reinterpret_cast<const uint8_t*>(&run));
  m_Total = std::max(total, 0);
  return true;
}

void CRunMask::Clear() {
  m_Runs.clear();
  m_Runs.shrink_to_fit();
  m_Total = 0;
}

void CRunMask::LimitTotal(int64_t pixels) {
  if (pixels < 0) pixels = 0;
  if (m_Total > pixels) m_Total = static_cast<int32_t>(pixels);
}

// Walks the runs in order. For example, with runs (value 5, length 3) and (value 2, length 7),
// offset 4 passes the first run's end of 3 and stops at the second run's end of 10, answering 2.
uint8_t CRunMask::ValueAt(int64_t offset) const {
  if (offset < 0 || offset >= m_Total) return 0;
  int64_t end = 0;
  for (uint32_t run : m_Runs) {
    end += RunLength(run);
    if (end > offset) return RunValue(run);
  }
  return 0;
}

void CRunMask::Expand(uint8_t* buffer) const {
  int64_t at = 0;
  for (uint32_t run : m_Runs) {
    if (at >= m_Total) break;
    // The last run is cut to the total: with a total of 8 and run lengths 5 and 7, the second run
    // writes only 3 bytes.
    const int64_t n = std::min<int64_t>(RunLength(run), m_Total - at);
    std::memset(buffer + at, RunValue(run), static_cast<size_t>(n));
    at += n;
  }
  if (at < m_Total) std::memset(buffer + at, 0, static_cast<size_t>(m_Total - at));
}

int32_t CRunMask::ExpandValue(uint8_t* buffer, uint8_t value) const {
  int64_t at = 0, written = 0;
  for (uint32_t run : m_Runs) {
    if (at >= m_Total) break;
    const int64_t n = std::min<int64_t>(RunLength(run), m_Total - at);
    if (RunValue(run) == value) {
      std::memset(buffer + at, value, static_cast<size_t>(n));
      written += n;
    }
    at += n;
  }
  return static_cast<int32_t>(written);
}
