// The message box: a window that shows one block of text in a wrapping label
// of its own and keeps itself centred on the game screen, resized around the
// label whenever the text or the font changes. The window's title (its own
// text) stays apart from the message.
#pragma once

#include "gui/CGUIWindow.h"

class CTextLabel;

class CTextBox : public CGUIWindow {
 public:
  // The label lays the message out within the game's width less 80 and its
  // height.
  explicit CTextBox(CGUIElement* parent);
  ~CTextBox() override;

  // Each goes to the message label (the colour, the effect, the alignment
  // and the font to the box too); the text and the font re-centre the box.
  void SetAlignment(int alignment) override;
  void SetFont(CFont* font) override;
  const char* GetText() override;
  void SetText(const char* text) override;
  void SetTextColour(uint32_t colour) override;
  void SetTextEffect(int effect, uint32_t colour) override;

  // The message is laid out within that size less the box's insets (the
  // title included), then the box is centred around it.
  void SetMaxTextSize(int width, int height);
  // While the label sizes itself: the box's client area becomes the label's
  // size and the box is centred on the game screen.
  void Recentre();
  // A fixed outer size; the label fills the client area and no longer sizes
  // itself, so later texts keep the box where and as large as it is.
  void Resize(int width, int height);

  CTextLabel* GetLabel() const { return m_pLabel; }

 private:
  CTextLabel* m_pLabel;  // a child: destroyed with the others
};
