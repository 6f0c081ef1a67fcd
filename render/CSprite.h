// The scene sprite of the scripts: a cel object with a name, a placement
// (its coordinates are screen, backdrop, tile-layer or parent-relative), a
// depth from its screen height or from a priority, flags the scene queries
// read, and walking: it follows a path of waypoints a few pixels a frame,
// turns its loop to face the way it walks and calls a script callback when
// it arrives. CGame creates, lists, steps and destroys sprites.
#pragma once

#include <cstdint>
#include <string>

#include "data/COrderedSet.h"
#include "render/C2DObject.h"
#include "render/CWalkMap.h"

class CGame;
class CScreen;
class CTileLayer;

enum SpritePlacement : uint32_t {
  PLACEMENT_SCREEN = 0,
  PLACEMENT_BACKDROP = 1,
  PLACEMENT_TILE_LAYER = 2,
  PLACEMENT_PARENT = 3,
};

// Priorities with a meaning of their own.
enum : int { PRIORITY_AUTO = -1, PRIORITY_TOPMOST = -2 };

class CSprite : public C2DObject {
 public:
  CSprite() = default;
  // Leaves its parent's sprites, and puts the sprites placed relative to it
  // back on the screen, at their stored coordinates.
  ~CSprite() override;

  bool IsNoncorporeal() override { return m_Noncorporeal; }
  // Draws the current cel at the screen position, with the screen depth.
  void Draw(CScreen* screen) override;
  // Whether the screen point (x, y) lies on the current cel (on one of its
  // visible pixels when pixel perfect); false when hidden, without a cel, or
  // at a scale of 0.
  bool HitTest(int x, int y) override;

  // An empty name is none.
  void SetName(const char* name) { m_Name = name ? name : ""; }
  const char* GetName() const { return m_Name.empty() ? nullptr : m_Name.c_str(); }

  // --- Placement -------------------------------------------------------------
  SpritePlacement GetPlacement() const { return m_Placement; }
  // The sprite this one is placed relative to; null in the other placements.
  CSprite* GetParentSprite() const { return m_Placement == PLACEMENT_PARENT ? m_pParentSprite : nullptr; }
  // The tile layer whose world coordinates the sprite's are; null in the
  // other placements.
  CTileLayer* GetParentLayer() const { return m_Placement == PLACEMENT_TILE_LAYER ? m_pParentLayer : nullptr; }
  // Screen or backdrop coordinates; the placements that need a parent fall
  // back to the screen without one.
  void SetPlacement(SpritePlacement mode);
  // On a tile layer's world coordinates; null places the sprite on the screen.
  void SetLayerPlacement(CTileLayer* layer);
  // Relative to another sprite, which fixes the depth to the parent's; null
  // places the sprite on the screen. Refused (false, nothing changes) when
  // the parent is this sprite or is placed, directly or through others,
  // relative to it: the chain would never end.
  bool SetParentPlacement(CSprite* parent);
  // How many sprites are placed relative to this one.
  size_t GetChildCount() const { return m_Children.Size(); }

  // --- Position and depth ----------------------------------------------------
  void GetScreenXY(int& x, int& y);
  void GetScreenPos(int& x, int& y, float& depth);
  // From the screen height unless the depth is fixed (by a priority or a
  // parent).
  void UpdateDepth();
  // The root parent's: 15 when topmost, else the band number of its depth.
  int GetPriority();
  // -1 automatic (from the screen height), -2 topmost, any other value a
  // fixed depth of 1 - p / 30. A sprite placed relative to a parent keeps
  // the parent's depth.
  void SetPriority(int priority);
  bool IsDepthFixed() const { return m_DepthFixed; }

  // --- Flags -----------------------------------------------------------------
  void SetActive(bool on) { m_Active = on; }
  bool IsActive() const { return m_Active; }
  void SetIgnore(bool on) { m_Ignore = on; }
  bool IsIgnored() const { return m_Ignore; }
  void SetNoncorporeal(bool on) { m_Noncorporeal = on; }
  void SetPixelPerfect(bool on) { m_PixelPerfect = on; }
  bool IsPixelPerfect() const { return m_PixelPerfect; }

  // --- Loop ------------------------------------------------------------------
  // A loop of 0 or more is the script's choice, which walking leaves alone;
  // a negative one hands the loop back to the walking direction.
  void SetLoop(int loop);
  bool IsLoopFixed() const { return m_LoopFixed; }
  // The loop that faces a direction (degrees, 0 right, 90 down) in a view
  // of that many loops (8, 4 or 2; any other count has loop 0 only).
  static int LoopForDirection(int degrees, int loopCount);

  // --- Walking ---------------------------------------------------------------
  // Pixels walked per frame; 0 or less means the sprite cannot walk: it
  // gets no path, and one it had is dropped at its next step.
  void SetStep(int step) { m_Step = step; }
  int GetStep() const { return m_Step; }
  bool IsWalking() const { return !m_Path.empty(); }
  // Goal first, the next waypoint last; in backdrop coordinates for a
  // screen-placed sprite, in its own coordinates for the others.
  WalkPath& GetPath() { return m_Path; }
  SWalkPoint GetSegmentStart() const { return m_SegmentStart; }
  SWalkPoint GetWaypoint() const { return m_Waypoint; }
  int GetDirection() const { return m_Direction; }
  void SetWalkCallback(uint32_t handle) { m_WalkCallback = handle; }
  uint32_t GetWalkCallback() const { return m_WalkCallback; }
  // The sprite's walk constraint: an operator code (0-6) and a value.
  void SetWalkConstraint(int op, int value) { m_WalkOp = op, m_WalkValue = value; }
  void SetWalkOperator(int op) { m_WalkOp = op; }
  void SetWalkValue(int value) { m_WalkValue = value; }
  int GetWalkOperator() const { return m_WalkOp; }
  int GetWalkValue() const { return m_WalkValue; }

  // A straight walk to (tx, ty) in the sprite's own coordinates, a point
  // every step pixels; false (no path) for a walk of length 0 or a step of
  // 0 or less.
  bool BuildPath(int tx, int ty, CGame& game);
  // Ends the walk at once, without the callback.
  void CancelWalking() { m_Path.clear(); }
  // The walk of a path filled from outside starts where the sprite stands.
  void SaveSegmentStart() { m_SegmentStart = {GetX(), GetY()}; }
  // One frame of walking and animation, once per tick. The walk-end
  // callback is the last thing it does: the callback may destroy the sprite.
  void Step(uint32_t tick, CGame& game);
  // Counts the sprite as stepped with this tick: its next Step with the same
  // tick does nothing.
  void MarkStepped(uint32_t tick) { m_LastStepTick = tick; }

 private:
  // The next waypoint in the sprite's own coordinates.
  SWalkPoint NextWaypoint(CGame& game) const;
  // Out of the parent sprite's or the tile layer's sprites, with no parent.
  void LeaveParent();

  std::string m_Name;
  bool m_LoopFixed = false;
  bool m_DepthFixed = false;
  bool m_Active = true;
  bool m_Ignore = false;
  bool m_Noncorporeal = false;
  bool m_PixelPerfect = false;
  int m_Step = 4;
  WalkPath m_Path;
  SWalkPoint m_SegmentStart = {0, 0};
  SWalkPoint m_Waypoint = {0, 0};
  int m_Direction = 0;
  uint32_t m_WalkCallback = 0;
  SpritePlacement m_Placement = PLACEMENT_SCREEN;
  CSprite* m_pParentSprite = nullptr;
  CTileLayer* m_pParentLayer = nullptr;
  int m_WalkOp = 5;  // "!="
  int m_WalkValue = 0;
  uint32_t m_LastStepTick = 0;
  // The sprites placed relative to this one, which stay on the screen when
  // it goes.
  COrderedSet<CSprite> m_Children;
};
