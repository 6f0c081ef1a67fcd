// The walk planner: where a sprite may stand, the path it walks to a point
// of the backdrop (or, when that point cannot be reached, to the first
// reachable point of the rings around it), and straight moves.
#include <algorithm>
#include <array>
#include <cstdint>

#include "core/CGame.h"
#include "render/CPicture.h"
#include "render/CSprite.h"
#include "render/CWalkMap.h"
#include "script/ScriptHostCalls.h"

namespace {

constexpr int kRings = 100;

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The targets of ring r around (x, y), in the order they are tried; points
// repeat (ring 0 tries the target eight times). A point past the ends of
// the range stays at the end, which lies outside every walk area as the
// point itself does.
std::array<SWalkPoint, 9> RingTargets(int x, int y, int r) {
  const int64_t X = x, Y = y, R = r;
  auto at = [](int64_t px, int64_t py) { return SWalkPoint{ClampToInt(px), ClampToInt(py)}; };
  return {{at(X, Y + 2 * R),
           at(X, Y + 2 * R + 1),
           at(X, Y - R),
           at(X - R, Y),
           at(X + R, Y),
           at(X - R, Y - R),
           at(X + R, Y - R),
           at(X + R, Y + R),
           at(X - R, Y + R)}};
}

}  // namespace

bool CGame::InsideWalkArea(int x, int y) {
  const int width = m_pBackdrop ? GetBackdropWidth() : GetWidth();
  const int height = m_pBackdrop ? GetBackdropHeight() : GetHeight();
  return x >= 0 && y >= 0 && x < width && y < height;
}

void CGame::ApplyWalkConstraint(CSprite* sprite) {
  if (m_pWalkMap) m_pWalkMap->SetConstraint(sprite->GetWalkOperator(), static_cast<uint16_t>(sprite->GetWalkValue()));
}

bool CGame::AllowedAt(CSprite* sprite, int x, int y) {
  if (!sprite || !m_pWalkMap || !InsideWalkArea(x, y)) return false;
  ApplyWalkConstraint(sprite);
  return m_pWalkMap->TestPoint(x, y);
}

bool CGame::TryPlaceAt(CSprite* sprite, int startX, int startY, int targetX, int targetY) {
  // A sprite that cannot walk gets no path.
  if (!sprite || !m_pWalkMap || !InsideWalkArea(targetX, targetY) || sprite->GetStep() <= 0) return false;
  if (!m_pWalkMap->FindPath({startX, startY}, {targetX, targetY}, sprite->GetPath())) return false;
  sprite->SaveSegmentStart();
  sprite->SetCycling(true);
  return true;
}

// Whether the screen position of the sprite has a backdrop point that maps
// back onto it exactly and where it may stand: its own, else the first of
// the points up to two screen pixels right and below it.
bool CGame::FindWalkStart(CSprite* sprite, SWalkPoint& start) {
  int sx, sy;
  sprite->GetScreenXY(sx, sy);
  int bx = sx, by = sy;
  ScreenToBackdrop(bx, by);
  if (AllowedAt(sprite, bx, by)) {
    start = {bx, by};
    return true;
  }
  int ex = sx > INT32_MAX - 2 ? INT32_MAX : sx + 2, ey = sy > INT32_MAX - 2 ? INT32_MAX : sy + 2;
  ScreenToBackdrop(ex, ey);
  // Both axes map on their own: a column that misses the screen x is passed
  // over whole.
  for (int i = bx; i < ex; ++i) {
    int mx = i, my = by;
    BackdropToScreen(mx, my);
    if (mx != sx) continue;
    for (int j = by; j < ey; ++j) {
      int nx = bx, ny = j;
      BackdropToScreen(nx, ny);
      if (ny == sy && AllowedAt(sprite, i, j)) {
        start = {i, j};
        return true;
      }
    }
  }
  return false;
}

bool CGame::WalkTo(CSprite* sprite, int x, int y, uint32_t callback) {
  // A sprite that cannot walk gets no path, wherever it is sent.
  if (!sprite || !m_pWalkMap || sprite->GetStep() <= 0) return false;
  ApplyWalkConstraint(sprite);
  const uint32_t previousCallback = sprite->GetWalkCallback();
  sprite->SetWalkCallback(callback);

  SWalkPoint start;
  if (!FindWalkStart(sprite, start)) {
    sprite->SetWalkCallback(previousCallback);
    return false;
  }
  int tx = x, ty = y;
  if (sprite->GetPlacement() != PLACEMENT_BACKDROP) ScreenToBackdrop(tx, ty);
  if (TryPlaceAt(sprite, start.x, start.y, tx, ty)) return true;

  // The rings around the target, in their order. Most of them fail at once
  // when the target cannot be reached: the walk map remembers the area its
  // last full wave covered without meeting the start.
  for (int r = 0; r < kRings; ++r)
    for (const SWalkPoint& target : RingTargets(tx, ty, r))
      if (TryPlaceAt(sprite, start.x, start.y, target.x, target.y)) return true;
  sprite->SetWalkCallback(previousCallback);
  return false;
}

bool CGame::MoveSprite(CSprite* sprite, int x, int y, uint32_t callback) {
  if (!sprite) return false;
  sprite->SetWalkCallback(callback);
  if (sprite->BuildPath(x, y, *this)) return true;
  // The script call may destroy the sprite: it is the last thing done.
  if (callback) ScriptHost_InvokeCallback(callback);
  return false;
}
