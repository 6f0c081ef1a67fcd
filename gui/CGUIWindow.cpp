// GUI windows: construction, the title bar's height, styles and their
// padding, the title font, the nine-patch background, automatic sizing, the
// stacking order and the modal mode.
#include "gui/CGUIWindow.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/CGame.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"
#include "gui/NinePatchDrawState.h"
#include "render/CFont.h"

namespace {

constexpr int kTitleBarExtra = 3;  // a pixel above the text, one below it and the line under the bar

int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

void ReleaseFont(CFont* font) {
  if (font && --font->refCount <= 0) {
    font->ReleaseTextures();
    delete font;
  }
}

}  // namespace

CGUIWindow::CGUIWindow(CGUIElement* parent) : CGUIElement(parent) {}

CGUIWindow::~CGUIWindow() {
  m_pBackgroundState.reset();
  ReleaseFont(m_pTitleFont);
  m_pTitleFont = nullptr;
}

int CGUIWindow::GetTitleHeight() {
  CFont* font = m_pTitleFont ? m_pTitleFont : GetFont();
  // The title is the element's own text (a message box's text is its message).
  if (!CGUIElement::GetText() || !font) return 0;
  return font->GetGlyphHeight(0) + kTitleBarExtra;
}

int CGUIWindow::GetTopInset() { return Saturate(int64_t(CGUIElement::GetTopInset()) + GetTitleHeight()); }

CGUIElement* CGUIWindow::GetTopWindow() { return GetParent() ? GetParent()->GetTopWindow() : this; }

void CGUIWindow::SetStyle(int value) {
  if (value != STYLE_OS) {
    CGUIElement::SetStyle(value);
    SetPaddingForStyle();
    return;
  }
  style = STYLE_OS;
  backgroundColour = borderColour = GUI_SysColour(GUI_SYSCOL_BTNFACE);
  SetTextColour(GUI_SysColour(GUI_SYSCOL_BTNTEXT));
  captionColour = GUI_SysColour(GUI_SYSCOL_ACTIVECAPTION);
  captionTextColour = GUI_SysColour(GUI_SYSCOL_CAPTIONTEXT);
  borderTop = borderRight = borderBottom = borderLeft = 1;
  paddingTop = paddingRight = paddingBottom = paddingLeft = 4;
  movable = true;
}

void CGUIWindow::SetPaddingForStyle() {
  int padding;
  switch (style) {
    case STYLE_NONE:
    case STYLE_CLASSIC:
    case STYLE_FLAT: padding = 0; break;
    case STYLE_3D_SHADOW:
    case STYLE_3D_RAISED:
    case STYLE_3D_INSET:
    case STYLE_SOLID:
    case STYLE_SOLID_SHADOW: padding = 4; break;
    case STYLE_RAISED:
    case STYLE_INSET: padding = 1; break;
    default: return;
  }
  paddingTop = paddingRight = paddingBottom = paddingLeft = padding;
}

void CGUIWindow::SetTitleFont(CFont* font) {
  // As the element's font: a font without glyphs is refused, and the new
  // reference is taken before the old one goes.
  CFont* kept = font && font->GetGlyphCount() > 0 ? font : nullptr;
  if (kept) ++kept->refCount;
  ReleaseFont(m_pTitleFont);
  m_pTitleFont = kept;
}

void CGUIWindow::SetBackground(NinePatchRect* ninePatch) {
  m_pBackgroundState.reset();
  m_Background = NinePatchRectRef(ninePatch);
  if (!ninePatch) return;
  m_pBackgroundState = std::make_unique<NinePatchDrawState>(ninePatch);
  // The nine-patch is drawn tinted with the background colour.
  backgroundColour = 0xFFFFFFFFu;
}

void CGUIWindow::AutoSize() {
  int64_t largestRight = 0, largestBottom = 0;
  for (CGUIElement* child : GetChildren()) {
    largestRight = std::max<int64_t>(largestRight, child->right);
    largestBottom = std::max<int64_t>(largestBottom, child->bottom);
  }
  SetClientSize(Saturate(largestRight + 1), Saturate(largestBottom + 1));
}

void CGUIWindow::BringToFront() {
  // Only top-level windows have a place in the stacking order: a child
  // window is never put into it.
  if (g_pGame && !GetParent()) g_pGame->BringToFront(this);
}

void CGUIWindow::BeginModal() {
  m_PreviousTop = CGUIElementRef(g_pGame ? g_pGame->GetTopWindow() : nullptr);
  m_Modal = true;
  BringToFront();
}

void CGUIWindow::EndModal() {
  m_Modal = false;
  // The window that was on top may have been destroyed meanwhile.
  if (CGUIElement* previous = m_PreviousTop.Get()) {
    if (g_pGame) g_pGame->BringToFront(previous);
  }
  m_PreviousTop = CGUIElementRef();
}
