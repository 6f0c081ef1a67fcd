// A text in the element's bitmap font. A label can size itself: given a
// maximum width and height (AutoSize) it word-wraps its text into that box,
// cuts the lines that do not fit and takes the text's size as its client
// size. It draws its text on one line clipped to its client area, or, with
// wrapping on, breaks lines at line feeds and at the client area's right
// edge; with the text effects and the line alignment of the element. Base of
// the buttons and the text of the message box.
#pragma once

#include <memory>
#include <string>

#include "gui/CGUIElement.h"

class CTextLabel : public CGUIElement {
 public:
  // A child takes over its parent's text colour and text effect, and the
  // STYLE_OS value (stored only) when the parent has it. No layout is made.
  explicit CTextLabel(CGUIElement* parent);
  ~CTextLabel() override;

  void Draw(CScreen* screen) override;
  // Both lay the text out again.
  void SetFont(CFont* font) override;
  void SetText(const char* text) override;

  // Stores the box the label sizes itself into (automatic sizing is on
  // while both are 0 or more) and lays the text out.
  void AutoSize(int maxWidth, int maxHeight);
  // Stores the box alone, without laying the text out (a graphic button's
  // fit box).
  void SetMaxSize(int maxWidth, int maxHeight) {
    m_MaxWidth = maxWidth;
    m_MaxHeight = maxHeight;
  }
  // Turns automatic sizing off and sets a fixed outer size (at least the
  // minimum size). The laid-out text stays.
  void Resize(int width, int height);
  // A change drops the laid-out text (the plain text is drawn until the next
  // layout) and the measured size.
  void SetWrap(bool on);
  bool GetWrap() const { return m_Wrap; }

  bool IsAutoSizing() const { return m_MaxWidth >= 0 && m_MaxHeight >= 0; }
  int GetMaxWidth() const { return m_MaxWidth; }
  int GetMaxHeight() const { return m_MaxHeight; }
  // The text as the last layout left it (line feeds inserted, possibly cut
  // short); null when there is none and the plain text is drawn.
  const char* GetLaidOutText() const { return m_HasLaidOut ? m_LaidOut.c_str() : nullptr; }
  // The text's size from the last layout or the last wrapping draw; -1 when
  // there is none.
  int GetMeasuredWidth() const { return m_MeasuredWidth; }
  int GetMeasuredHeight() const { return m_MeasuredHeight; }

  // Shows a text at (x, y) in a font (none: the label's own), sized to it: a
  // new text or a new font is measured and the outer rectangle becomes
  // (x, y)-(x + width, y + height); the same text again keeps the label's
  // size, so a label drawn each frame does not grow.
  void PlaceText(int x, int y, const char* text, CFont* font);

  // Where the text starts inside the client area (a pressed button moves it).
  int textOffsetX = 0;
  int textOffsetY = 0;

 protected:
  // Copies the text for drawing and, while the label sizes itself, wraps
  // and cuts it into the box and takes its size.
  void Layout();

 private:
  int m_MaxWidth = -1;
  int m_MaxHeight = -1;
  bool m_Wrap = false;
  bool m_HasLaidOut = false;
  std::string m_LaidOut;
  int m_MeasuredWidth = -1;
  int m_MeasuredHeight = -1;
};
