// A check box: a box showing the checked state and a caption to its right.
// The caption is a child label the check box owns; text, font, alignment,
// text colour and text effect given to the check box go to it. The box is
// drawn by the style, or from two animated cels once both a frame view and
// a check-mark view are given; under STYLE_CLASSIC a second child label
// shows "[X]" or "[ ]". A left-button release toggles the state and tells
// the script ("onChange").
#pragma once

#include <cstdint>

#include "gui/CGUIElement.h"
#include "gui/GUICelSource.h"

class CTextLabel;
class CView;

class CGUICheckbox : public CGUIElement {
 public:
  // A parent's style, whatever it is, becomes the check box's.
  explicit CGUICheckbox(CGUIElement* parent);
  ~CGUICheckbox() override;

  void Draw(CScreen* screen) override;
  void SetAlignment(int alignment) override;
  // The font of the box and the caption; the box is sized again.
  void SetFont(CFont* font) override;
  // The caption's text.
  const char* GetText() override;
  void SetText(const char* text) override;
  void SetTextColour(uint32_t colour) override;
  void SetTextEffect(int effect, uint32_t colour) override;
  // Stores the style without the element's borders and padding; styles 1 to
  // 5 take a transparent grey background and an opaque grey border, and
  // STYLE_CLASSIC makes the mark label.
  void SetStyle(int style) override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  // Toggles (the check box keeps no pressed state) and fires "onChange"; a
  // disabled check box leaves the release to its parent.
  bool OnLButtonUp(int x, int y) override;
  // Both pictures step on, checked or not.
  void Animate() override;

  bool IsChecked() const { return m_Checked; }
  // Fires nothing.
  void SetChecked(bool checked);

  void SetFrameView(CView* view);
  void SetCheckmarkView(CView* view);
  // A loop the view lacks selects loop 0; the loop then animates from cel 0.
  void SetFrameLoop(int loop);
  void SetCheckmarkLoop(int loop);
  // A cel at or beyond the loop's count becomes 0; a negative one, or any
  // without a view, animates (-1).
  void SetFrameCel(int cel);
  void SetCheckmarkCel(int cel);
  const char* GetFrameViewName() const { return m_Frame.GetViewName(); }
  const char* GetCheckmarkViewName() const { return m_Checkmark.GetViewName(); }
  const SGUICelSource& GetFrame() const { return m_Frame; }
  const SGUICelSource& GetCheckmark() const { return m_Checkmark; }

  // The box from the font: the height of glyph 0 square, or the size of
  // "[X]" under STYLE_CLASSIC; the caption is indented by 4 pixels, or by a
  // space under STYLE_CLASSIC.
  void UpdateBox();
  // While the caption sizes itself: the client size holds the box and the
  // caption side by side.
  void UpdateSize();
  // The caption moves right of the box and sizes itself into what is left
  // of width x height.
  void AutoSize(int maxWidth, int maxHeight);
  // A fixed outer size; the caption gets a fixed size of the client area
  // less the box, where it lies.
  void Resize(int width, int height);

  int GetBoxWidth() const { return m_BoxWidth; }
  int GetBoxHeight() const { return m_BoxHeight; }
  CTextLabel* GetCaption() const { return m_pCaption; }
  // Null unless the style is STYLE_CLASSIC.
  CTextLabel* GetMarkLabel() const { return m_pMark; }

  // The tick of a checked box: vertical strokes in the text colour.
  void DrawCheckMark(CScreen* screen, int x1, int y1, int x2, int y2);

 private:
  void SetCel(SGUICelSource& source, int cel);
  void DrawImageBox(CScreen* screen);
  void DrawStyledBox(CScreen* screen);

  CTextLabel* m_pCaption;          // a child, always there
  CTextLabel* m_pMark = nullptr;   // a child under STYLE_CLASSIC
  SGUICelSource m_Frame;
  SGUICelSource m_Checkmark;
  int m_BoxWidth = 0;
  int m_BoxHeight = 0;
  bool m_Checked = false;
};
