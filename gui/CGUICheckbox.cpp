// Check boxes: the caption and mark labels, what is handed on to the
// caption, the styles, the checked state and its events, and the pictures
// of the frame and the check mark.
#include "gui/CGUICheckbox.h"

#include "core/CGame.h"
#include "gui/CTextLabel.h"
#include "gui/GUIStyle.h"

namespace {

const char* MarkText(bool checked) { return checked ? "[X]" : "[ ]"; }

}  // namespace

CGUICheckbox::CGUICheckbox(CGUIElement* parent) : CGUIElement(parent), m_pCaption(new CTextLabel(this)) {
  // Clicks on the caption reach the check box.
  m_pCaption->noncorporeal = true;
  m_pCaption->SetWrap(false);
  if (parent) CGUICheckbox::SetStyle(parent->style);
}

CGUICheckbox::~CGUICheckbox() = default;

void CGUICheckbox::SetAlignment(int value) {
  alignment = value;
  m_pCaption->SetAlignment(value);
}

void CGUICheckbox::SetFont(CFont* font) {
  CGUIElement::SetFont(font);
  m_pCaption->SetFont(font);
  UpdateBox();
  UpdateSize();
}

const char* CGUICheckbox::GetText() { return m_pCaption->GetText(); }

void CGUICheckbox::SetText(const char* text) {
  m_pCaption->SetText(text);
  UpdateSize();
}

void CGUICheckbox::SetTextColour(uint32_t colour) {
  textColour = colour;
  m_pCaption->SetTextColour(colour);
}

void CGUICheckbox::SetTextEffect(int effect, uint32_t colour) {
  CGUIElement::SetTextEffect(effect, colour);
  m_pCaption->SetTextEffect(effect, colour);
}

void CGUICheckbox::SetStyle(int value) {
  style = value;
  if (CTextLabel* mark = m_pMark) {
    m_pMark = nullptr;
    if (g_pGame)
      g_pGame->DestroyGUIElement(mark);
    else
      delete mark;
  }
  if (value >= STYLE_3D_SHADOW && value <= STYLE_INSET) {
    backgroundColour = 0x009C9C9Cu;
    borderColour = 0xFF9C9C9Cu;
  } else if (value == STYLE_CLASSIC) {
    m_pMark = new CTextLabel(this);
    // The box is the check box's to hover and click, as the caption is.
    m_pMark->noncorporeal = true;
    m_pMark->SetAlignment(1);
    m_pMark->SetText(MarkText(m_Checked));
    const int width = m_pMark->GetOuterWidth(), height = m_pMark->GetOuterHeight();
    m_pMark->left = m_pMark->top = 0;
    m_pMark->right = width - 1;
    m_pMark->bottom = height - 1;
    UpdateBox();
  }
}

void CGUICheckbox::OnMouseEnter() { CallScriptMethod("onEnter", {}); }
void CGUICheckbox::OnMouseLeave() { CallScriptMethod("onLeave", {}); }

bool CGUICheckbox::OnLButtonUp(int, int) {
  if (disabled) return false;
  SetChecked(!m_Checked);
  // Nothing of the check box is read after the handler, which may destroy it.
  CallScriptMethod("onChange", {});
  return true;
}

void CGUICheckbox::Animate() {
  m_Frame.Advance();
  m_Checkmark.Advance();
}

void CGUICheckbox::SetChecked(bool checked) {
  m_Checked = checked;
  if (m_pMark) m_pMark->SetText(MarkText(checked));
}

void CGUICheckbox::SetFrameView(CView* view) {
  m_Frame.SetView(view);
  SetFrameLoop(0);
}

void CGUICheckbox::SetCheckmarkView(CView* view) {
  m_Checkmark.SetView(view);
  SetCheckmarkLoop(0);
}

void CGUICheckbox::SetFrameLoop(int loop) {
  m_Frame.SelectLoop(loop);
  SetFrameCel(-1);
}

void CGUICheckbox::SetCheckmarkLoop(int loop) {
  m_Checkmark.SelectLoop(loop);
  SetCheckmarkCel(-1);
}

void CGUICheckbox::SetFrameCel(int cel) { SetCel(m_Frame, cel); }
void CGUICheckbox::SetCheckmarkCel(int cel) { SetCel(m_Checkmark, cel); }

void CGUICheckbox::SetCel(SGUICelSource& source, int cel) {
  if (!source.view || cel < 0)
    cel = -1;
  else if (source.GetLoop() && cel >= source.GetCelCount())
    cel = 0;
  source.celSetting = cel;
  source.currentCel = cel < 0 ? 0 : cel;
}
