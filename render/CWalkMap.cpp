#include "render/CWalkMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/CPicture.h"
#include "render/CRunMask.h"

namespace {

int64_t Distance2(SWalkPoint a, SWalkPoint b) {
  const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  return dx * dx + dy * dy;
}

}  // namespace

CWalkMap::CWalkMap() : m_pConstraint(SConstraint::Create(WALKOP_NOT, 0)) {}

CWalkMap::~CWalkMap() { Clear(); }

void CWalkMap::CreateFromBackdrop(const CPicture* picture) {
  if (picture) {
    Create(picture->GetWalkMask(), picture->GetWidth(), picture->GetHeight());
  } else {
    Create(nullptr, 0, 0);
  }
}

void CWalkMap::Create(const CRunMask* walkMask, int width, int height) {
  Clear();
  m_Width = std::max(width, 0);
  m_Height = std::max(height, 0);
  if (!walkMask || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      int64_t(width) * height > kMaxCells) {
    return;
  }
  const int64_t cells = int64_t(width) * height;
  m_MaskValues.assign(static_cast<size_t>(cells), 0);
  // Only the pixels both the mask and the map cover; the rest stay 0.
  const int64_t covered = std::min<int64_t>(walkMask->GetTotal(), cells);
  int64_t at = 0;
  for (uint32_t run : walkMask->GetRuns()) {
    if (at >= covered) break;
    const int64_t n = std::min<int64_t>(CRunMask::RunLength(run), covered - at);
    if (n == 0) continue;
    std::memset(m_MaskValues.data() + at, CRunMask::RunValue(run), static_cast<size_t>(n));
    m_Runs.push_back(CRunMask::MakeRun(CRunMask::RunValue(run), static_cast<uint32_t>(n)));
    at += n;
  }
  m_Stride = int64_t(width) + 2;
  m_Grid.assign(static_cast<size_t>(m_Stride * (int64_t(height) + 2)), kBlocked);
  BuildGrid();
}

void CWalkMap::Clear() {
  std::vector<uint8_t>().swap(m_MaskValues);
  std::vector<uint32_t>().swap(m_Runs);
  std::vector<int32_t>().swap(m_Grid);
  std::vector<int32_t>().swap(m_Queue);
  std::vector<SWalkPoint>().swap(m_Trace);
  m_Width = 0;
  m_Height = 0;
  m_Stride = 0;
  m_GridOp = -1;
  m_WaveCells = 0;
  m_WaveComplete = false;
}

bool CWalkMap::SetConstraint(int op, uint16_t value) {
  std::unique_ptr<SConstraint> constraint = SConstraint::Create(op, value);
  if (!constraint) return false;
  m_pConstraint = std::move(constraint);
  return true;
}

uint8_t CWalkMap::GetMaskAt(int64_t offset) const {
  if (offset < 0 || offset >= static_cast<int64_t>(m_MaskValues.size())) return 0;
  return m_MaskValues[static_cast<size_t>(offset)];
}

uint8_t CWalkMap::GetMaskAtPoint(SWalkPoint point) const {
  if (!Inside(point)) return 0;
  return GetMaskAt(int64_t(point.y) * m_Width + point.x);
}

bool CWalkMap::TestPoint(int x, int y) const { return m_pConstraint->Test(GetMaskAtPoint({x, y})); }

void CWalkMap::BuildGrid() {
  if (!HasWalkMask()) return;
  m_GridOp = m_pConstraint->GetOp();
  m_GridValue = m_pConstraint->GetValue();
  m_WaveCells = 0;
  m_WaveComplete = false;
  int32_t cellOf[256];
  for (int v = 0; v < 256; ++v) cellOf[v] = m_pConstraint->Test(static_cast<uint8_t>(v)) ? kUnreached : kBlocked;
  // Run by run, cut at the row ends; the pixels after the runs are 0.
  int32_t* row = m_Grid.data() + CellIndex(0, 0);
  int x = 0, y = 0;
  auto fill = [&](int32_t cell, int64_t length) {
    while (length > 0) {
      const int n = static_cast<int>(std::min<int64_t>(length, m_Width - x));
      std::fill_n(row + x, n, cell);
      length -= n;
      x += n;
      if (x == m_Width) {
        x = 0;
        ++y;
        row += m_Stride;
      }
    }
  };
  for (uint32_t run : m_Runs) fill(cellOf[CRunMask::RunValue(run)], CRunMask::RunLength(run));
  if (y < m_Height) fill(cellOf[0], int64_t(m_Height - y) * m_Width - x);
}

int32_t CWalkMap::GetCell(int x, int y) const {
  if (!HasWalkMask() || !Inside({x, y})) return kBlocked;
  return m_Grid[static_cast<size_t>(CellIndex(x, y))];
}

// Steps along the longer axis; the other coordinate is start + trunc(k * d /
// n) for step k of n, kept as a running quotient and remainder instead of a
// division per cell.
bool CWalkMap::LineOfSight(SWalkPoint from, SWalkPoint to) const {
  if (from == to || !HasWalkMask()) return true;
  if (!Inside(from) || !Inside(to)) return false;
  const int64_t dx = int64_t(to.x) - from.x, dy = int64_t(to.y) - from.y;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const int64_t xStep = dx < 0 ? -1 : 1, yStep = dy < 0 ? -m_Stride : m_Stride;
  int64_t longStep, shortStep, longCount, shortCount;
  if (adx <= ady) {
    longStep = yStep, shortStep = xStep, longCount = ady, shortCount = adx;
  } else {
    longStep = xStep, shortStep = yStep, longCount = adx, shortCount = ady;
  }
  const int32_t* grid = m_Grid.data();
  int64_t cell = CellIndex(from.x, from.y), remainder = 0;
  for (int64_t k = 0; k < longCount; ++k) {
    if (grid[cell] < 0) return false;
    cell += longStep;
    remainder += shortCount;
    if (remainder >= longCount) {
      remainder -= longCount;
      cell += shortStep;
    }
  }
  return true;
}

bool CWalkMap::FindPath(SWalkPoint start, SWalkPoint goal, WalkPath& path, bool simplify) {
  path.clear();
  if (!HasWalkMask()) {
    path = {goal, start};
    return true;
  }
  if (start == goal) {
    path = {goal};
    return true;
  }
  if (!Inside(start) || !Inside(goal)) return false;
  if (!m_pConstraint->Test(GetMaskAtPoint(start)) || !m_pConstraint->Test(GetMaskAtPoint(goal))) return false;
  // The grid is only rebuilt for another constraint: the cells a wave
  // reached are put back instead, which leaves the same grid.
  if (m_GridOp != m_pConstraint->GetOp() || m_GridValue != m_pConstraint->GetValue()) BuildGrid();
  if (LineOfSight(start, goal)) {
    path = {goal, start};
    return true;
  }
  // A wave that covered everything it could reach without meeting the start
  // holds the goal's whole area: another goal in it cannot reach the start
  // either (the planner tries many goals around an unreachable target).
  const int64_t startCell = CellIndex(start.x, start.y), goalCell = CellIndex(goal.x, goal.y);
  if (m_WaveComplete && IsReached(goalCell) && m_Grid[size_t(startCell)] == kUnreached) return false;
  PrepareGrid();
  RunWave(goal, start);
  if (!Trace(start)) return false;
  if (simplify) {
    SimplifyPath(m_Trace, path);
  } else {
    path.assign(m_Trace.rbegin(), m_Trace.rend());
  }
  return true;
}

// Puts the cells of the last wave back to walkable and unreached.
void CWalkMap::PrepareGrid() {
  int32_t* grid = m_Grid.data();
  for (size_t i = 0; i < m_WaveCells; ++i) grid[m_Queue[i]] = kUnreached;
  m_WaveCells = 0;
  m_WaveComplete = false;
}

// Breadth-first from the goal over the walkable cells (4-connected): every
// reached cell gets its distance from the goal. One queue in visiting order
// gives the same distances as a level-by-level wave. It stops once the start
// has its distance: every cell nearer the goal has one by then, and the
// trace reads no other distance (a cell it only compares with a nearer
// distance compares the same while unreached).
void CWalkMap::RunWave(SWalkPoint goal, SWalkPoint start) {
  const size_t cells = static_cast<size_t>(int64_t(m_Width) * m_Height);
  if (m_Queue.size() < cells) m_Queue.resize(cells);
  int32_t* grid = m_Grid.data();
  int32_t* queue = m_Queue.data();
  const int32_t stride = static_cast<int32_t>(m_Stride);
  const int32_t first = static_cast<int32_t>(CellIndex(goal.x, goal.y));
  const int32_t* startCell = grid + CellIndex(start.x, start.y);
  grid[first] = 0;
  queue[0] = first;
  const int32_t* head = queue;
  int32_t* tail = queue + 1;
  while (head < tail && *startCell == kUnreached) {
    const int32_t cell = *head++;
    const int32_t next = grid[cell] + 1;
    auto reach = [&](int32_t neighbour) {
      if (grid[neighbour] == kUnreached) {
        grid[neighbour] = next;
        *tail++ = neighbour;
      }
    };
    reach(cell - 1);
    reach(cell + 1);
    reach(cell - stride);
    reach(cell + stride);
  }
  m_WaveCells = static_cast<size_t>(tail - queue);
  m_WaveComplete = *startCell == kUnreached;
}

// Walks downhill from the start to the goal over the wave's distances,
// preferring left, right, up, down, and taking a diagonal step where the
// cell beyond the first step is two nearer. Each step lowers the distance,
// so the trace ends.
bool CWalkMap::Trace(SWalkPoint start) {
  m_Trace.clear();
  const int32_t* grid = m_Grid.data();
  const int64_t stride = m_Stride;
  SWalkPoint p = start;
  int64_t cell = CellIndex(p.x, p.y);
  for (;;) {
    m_Trace.push_back(p);
    const int32_t v = grid[cell];
    if (v == 0) return true;
    if (v == kUnreached || v < 0) return false;
    // The border's blocked cells never match: v - 1 and v - 2 are >= 0
    // wherever they are compared (at v = 1 only the goal holds v - 1, so
    // no two sides are open at once).
    const bool up = grid[cell - stride] == v - 1;
    const bool down = grid[cell + stride] == v - 1;
    int64_t sideStep = 0;
    if (grid[cell - 1] == v - 1) {
      sideStep = -1;
    } else if (grid[cell + 1] == v - 1) {
      sideStep = 1;
    }
    if (sideStep != 0) {
      p.x += static_cast<int32_t>(sideStep);
      cell += sideStep;
      if (up && grid[cell - stride] == v - 2) {
        p.y -= 1;
        cell -= stride;
      } else if (down && grid[cell + stride] == v - 2) {
        p.y += 1;
        cell += stride;
      }
    } else if (up) {
      p.y -= 1;
      cell -= stride;
    } else if (down) {
      p.y += 1;
      cell += stride;
    } else {
      return false;
    }
  }
}

// Moves a corner that is at least 10 pixels from the next point along that
// segment to the first of up to 9 candidates, farthest first, that the
// anchor sees.
bool CWalkMap::SlideTowards(SWalkPoint anchor, SWalkPoint& moving, SWalkPoint towards) const {
  const float length2 = static_cast<float>(Distance2(moving, towards));
  if (!(length2 >= 100.0f)) return false;
  const float length = std::sqrt(length2);
  const int count = double(length) * double(0.1f) >= 5.0
                        ? 10
                        : std::max(1, static_cast<int>(double(length) * double(0.2f)));
  const float dx = static_cast<float>(towards.x - moving.x), dy = static_cast<float>(towards.y - moving.y);
  for (int k = count - 1; k >= 1; --k) {
    const float f = static_cast<float>(k) / static_cast<float>(count);
    const SWalkPoint candidate = {static_cast<int32_t>(f * dx) + moving.x, static_cast<int32_t>(f * dy) + moving.y};
    if (LineOfSight(anchor, candidate)) {
      moving = candidate;
      return true;
    }
  }
  return false;
}

// Turns the pixel trace (start first) into corner points: straight runs
// collapse to their ends, corners the previous point sees past are dropped,
// the others slide along their segments where the view allows, then the
// path is written goal first.
void CWalkMap::SimplifyPath(std::vector<SWalkPoint>& trace, WalkPath& path) const {
  if (trace.size() >= 3) {
    size_t kept = 1, at = 1;
    while (at < trace.size()) {
      const SWalkPoint a = trace[kept - 1];
      const SWalkPoint step = {trace[at].x - a.x, trace[at].y - a.y};
      while (at + 1 < trace.size() && trace[at + 1].x - trace[at].x == step.x &&
             trace[at + 1].y - trace[at].y == step.y) {
        ++at;
      }
      trace[kept++] = trace[at++];
    }
    trace.resize(kept);
  }
  if (trace.size() >= 3) {
    // The kept points are written over the front; b is the point after the
    // last kept one, read ahead of its slot.
    size_t kept = 1, at = 2;
    SWalkPoint b = trace[1];
    while (at < trace.size()) {
      const SWalkPoint a = trace[kept - 1], c = trace[at];
      if (!LineOfSight(a, c)) {
        SlideTowards(a, b, c);
        trace[kept++] = b;
      }
      b = c;
      ++at;
    }
    trace[kept++] = b;
    trace.resize(kept);
  }
  if (trace.size() >= 3) {
    for (size_t z = trace.size() - 1; z >= 2; --z) SlideTowards(trace[z], trace[z - 1], trace[z - 2]);
  }
  path.assign(trace.rbegin(), trace.rend());
}
