// The message box: a window around a wrapping label of its own, centred on
// the game screen while the label sizes itself.
#include "gui/CTextBox.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/CGame.h"
#include "gui/CTextLabel.h"

namespace {

constexpr int kSideRoom = 80;  // the game width a new box leaves free beside its text

int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }
int GameWidth() { return g_pGame ? g_pGame->GetWidth() : 0; }
int GameHeight() { return g_pGame ? g_pGame->GetHeight() : 0; }

}  // namespace

CTextBox::CTextBox(CGUIElement* parent) : CGUIWindow(parent), m_pLabel(new CTextLabel(this)) {
  m_pLabel->noncorporeal = true;  // a click on the text is a click on the box
  m_pLabel->SetWrap(true);
  SetMaxTextSize(Saturate(int64_t(GameWidth()) - kSideRoom), GameHeight());
}

// The label goes with the other children.
CTextBox::~CTextBox() { m_pLabel = nullptr; }

void CTextBox::SetMaxTextSize(int width, int height) {
  m_pLabel->AutoSize(Saturate(int64_t(width) - GetHorizontalInsets()), Saturate(int64_t(height) - GetVerticalInsets()));
  Recentre();
}

void CTextBox::Recentre() {
  if (!m_pLabel || m_pLabel->GetMaxWidth() < 0) return;
  SetClientSize(m_pLabel->GetOuterWidth(), m_pLabel->GetOuterHeight());
  const int64_t width = GetOuterWidth(), height = GetOuterHeight();
  top = Saturate((int64_t(GameHeight()) >> 1) - (height >> 1));
  left = Saturate((int64_t(GameWidth()) >> 1) - (width >> 1));
  right = Saturate(left + width - 1);
  bottom = Saturate(top + height - 1);
}

void CTextBox::Resize(int width, int height) {
  right = Saturate(int64_t(left) + std::max(width, minWidth) - 1);
  bottom = Saturate(int64_t(top) + std::max(height, minHeight) - 1);
  m_pLabel->Resize(GetClientWidth(), GetClientHeight());
}

const char* CTextBox::GetText() { return m_pLabel ? m_pLabel->GetText() : nullptr; }

void CTextBox::SetText(const char* text) {
  if (!m_pLabel) return;
  m_pLabel->SetText(text);
  Recentre();
}

void CTextBox::SetFont(CFont* font) {
  // The title falls back to the box's own font.
  CGUIElement::SetFont(font);
  if (!m_pLabel) return;
  m_pLabel->SetFont(font);
  Recentre();
}

void CTextBox::SetTextColour(uint32_t colour) {
  textColour = colour;
  if (m_pLabel) m_pLabel->CGUIElement::SetTextColour(colour);
}

void CTextBox::SetTextEffect(int effect, uint32_t colour) {
  CGUIElement::SetTextEffect(effect, colour);
  if (m_pLabel) m_pLabel->CGUIElement::SetTextEffect(effect, colour);
}

void CTextBox::SetAlignment(int value) {
  alignment = value;
  if (m_pLabel) m_pLabel->CGUIElement::SetAlignment(value);
}
