// A backdrop mask kept run-length coded: u32 run words value << 24 | length,
// following the picture's pixels row by row, top row first, so pixel (x, y)
// is offset width * y + x. Masks are expanded only where a whole buffer is
// needed (the walk map, the depth bands).
#pragma once

#include <cstdint>
#include <vector>

class CDataBin;

class CRunMask {
 public:
  static uint8_t RunValue(uint32_t run) { return static_cast<uint8_t>(run >> 24); }
  static uint32_t RunLength(uint32_t run) { return run & 0xFFFFFFu; }
  static uint32_t MakeRun(uint8_t value, uint32_t length) { return uint32_t{value} << 24 | (length & 0xFFFFFFu); }

  // Reads i32 total, i32 count and count run words. A negative count, or
  // runs the stream does not hold, leave the mask empty and answer false.
  bool Read(CDataBin* stream);
  void Clear();

  // Pixels covered; the picture caps it at its own pixel count when it
  // reads the mask, so a buffer of width x height always holds it.
  int32_t GetTotal() const { return m_Total; }
  void LimitTotal(int64_t pixels);
  int32_t GetCount() const { return static_cast<int32_t>(m_Runs.size()); }
  const std::vector<uint32_t>& GetRuns() const { return m_Runs; }

  // The value at a pixel offset; 0 at or beyond the total, before 0 and
  // beyond the last run.
  uint8_t ValueAt(int64_t offset) const;
  // Writes exactly GetTotal() bytes: the runs, then zeros where they end early.
  void Expand(uint8_t* buffer) const;
  // Writes only the pixels of one value (nothing at or beyond the total) and
  // answers how many it wrote; the other bytes are left as they are.
  int32_t ExpandValue(uint8_t* buffer, uint8_t value) const;

 private:
  std::vector<uint32_t> m_Runs;
  int32_t m_Total = 0;
};
