// Graphic buttons: the pictures of the four states, their loops, cels and
// animation, the opacity, and the size taken from the shown cel.
#include "gui/CGraphicButton.h"

#include "gui/GUIStyle.h"
#include "render/SCel.h"

// Overrides whatever style and background colour the button's base set up.
CGraphicButton::CGraphicButton(CGUIElement* parent) : CGUIButton(parent) {
  style = STYLE_NONE;
  backgroundColour = 0x00000000u;
}

CGraphicButton::~CGraphicButton() = default;

void CGraphicButton::SetView(int s, CView* view) {
  if (!IsState(s)) return;
  // Loop 0 and an animating cel come from SetLoop for each state that gets the view.
  m_States[s].SetView(view);
  SetLoop(s, 0);
  // The normal view fills every state and the over view the down state, so a button given one view
  // shows it in all states.
  if (s == STATE_NORMAL) {
    for (int other : {STATE_DISABLED, STATE_HOVER, STATE_PRESSED}) {
      m_States[other].SetView(view);
      SetLoop(other, 0);
    }
  } else if (s == STATE_HOVER) {
    m_States[STATE_PRESSED].SetView(view);
    SetLoop(STATE_PRESSED, 0);
  }
}

void CGraphicButton::SetLoop(int s, int loop) {
  if (!IsState(s)) return;
  m_States[s].SelectLoop(loop);
  // A cel setting of -1 makes the new loop animate from cel 0.
  SetCel(s, -1);
}

void CGraphicButton::SetCel(int s, int cel) {
  if (!IsState(s)) return;
  SGUICelSource& source = m_States[s];
  // Only with a loop are cels checked against its count; a setting of -1 is kept while the shown
  // cel starts at 0.
  if (cel >= 0 && source.GetLoop() && cel >= source.GetCelCount()) cel = 0;
  source.celSetting = cel;
  source.currentCel = cel < 0 ? 0 : cel;
}

const char* CGraphicButton::GetViewName(int s) const { return IsState(s) ? m_States[s].GetViewName() : nullptr; }

void CGraphicButton::SetOpacity(int opacity) {
  // Only the low 8 bits count: opacity 128 on a white tint gives channels of 255 x 128 >> 8 = 127
  // and a draw colour of 0x807F7F7F.
  const uint32_t a = static_cast<uint32_t>(opacity) & 0xFFu;
  m_Tint = (m_Tint & 0x00FFFFFFu) | a << 24;
  uint32_t colour = a << 24;
  for (int shift : {0, 8, 16}) colour |= ((m_Tint >> shift & 0xFFu) * a >> 8) << shift;
  m_DrawColour = colour;
}

void CGraphicButton::AutoSize() {
  // Sizes only when both maximums are negative and the state is valid; a missing cel leaves the
  // size alone.
  if (GetMaxWidth() >= 0 || GetMaxHeight() >= 0 || !IsState(state)) return;
  if (const SCel* cel = m_States[state].GetCurrentCel()) SetClientSize(cel->width, cel->height);
}

void CGraphicButton::Animate() {
  for (SGUICelSource& source : m_States) source.Advance();
}
