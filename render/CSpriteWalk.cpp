// Sprite walking: straight paths, one frame of walking along a path of
// waypoints (the pixels a walk takes one at a time, counted a segment at a
// time), and the loop that faces the way it walks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/CGame.h"
#include "render/CSprite.h"
#include "script/ScriptHostCalls.h"

namespace {

// A straight walk holds one point per step; a walk longer than this many
// points (a far target at a small step) is refused rather than allocated.
constexpr int64_t kMaxStraightPathPoints = int64_t{1} << 20;

int ClampToInt(__int128 v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Degrees 0-359 of the way from one point to another: 0 right, 90 down.
int DirectionOf(SWalkPoint from, SWalkPoint to) {
  const float radians = std::atan2(static_cast<float>(int64_t{to.y} - from.y), static_cast<float>(int64_t{to.x} - from.x));
  int degrees = static_cast<int>(std::trunc(static_cast<double>(radians) * 57.295780181884766));
  if (degrees < 0) degrees += 360;
  return degrees;
}

struct LoopRange {
  int from, to, loop;
};

constexpr LoopRange kEightLoops[] = {{23, 67, 4},    {68, 112, 2},  {113, 157, 5}, {158, 202, 1},
                                     {203, 247, 7}, {248, 292, 3}, {293, 337, 6}};
constexpr LoopRange kFourLoops[] = {{46, 135, 2}, {136, 225, 1}, {226, 315, 3}};
constexpr LoopRange kTwoLoops[] = {{91, 270, 1}};

template <size_t N>
int FindLoop(const LoopRange (&table)[N], int degrees) {
  for (const LoopRange& range : table)
    if (degrees >= range.from && degrees <= range.to) return range.loop;
  return 0;
}

}  // namespace

int CSprite::LoopForDirection(int degrees, int loopCount) {
  switch (loopCount) {
    case 8: return FindLoop(kEightLoops, degrees);
    case 4: return FindLoop(kFourLoops, degrees);
    case 2: return FindLoop(kTwoLoops, degrees);
    default: return 0;
  }
}

bool CSprite::BuildPath(int tx, int ty, CGame& game) {
  m_Path.clear();
  m_SegmentStart = {GetX(), GetY()};
  m_Waypoint = {tx, ty};
  if (m_Step <= 0) return false;
  const int64_t dx = int64_t{tx} - GetX(), dy = int64_t{ty} - GetY();
  const int64_t length = std::llabs(dx) + std::llabs(dy);
  if ((length + m_Step - 1) / m_Step > kMaxStraightPathPoints) return false;
  m_Path.reserve(static_cast<size_t>((length + m_Step - 1) / m_Step));
  // The goal first, the point nearest the start last.
  for (int64_t k = length; k > 0; k -= m_Step) {
    int x = ClampToInt(__int128{k} * dx / length + GetX());
    int y = ClampToInt(__int128{k} * dy / length + GetY());
    if (m_Placement == PLACEMENT_SCREEN) game.ScreenToBackdrop(x, y);
    m_Path.push_back({x, y});
  }
  return !m_Path.empty();
}

SWalkPoint CSprite::NextWaypoint(CGame& game) const {
  SWalkPoint point = m_Path.back();
  if (m_Placement == PLACEMENT_SCREEN) game.BackdropToScreen(point.x, point.y);
  return point;
}

void CSprite::Step(uint32_t tick, CGame& game) {
  if (CSprite* parent = GetParentSprite()) SetDepth(parent->GetDepthValue());
  if (tick == m_LastStepTick) return;
  m_LastStepTick = tick;
  if (!m_Active) return;
  // A sprite that cannot walk has no path: a walk it was on ends, without
  // its callback.
  if (m_Step <= 0) m_Path.clear();
  if (m_Path.empty()) {
    UpdateDepth();
    Animate();
    return;
  }

  // Up to step pixels along the path, the pixels of one segment at once: the
  // sprite meets the waypoint after as many pixels as lie between them on
  // the segment's longer axis, and each pixel puts the other axis on the
  // segment's line from the longer one alone, so a run of them lands where
  // its last pixel would. A step of any size costs a few turns a segment.
  int64_t cx = GetX(), cy = GetY();
  m_Waypoint = NextWaypoint(game);
  int64_t pixelsLeft = m_Step;
  while (pixelsLeft > 0) {
    if (cx == m_Waypoint.x && cy == m_Waypoint.y) {
      m_Path.pop_back();
      if (m_Path.empty()) break;
      m_SegmentStart = {static_cast<int32_t>(cx), static_cast<int32_t>(cy)};
      m_Waypoint = NextWaypoint(game);
      if (cx == m_Waypoint.x && cy == m_Waypoint.y) {
        m_Path.pop_back();
        break;
      }
      m_Direction = DirectionOf(m_SegmentStart, m_Waypoint);
    } else if (m_SegmentStart == m_Waypoint) {
      // The sprite was moved off a segment that has no length left: the
      // segment starts again where it stands.
      m_SegmentStart = {static_cast<int32_t>(cx), static_cast<int32_t>(cy)};
      m_Direction = DirectionOf(m_SegmentStart, m_Waypoint);
    }
    // Pixels along the longer axis; the other follows the segment's line.
    // A sprite that stands level with the waypoint on that axis, or past
    // it, never meets it and walks on for the whole step.
    const int64_t sx = m_SegmentStart.x, sy = m_SegmentStart.y;
    const int64_t dx = int64_t{m_Waypoint.x} - sx, dy = int64_t{m_Waypoint.y} - sy;
    const bool alongX = std::llabs(dx) > std::llabs(dy);
    const int64_t sign = (alongX ? m_Waypoint.x > sx : m_Waypoint.y > sy) ? 1 : -1;
    const int64_t toWaypoint = (alongX ? m_Waypoint.x - cx : m_Waypoint.y - cy) * sign;
    const int64_t pixels = toWaypoint > 0 ? std::min(pixelsLeft, toWaypoint) : pixelsLeft;
    pixelsLeft -= pixels;
    if (alongX) {
      cx += pixels * sign;
      cy = static_cast<int64_t>(__int128{cx - sx} * dy / dx + sy);
    } else {
      cy += pixels * sign;
      cx = static_cast<int64_t>(__int128{cy - sy} * dx / dy + sx);
    }
  }

  if (!m_LoopFixed) {
    const int loop = LoopForDirection(m_Direction, GetLoopCount());
    if (loop != GetLoop()) C2DObject::SetLoop(loop);
  }
  const bool arrived = m_Path.empty();
  if (arrived) SetCycling(false);
  SetPosition(ClampToInt(cx), ClampToInt(cy));
  UpdateDepth();
  const uint32_t callback = arrived ? m_WalkCallback : 0;
  // Either call may run a script that destroys this sprite: nothing after
  // them touches it.
  Animate();
  if (callback) ScriptHost_InvokeCallback(callback);
}
