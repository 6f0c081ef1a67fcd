// A push button that shows a picture instead of its caption: one animated
// cel for each button state (normal, disabled, over, down), tinted by an
// opacity, scaled into a fit box when the label's maximum size gives one,
// and placed by the element's alignment. It keeps the label's text, but
// never draws it.
#pragma once

#include <cstdint>

#include "gui/CGUIButton.h"
#include "gui/GUICelSource.h"

class CView;

class CGraphicButton : public CGUIButton {
 public:
  static constexpr int kStateCount = 4;

  // No frame and a transparent background, whatever the parent's style.
  explicit CGraphicButton(CGUIElement* parent);
  ~CGraphicButton() override;

  void Draw(CScreen* screen) override;
  // Every state's animating picture steps on, not only the one shown.
  void Animate() override;

  // State indices outside 0..3 are ignored (none for the name). The normal
  // view goes to every state and the over view to the down state too; each
  // state then shows loop 0 animating.
  void SetView(int state, CView* view);
  // A loop the view lacks selects loop 0; the loop then animates from cel 0.
  void SetLoop(int state, int loop);
  // A cel at or beyond the loop's count becomes 0; a negative one animates.
  void SetCel(int state, int cel);
  const char* GetViewName(int state) const;
  const SGUICelSource& GetSource(int state) const { return m_States[state]; }

  int GetOpacity() const { return static_cast<int>(m_Tint >> 24); }
  // The tint's alpha, and the draw colour of that alpha with its channels
  // scaled by it: (255 x opacity) >> 8.
  void SetOpacity(int opacity);
  uint32_t GetDrawColour() const { return m_DrawColour; }

  // The fit box is the label's maximum size. Without one (both negative)
  // the client size becomes the current state's cel; with one, nothing.
  using CTextLabel::AutoSize;
  void AutoSize();

 private:
  static bool IsState(int state) { return state >= 0 && state < kStateCount; }

  SGUICelSource m_States[kStateCount];
  uint32_t m_Tint = 0xFFFFFFFFu;
  uint32_t m_DrawColour = 0xFFFFFFFFu;
};
