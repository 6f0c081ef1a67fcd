// The walk map of the current backdrop: its walk mask expanded to one byte
// per pixel, the walk constraint of the sprite in question, point and
// line-of-sight tests, and the path finder that plans sprite walks.
//
// Paths are lists of points in backdrop pixels, goal first and start last:
// a sprite walks them from the back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image/CBitmapInterface.h"
#include "render/SConstraint.h"

class CPicture;
class CRunMask;

struct SWalkPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const SWalkPoint&) const = default;
};

// What a sprite stores and walks: goal first, next waypoint last.
using WalkPath = std::vector<SWalkPoint>;

class CWalkMap {
 public:
  // Grid cells: blocked, walkable but not reached by the wave, or the wave's
  // distance from the goal (0 at the goal).
  static constexpr int32_t kBlocked = -1;
  static constexpr int32_t kUnreached = 0x7FFFFFFF;
  // Largest map with a walk mask: the largest picture.
  static constexpr int64_t kMaxSide = kBitmapMaxSide;
  static constexpr int64_t kMaxCells = kBitmapMaxBytes;

  // An empty map with the constraint "!=" 0.
  CWalkMap();
  ~CWalkMap();
  CWalkMap(const CWalkMap&) = delete;
  CWalkMap& operator=(const CWalkMap&) = delete;

  // Follows the backdrop: its walk mask at the picture's size; null gives
  // no mask and 0 x 0.
  void CreateFromBackdrop(const CPicture* picture);
  // Expands the mask into a map of width x height. Pixels the mask does not
  // cover (it ends early, or is smaller than the map) read 0; mask pixels
  // beyond the map are ignored. A size that is not positive, or larger than
  // kMaxSide or kMaxCells, keeps the size but no mask. The mask is not kept.
  void Create(const CRunMask* walkMask, int width, int height);
  void Clear();

  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  bool HasWalkMask() const { return !m_MaskValues.empty(); }

  // Replaces the constraint; false (constraint unchanged) for codes outside 0-6.
  bool SetConstraint(int op, uint16_t value);
  const SConstraint& GetConstraint() const { return *m_pConstraint; }

  // The mask value at offset x + y * width; 0 without a mask or outside it.
  uint8_t GetMaskAt(int64_t offset) const;
  uint8_t GetMaskAtPoint(SWalkPoint point) const;
  // The constraint's test of the mask value at (x, y); of 0 without a mask
  // or outside the map.
  bool TestPoint(int x, int y) const;

  // Fills the grid for the current constraint (also done by Create, and by
  // FindPath whenever the constraint differs from the grid's).
  void BuildGrid();
  // Whether the straight line from a to b crosses no blocked cell of the
  // grid (the start cell is tested, the end cell is not). True without a
  // mask; false when an end lies outside the map.
  bool LineOfSight(SWalkPoint from, SWalkPoint to) const;
  // The grid cell at (x, y): kBlocked, kUnreached or the last wave's
  // distance; kBlocked outside the map or without a mask. A wave stops once
  // it reaches the start, so cells farther from the goal may be unreached.
  int32_t GetCell(int x, int y) const;

  // Plans a walk for the current constraint from start to goal into path
  // (emptied first), goal first and start last. Without a mask the walk is
  // the straight [goal, start]. False, with the path empty, when either end
  // fails the constraint or lies outside the map, or the goal cannot be
  // reached. With simplify off the path is every pixel of the trace.
  bool FindPath(SWalkPoint start, SWalkPoint goal, WalkPath& path, bool simplify = true);

 private:
  // The grid keeps a border of blocked cells around the map, so the wave and
  // the trace need no edge tests: cell (x, y) is at (y + 1) * stride + x + 1.
  int64_t CellIndex(int x, int y) const { return (int64_t(y) + 1) * m_Stride + x + 1; }
  bool Inside(SWalkPoint p) const { return p.x >= 0 && p.y >= 0 && p.x < m_Width && p.y < m_Height; }
  bool IsReached(int64_t cell) const { return m_Grid[size_t(cell)] >= 0 && m_Grid[size_t(cell)] != kUnreached; }
  void PrepareGrid();
  void RunWave(SWalkPoint goal, SWalkPoint start);
  bool Trace(SWalkPoint start);
  void SimplifyPath(std::vector<SWalkPoint>& trace, WalkPath& path) const;
  bool SlideTowards(SWalkPoint anchor, SWalkPoint& moving, SWalkPoint towards) const;

  std::vector<uint8_t> m_MaskValues;  // width x height, row by row
  std::vector<uint32_t> m_Runs;       // the mask's runs within the map, none empty
  std::vector<int32_t> m_Grid;        // (width + 2) x (height + 2)
  std::vector<int32_t> m_Queue;       // the wave's cells, grown on the first search
  // What the grid holds besides the constraint's cells: the first
  // m_WaveCells cells of the queue carry the last wave's distances, and
  // m_WaveComplete says that wave covered all it could reach.
  int m_GridOp = -1;
  uint16_t m_GridValue = 0;
  size_t m_WaveCells = 0;
  bool m_WaveComplete = false;
  std::vector<SWalkPoint> m_Trace;
  int m_Width = 0;
  int m_Height = 0;
  int64_t m_Stride = 0;
  std::unique_ptr<SConstraint> m_pConstraint;
};
