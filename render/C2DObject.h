// A drawable that shows one cel of a view: an anchor position, a depth, a
// tint with its opacity, a scale or a forced display size, the cel's
// alignment to the anchor, and a cel animation with a speed, a mode and a
// script callback for the end of a played-once animation. The scene's
// sprites and the cursor are such objects.
#pragma once

#include <cstdint>

#include "render/CSpriteBase.h"

class CView;
struct SCel;
struct SLoop;

// Animation modes: a direction bit and a repeat bit, or random.
enum : int {
  ANIM_FORWARD = 1,
  ANIM_BACKWARD = 2,
  ANIM_REPEAT = 4,
  ANIM_ONCE = 8,
  ANIM_RANDOM = 15,
  ANIM_FORWARD_REPEAT = ANIM_FORWARD | ANIM_REPEAT,    // 5
  ANIM_BACKWARD_REPEAT = ANIM_BACKWARD | ANIM_REPEAT,  // 6
  ANIM_FORWARD_ONCE = ANIM_FORWARD | ANIM_ONCE,        // 9
  ANIM_BACKWARD_ONCE = ANIM_BACKWARD | ANIM_ONCE,      // 10
};

class C2DObject : public CSpriteBase {
 public:
  C2DObject() = default;
  // Drops the view reference.
  ~C2DObject() override;

  // -1.0 when topmost, else the stored depth.
  float GetDepth() override;
  void Draw(CScreen* screen) override;
  bool IsTopmost() override { return m_Topmost; }
  // Whether the cel pixel under (px, py) lies inside the current cel's
  // rectangle; the forced size is not taken into account.
  virtual bool HitTest(int px, int py);
  // One animation tick.
  virtual void Animate();

  // Draws the current cel anchored at (x, y) with depth z.
  void DrawAt(CScreen* screen, int x, int y, float z);

  void SetX(int x) { m_X = x; }
  void SetY(int y) { m_Y = y; }
  void SetPosition(int x, int y) { m_X = x, m_Y = y; }
  int GetX() const { return m_X; }
  int GetY() const { return m_Y; }
  void SetDepth(float depth) { m_Depth = depth; }
  float GetDepthValue() const { return m_Depth; }
  void SetTopmost(bool on) { m_Topmost = on; }

  // Scales within 0.0001 of 1 (and NaN) leave the object unscaled.
  void SetScale(float scale);
  float GetScale() const { return m_Scaled ? m_Scale : 1.0f; }
  void ForceDisplaySize(int width, int height);
  void ClearForcedSize() { m_Forced = false; }
  bool IsSizeForced() const { return m_Forced; }
  int GetForcedWidth() const { return m_ForcedWidth; }
  int GetForcedHeight() const { return m_ForcedHeight; }

  // The tint is opaque as the caller sees it; its alpha byte is the opacity.
  uint32_t GetTint() const { return m_Tint | 0xFF000000u; }
  void SetTint(uint32_t colour);
  int GetOpacity() const { return static_cast<int>(m_Tint >> 24); }
  void SetOpacity(int opacity);
  // The colour the cel is drawn with: the tint premultiplied by the opacity.
  uint32_t GetPremultipliedTint() const { return m_PremultipliedTint; }

  void SetXAlignment(int align) { m_XAlign = align; }
  void SetYAlignment(int align) { m_YAlign = align; }
  int GetXAlignment() const { return m_XAlign; }
  int GetYAlignment() const { return m_YAlign; }

  // Takes a reference on the new view, drops the old one and selects loop 0.
  void SetView(CView* view);
  CView* GetView() const { return m_pView; }
  const char* GetViewName() const;
  // A new loop wraps into range, starts at cel 0 and runs forward repeating.
  void SetLoop(int loop);
  int GetLoop() const { return m_Loop; }
  // A new cel wraps into the loop's range and restarts the delay.
  void SetCel(int cel);
  int GetCel() const { return m_Cel; }
  int GetLoopCount() const;
  int GetCelCount() const;
  // The current cel's size and drawing offset; 0 without a view.
  int GetCelWidth() const;
  int GetCelHeight() const;
  int GetCelXShift() const;
  int GetCelYShift() const;

  void SetCycling(bool on) { m_Cycling = on; }
  bool IsCycling() const { return m_Cycling; }
  void SetDelay(int delay) { m_Delay = m_DelayCounter = delay; }
  int GetDelay() const { return m_Delay; }
  // False (nothing changed) for a mode without a direction or a repeat bit.
  bool SetAnimationMode(int mode);
  int GetAnimationMode() const { return m_AnimationMode; }
  // Back to the first cel (forward) or the last (backward), running.
  void ResetAnimation();
  bool IsFinished() const { return m_Finished; }
  // A script callback handle invoked once when a played-once animation ends; 0 for none.
  void SetFinishCallback(uint32_t handle) { m_FinishCallback = handle; }
  uint32_t GetFinishCallback() const { return m_FinishCallback; }

 protected:
  // The current loop and cel, null without a view or when it has none.
  SLoop* CurrentLoop() const;
  SCel* CurrentCel() const;

 private:
  int m_X = 0;
  int m_Y = 0;
  float m_Depth = 0.0f;
  uint32_t m_Tint = 0xFFFFFFFFu;
  uint32_t m_PremultipliedTint = 0xFFFFFFFFu;
  float m_Scale = 1.0f;
  bool m_Scaled = false;
  int m_ForcedWidth = 0;
  int m_ForcedHeight = 0;
  bool m_Forced = false;
  int m_XAlign = 1;
  int m_YAlign = 2;
  CView* m_pView = nullptr;
  int m_Loop = 0;
  int m_Cel = 0;
  bool m_Topmost = false;
  bool m_Cycling = false;
  int m_Delay = 0;
  int m_AnimationMode = ANIM_FORWARD_REPEAT;
  int m_DelayCounter = 0;
  bool m_Finished = false;
  bool m_FinishPending = false;
  uint32_t m_FinishCallback = 0;
};
