// GUI elements: construction, destruction with the subtree, and the settings
// every element has.
#include "gui/CGUIElement.h"

#include <cstring>

#include "core/CGame.h"
#include "gui/GUIStyle.h"
#include "render/CFont.h"
#include "script/ScriptHost.h"

namespace {

constexpr int kTopmostPriority = -2;
constexpr int kTopmostBand = 16;
constexpr int kNearestBand = 15;

void ReleaseFont(CFont* font) {
  if (font && --font->refCount <= 0) {
    font->ReleaseTextures();
    delete font;
  }
}

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | alpha << 24; }

}  // namespace

CGUIElement::CGUIElement(CGUIElement* parent) : m_pParent(parent), m_Life(std::make_shared<const char>(0)) {
  CFont* font = nullptr;
  if (parent) {
    parent->m_Children.Append(this);
    font = parent->GetFont();
  } else if (g_pGame) {
    font = g_pGame->GetDefaultFont();
  }
  CGUIElement::SetFont(font);
}

CGUIElement::~CGUIElement() {
  // Weak references see the element as gone from here on.
  m_Life.reset();
  if (m_pParent) m_pParent->m_Children.Remove(this);
  // Each child is forgotten by the game (focus, hover, capture) before it
  // goes; without its parent link it leaves this list alone meanwhile.
  m_Children.ForEach([](CGUIElement* child) {
    child->m_pParent = nullptr;
    if (g_pGame)
      g_pGame->DestroyGUIElement(child);
    else
      delete child;
  });
  m_Children.Clear();
  if (m_pBindingKey) {
    void* key = m_pBindingKey;
    m_pBindingKey = nullptr;
    ScriptHost_UnbindScriptObject(key, "gui@");
  }
  m_Text.reset();
  ReleaseFont(m_pFont);
  m_pFont = nullptr;
}

float CGUIElement::GetDepth() { return 0.0f; }
bool CGUIElement::IsNoncorporeal() { return noncorporeal; }
bool CGUIElement::IsTopmost() { return topmost; }

bool CGUIElement::IsVisible() {
  if (!visible) return false;
  return m_pParent ? m_pParent->IsVisible() : true;
}

void CGUIElement::SetAlignment(int value) { alignment = value; }
CFont* CGUIElement::GetFont() { return m_pFont; }

void CGUIElement::SetFont(CFont* font) {
  // The new reference is taken before the old one goes, so setting the
  // font the element already has never deletes it on the way.
  // A font whose first loop is empty has no glyphs to measure or draw.
  CFont* kept = font && font->GetGlyphCount() > 0 ? font : nullptr;
  if (kept) ++kept->refCount;
  ReleaseFont(m_pFont);
  m_pFont = kept;
}

void CGUIElement::SetTopmost(bool on) { topmost = on; }
int CGUIElement::GetPriority() { return topmost ? kTopmostBand : kNearestBand; }
void CGUIElement::SetPriority(int priority) { SetTopmost(priority == kTopmostPriority); }
const char* CGUIElement::GetText() { return m_Text.get(); }

void CGUIElement::SetText(const char* text) {
  m_Text.reset();
  if (!text) return;
  const size_t size = std::strlen(text) + 1;
  m_Text = std::make_unique<char[]>(size);
  std::memcpy(m_Text.get(), text, size);
}

void CGUIElement::GetTextColour(uint32_t& colour) { colour = textColour; }
void CGUIElement::SetTextColour(uint32_t colour) { textColour = colour; }

void CGUIElement::SetTextEffect(int effect, uint32_t colour) {
  textEffect = effect;
  effectColour = WithAlpha(colour, effect == EFFECT_SHADOW ? 128 : 255);
}

void CGUIElement::SetStyle(int value) {
  style = value;
  auto borders = [this](int t, int r, int b, int l) {
    borderTop = t, borderRight = r, borderBottom = b, borderLeft = l;
  };
  constexpr uint32_t kGrey = 0xFF9C9C9Cu, kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
  switch (value) {
    case STYLE_3D_SHADOW:
    case STYLE_3D_RAISED:
      backgroundColour = kGrey, borderColour = kGrey, shadowColour = 0x80000000u;
      borders(3, 3, 3, 3);
      break;
    case STYLE_3D_INSET:
      backgroundColour = kBlack, borderColour = kGrey;
      borders(3, 3, 3, 3);
      break;
    case STYLE_RAISED:
    case STYLE_INSET:
      borderColour = kGrey;
      borders(1, 1, 1, 1);
      break;
    case STYLE_CLASSIC:
      backgroundColour = kWhite, borderColour = 0xFFC00000u;
      SetTextColour(kBlack);
      borders(5, 10, 5, 10);
      break;
    case STYLE_FLAT:
      borders(0, 0, 0, 0);
      break;
    case STYLE_SOLID:
      borderColour = kBlack;
      borders(1, 1, 1, 1);
      break;
    case STYLE_SOLID_SHADOW:
      borderColour = kBlack, shadowColour = kBlack;
      borders(1, 1, 1, 1);
      break;
    default:
      break;  // STYLE_NONE, STYLE_OS (the classes' own) and unknown values change nothing
  }
}

bool CGUIElement::CanTakeFocus() { return false; }
void CGUIElement::OnMouseEnter() {}
void CGUIElement::OnMouseLeave() {}
bool CGUIElement::OnBlur() { return false; }
bool CGUIElement::OnFocus() { return false; }
bool CGUIElement::OnKey(int) { return false; }
bool CGUIElement::OnMouseWheel(int) { return false; }

void CGUIElement::Animate() {
  m_Children.ForEach([](CGUIElement* child) { child->Animate(); });
}

CGUIElement* CGUIElement::GetTopWindow() { return m_pParent ? m_pParent->GetTopWindow() : nullptr; }
bool CGUIElement::IsModal() { return false; }
