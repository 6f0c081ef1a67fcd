// The container element of the GUI: a frame with an optional title bar (the
// element's text), a client area holding child elements, dragging by the
// title bar, a modal mode that swallows the mouse buttons its script does
// not handle, tool windows that keep their active look, Tab focus cycling
// over its children, and an optional nine-patch background drawn instead of
// the style's frame. Under STYLE_OS it takes the desktop colours and looks
// active or inactive. Base of the message box.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/CGUIElement.h"
#include "gui/NinePatchRect.h"

class NinePatchDrawState;

class CGUIWindow : public CGUIElement {
 public:
  explicit CGUIWindow(CGUIElement* parent);
  ~CGUIWindow() override;

  void Draw(CScreen* screen) override;
  // The title bar lies inside the top inset, above the padding.
  int GetTopInset() override;
  // STYLE_OS takes the desktop colours, a 1-pixel border, padding 4 and
  // makes the window movable; the other styles are the element's, with the
  // padding that suits each.
  void SetStyle(int style) override;
  // Tab and Shift+Tab move the focus among the direct children.
  bool OnKey(int code) override;
  // A movable window with a title is dragged by its title bar; the other
  // pointer events go to the script methods, and a modal window takes
  // whatever they leave.
  bool OnMouseMove(int x, int y) override;
  bool OnLButtonDown(int x, int y) override;
  bool OnLButtonUp(int x, int y) override;
  bool OnMButtonDown(int x, int y) override;
  bool OnMButtonUp(int x, int y) override;
  bool OnRButtonDown(int x, int y) override;
  bool OnRButtonUp(int x, int y) override;
  // A window without a parent is its own top window.
  CGUIElement* GetTopWindow() override;
  bool IsModal() override { return m_Modal; }

  // 0 without a title (text none) or without a font; else the font's glyph
  // height + 3 (an empty title still has a bar).
  int GetTitleHeight();
  // All four paddings as the style wants them: 0 for STYLE_NONE, STYLE_CLASSIC
  // and STYLE_FLAT; 4 for the 3D styles, STYLE_SOLID and STYLE_SOLID_SHADOW; 1
  // for STYLE_RAISED and STYLE_INSET; other values leave them alone.
  void SetPaddingForStyle();
  // The title's own font (one counted reference; none: the element's font).
  void SetTitleFont(CFont* font);
  CFont* GetTitleFont() const { return m_pTitleFont; }
  // The nine-patch drawn as the background, tinted with the background
  // colour (which this sets to opaque white); none draws the frame again.
  // The window does not own it: once it is destroyed the window forgets it.
  void SetBackground(NinePatchRect* ninePatch);
  // Null when there is none or it has been destroyed.
  NinePatchRect* GetBackground() const { return m_Background.Get(); }
  // The client size that reaches the children's largest right and bottom.
  void AutoSize();
  void BringToFront();
  // Remembers the top window and brings this window to the front; while
  // modal, it takes the buttons aimed at other windows.
  void BeginModal();
  // Brings the remembered window back to the front, unless it has been
  // destroyed meanwhile.
  void EndModal();
  bool IsDragging() const { return m_Dragging; }
  void DrawTitleBar(CScreen* screen);

  uint32_t captionColour = 0xFF000000u;      // the title bar's background
  uint32_t captionTextColour = 0xFFFFFFFFu;  // the title and the line under the bar
  bool movable = false;                      // the title bar drags the window
  bool toolWindow = false;                   // keeps the active look unless a modal window is on top

 private:
  // Fires a pointer event's script method; a modal window takes it anyway.
  bool FireOrSwallow(const char* method, int x, int y);
  bool InDragArea(int x, int y);
  // The STYLE_OS colours of the active or inactive look.
  void ApplySystemLook();

  CFont* m_pTitleFont = nullptr;
  NinePatchRectRef m_Background;
  std::unique_ptr<NinePatchDrawState> m_pBackgroundState;
  bool m_Dragging = false;
  int m_DragOffsetX = 0;
  int m_DragOffsetY = 0;
  bool m_Modal = false;
  CGUIElementRef m_PreviousTop;
};
