// A slow path finder written straight from the rules, step by step (a grid
// of rows, the wave's two lists taken from the back, a division per line
// cell, points erased from a vector), to hold the walk map's fast one to
// exactly the same answers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render/CWalkMap.h"

// Numbers every open cell by its four-neighbour distance from the goal, then walks down those
// numbers from the start, so tests can check the walk map against it cell for cell.
class ReferencePathFinder {
 public:
  // values is row-major, index y * width + x, and must hold width * height entries.
  ReferencePathFinder(const std::vector<uint8_t>& values, int width, int height, const SConstraint& constraint)
      : m_Width(width), m_Height(height), m_Grid(size_t(height), std::vector<int32_t>(size_t(width))) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        m_Grid[size_t(y)][size_t(x)] =
            constraint.Test(values[size_t(y) * width + x]) ? CWalkMap::kUnreached : CWalkMap::kBlocked;
  }

  // Does no bounds check, so callers must keep x and y inside the grid.
  int32_t& Cell(int x, int y) { return m_Grid[size_t(y)][size_t(x)]; }

  // Steps along the longer axis from a up to but not including b, finding the other coordinate by
  // division that truncates toward zero; any cell below 0 on the way blocks the line, and when
  // both axes are the same length the row loop is used.
  bool LineOfSight(SWalkPoint a, SWalkPoint b) {
    if (a == b) return true;
    const int dx = b.x - a.x, dy = b.y - a.y;
    if (std::abs(dx) <= std::abs(dy)) {
      const int sy = dy < 0 ? -1 : 1;
      for (int y = a.y; y != b.y; y += sy)
        if (Cell((y - a.y) * dx / dy + a.x, y) < 0) return false;
    } else {
      const int sx = dx < 0 ? -1 : 1;
      for (int x = a.x; x != b.x; x += sx)
        if (Cell(x, (x - a.x) * dy / dx + a.y) < 0) return false;
    }
    return true;
  }

  // The grid must be fresh (as built) and both ends must pass the constraint.
  bool FindPath(SWalkPoint start, SWalkPoint goal, WalkPath& path, bool simplify) {
    path.clear();
    if (start == goal) {
      path = {goal};
      return true;
    }
    if (LineOfSight(start, goal)) {
      path = {goal, start};
      return true;
    }
    // Each pass numbers the still-unreached neighbours of the last ring with d, so the order
    // within a ring never changes the numbers; the wave keeps running until no cell is new, not
    // just until the start is reached.
    Cell(goal.x, goal.y) = 0;
    std::vector<SWalkPoint> current = {goal}, next;
    for (int32_t d = 1;; ++d) {
      while (!current.empty()) {
        const SWalkPoint p = current.back();
        current.pop_back();
        const SWalkPoint around[4] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        const bool exists[4] = {p.x >= 1, p.x < m_Width - 1, p.y >= 1, p.y < m_Height - 1};
        for (int i = 0; i < 4; ++i) {
          if (exists[i] && Cell(around[i].x, around[i].y) == CWalkMap::kUnreached) {
            Cell(around[i].x, around[i].y) = d;
            next.push_back(around[i]);
          }
        }
      }
      if (next.empty()) break;
      std::swap(current, next);
    }
    std::vector<SWalkPoint> trace;
    SWalkPoint p = start;
    for (;;) {
      trace.push_back(p);
      const int32_t v = Cell(p.x, p.y);
      if (v == 0) break;
      if (v == CWalkMap::kUnreached || v < 0) return false;
      auto holds = [&](int x, int y, int32_t want) {
        return x >= 0 && y >= 0 && x < m_Width && y < m_Height && Cell(x, y) == want;
      };
      const bool left = holds(p.x - 1, p.y, v - 1), right = holds(p.x + 1, p.y, v - 1);
      const bool up = holds(p.x, p.y - 1, v - 1), down = holds(p.x, p.y + 1, v - 1);
      // Horizontal moves win over vertical and left over right; if the cell above or below is also
      // v - 1 and the diagonal cell holds v - 2, both steps are taken at once, e.g. from 5 with 4
      // to the left and above and 3 up-left, the trace moves up-left.
      if (left || right) {
        const int nx = left ? p.x - 1 : p.x + 1;
        if (up && Cell(nx, p.y - 1) == v - 2) {
          p = {nx, p.y - 1};
        } else if (down && Cell(nx, p.y + 1) == v - 2) {
          p = {nx, p.y + 1};
        } else {
          p = {nx, p.y};
        }
      } else if (up) {
        p.y -= 1;
      } else if (down) {
        p.y += 1;
      } else {
        return false;
      }
    }
    if (simplify) Simplify(trace);
    // The trace runs from start to goal, so the stored path is goal first and start last, like the
    // two shortcuts above.
    path.assign(trace.rbegin(), trace.rend());
    return true;
  }

 private:
  static int Count(float len) {
    // Gives 10 candidates for lengths of 50 and up, otherwise about a fifth of the length but at
    // least 1; for example, a length of 20 gives 4.
    return double(len) * 0.10000000149011612 >= 5.0 ? 10 : std::max(1, int(double(len) * 0.20000000298023224));
  }
  // The first candidate from moving towards target, farthest first, that anchor sees.
  bool Slide(SWalkPoint anchor, SWalkPoint& moving, SWalkPoint target) {
    const int dx = target.x - moving.x, dy = target.y - moving.y;
    const float sum = float(dx * dx + dy * dy);
    // Gaps under 10 cells are not slid; from 10 up, n is at least 2, so moving (0,0) toward (12,0)
    // gives n = 2 and tries (6,0).
    if (!(sum >= 100.0f)) return false;
    const int n = Count(std::sqrt(sum));
    for (int k = n - 1; k >= 1; --k) {
      const float f = float(k) / float(n);
      const SWalkPoint q = {int(f * float(dx)) + moving.x, int(f * float(dy)) + moving.y};
      if (LineOfSight(anchor, q)) {
        moving = q;
        return true;
      }
    }
    return false;
  }

  void Simplify(std::vector<SWalkPoint>& t) {
    if (t.size() >= 3) {
      // Drops points inside runs of one repeated unit step: (0,0),(1,0),(2,0),(2,1) becomes
      // (0,0),(2,0),(2,1).
      for (size_t a = 0; a + 1 < t.size(); ++a) {
        const int sx = t[a + 1].x - t[a].x, sy = t[a + 1].y - t[a].y;
        while (a + 2 < t.size() && t[a + 2].x - t[a + 1].x == sx && t[a + 2].y - t[a + 1].y == sy)
          t.erase(t.begin() + long(a) + 1);
      }
    }
    if (t.size() >= 3) {
      size_t a = 0;
      while (a + 2 < t.size()) {
        // A point is dropped while its two neighbours see each other; otherwise it slides toward
        // the next point as far as the previous point still sees it.
        if (LineOfSight(t[a], t[a + 2])) {
          t.erase(t.begin() + long(a) + 1);
          continue;
        }
        Slide(t[a], t[a + 1], t[a + 2]);
        ++a;
      }
    }
    if (t.size() >= 3) {
      // Then, going back from the goal end, each point slides toward the one before it, as seen
      // from the one after it.
      for (size_t z = t.size() - 1; z >= 2; --z) Slide(t[z], t[z - 1], t[z - 2]);
    }
  }

  int m_Width;
  int m_Height;
  std::vector<std::vector<int32_t>> m_Grid;
};
