// The base of everything the screen's rendering queue and GUI list hold:
// sprites, drawing elements and GUI elements. The screen composes a frame
// from what it answers: its depth, its kind (noncorporeal, topmost) and its
// own drawing.
#pragma once

class CScreen;

class CSpriteBase {
 public:
  bool visible = true;
  // The visibility changed since the game last synchronised the screen's
  // queues with its element lists; CGame::SyncRenderLists clears it.
  bool changed = true;

  virtual ~CSpriteBase() = default;
  // 1.0 far .. 0.5 near; topmost objects answer -1.0, GUI elements 0.0.
  virtual float GetDepth() = 0;
  virtual void Draw(CScreen* screen) = 0;
  // Drawn between the corporeal objects by depth, without depth testing.
  virtual bool IsNoncorporeal() { return true; }
  // Drawn after everything else, once the depth buffer has been cleared.
  virtual bool IsTopmost() { return false; }
  virtual bool IsVisible() { return visible; }

 protected:
  CSpriteBase() = default;
  CSpriteBase(const CSpriteBase&) = delete;
  CSpriteBase& operator=(const CSpriteBase&) = delete;
};
