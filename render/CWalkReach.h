// Which points of a walk map a start point reaches for the map's current
// constraint, so that a walk planner trying many goals from one start asks
// the path finder only about goals it can reach. Two regions, each flooded
// once when first asked: the 4-connected one, where the path finder's wave
// goes, and the 8-connected one, the most a straight line of sight can reach
// (a line may pass between two blocked cells that touch at a corner).
#pragma once

#include <cstdint>
#include <vector>

#include "render/CWalkMap.h"

class CWalkReach {
 public:
  // Starts over for a start point of the map, whose constraint must not
  // change while this is asked.
  CWalkReach(const CWalkMap& map, SWalkPoint start);

  // Whether a path of 4-connected open cells joins the start and the point.
  bool ReachesByEdges(SWalkPoint point);
  // Whether a path of 8-connected open cells joins them.
  bool ReachesByCorners(SWalkPoint point);

 private:
  enum : uint8_t { kOpen = 1, kByEdges = 2, kByCorners = 4 };

  // Cell of (x, y) in the marks, which keep a closed border around the map.
  int64_t CellOf(SWalkPoint p) const { return (int64_t{p.y} + 1) * m_Stride + p.x + 1; }
  bool Inside(SWalkPoint p) const { return p.x >= 0 && p.y >= 0 && p.x < m_Width && p.y < m_Height; }
  void MarkOpenCells();
  void Flood(uint8_t mark, bool corners);

  const CWalkMap& m_Map;
  SWalkPoint m_Start;
  int m_Width;
  int m_Height;
  int64_t m_Stride;
  std::vector<uint8_t> m_Marks;
  uint8_t m_Flooded = 0;
};
