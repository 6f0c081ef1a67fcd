/*
 * Answers reachability from one start point by lazy flooding over a byte-per-cell copy of the map
 * with a one-cell closed border. The first query of either kind builds the kOpen marks from the
 * map's constraint, shared by both floods, then floods from the start and sets that kind's bit on
 * every cell it reaches. Later queries of that kind only read the bit, and m_Flooded ensures each
 * flood runs at most once per object.
 */
#include "render/CWalkReach.h"

#include "render/SConstraint.h"

CWalkReach::CWalkReach(const CWalkMap& map, SWalkPoint start)
    : m_Map(map), m_Start(start), m_Width(map.GetWidth()), m_Height(map.GetHeight()),
      m_Stride(int64_t{map.GetWidth()} + 2) {}

bool CWalkReach::ReachesByEdges(SWalkPoint point) {
  if (!Inside(point)) return false;
  if (!(m_Flooded & kByEdges)) Flood(kByEdges, false);
  return m_Marks[static_cast<size_t>(CellOf(point))] & kByEdges;
}

bool CWalkReach::ReachesByCorners(SWalkPoint point) {
  if (!Inside(point)) return false;
  if (!(m_Flooded & kByCorners)) Flood(kByCorners, true);
  return m_Marks[static_cast<size_t>(CellOf(point))] & kByCorners;
}

void CWalkReach::MarkOpenCells() {
  // The border cells keep 0, never kOpen, so neither flood can step off the map.
  m_Marks.assign(static_cast<size_t>(m_Stride * (int64_t{m_Height} + 2)), 0);
  bool open[256];
  // One constraint test per byte value, so each pixel costs a table lookup; without a mask
  // GetMaskAt gives 0 everywhere, so every cell gets open[0].
  for (int v = 0; v < 256; ++v) open[v] = m_Map.GetConstraint().Test(static_cast<uint8_t>(v));
  int64_t offset = 0;
  for (int y = 0; y < m_Height; ++y) {
    uint8_t* row = m_Marks.data() + CellOf({0, y});
    // offset counts row by row, matching GetMaskAt's x + y * width.
    for (int x = 0; x < m_Width; ++x) row[x] = open[m_Map.GetMaskAt(offset++)] ? kOpen : 0;
  }
}

void CWalkReach::Flood(uint8_t mark, bool corners) {
  // Set before the early returns, so a start outside the map or on a closed cell is never flooded
  // again and every query of that kind answers false.
  m_Flooded |= mark;
  if (m_Marks.empty()) MarkOpenCells();
  if (!Inside(m_Start)) return;
  const uint32_t first = static_cast<uint32_t>(CellOf(m_Start));
  if (!(m_Marks[first] & kOpen)) return;
  // The closed border stops the flood at the map's edges.
  const int64_t s = m_Stride;
  const int64_t edges[] = {-1, 1, -s, s};
  const int64_t all[] = {-1, 1, -s, s, -s - 1, -s + 1, s - 1, s + 1};
  const int64_t* steps = corners ? all : edges;
  const int count = corners ? 8 : 4;
  std::vector<uint32_t> queue{first};
  m_Marks[first] |= mark;
  for (size_t head = 0; head < queue.size(); ++head) {
    const int64_t cell = queue[head];
    for (int k = 0; k < count; ++k) {
      const int64_t next = cell + steps[k];
      uint8_t& m = m_Marks[static_cast<size_t>(next)];
      // A cell is queued only when it is open and lacks this flood's mark, so each cell enters
      // once; the other flood's bit does not interfere.
      if ((m & (kOpen | mark)) == kOpen) {
        m |= mark;
        queue.push_back(static_cast<uint32_t>(next));
      }
    }
  }
}
