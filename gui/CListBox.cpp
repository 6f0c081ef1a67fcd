// List boxes: construction, the items and the selection, the icon view, the
// row geometry and the scroll offset.
#include "gui/CListBox.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"
#include "render/CFont.h"
#include "render/CView.h"

namespace {

// Drops one counted reference and deletes the view once the count reaches zero or below; a null
// view is ignored.
void ReleaseView(CView* view) {
  if (view && --view->refCount <= 0) delete view;
}

// Answers null for no view, a negative loop (an item without an icon), or a loop or cel the view
// lacks.
const SCel* FindCel(const CView* view, int loop, int cel) {
  if (!view || loop < 0) return nullptr;
  const SLoop* l = view->GetLoop(loop);
  return l ? l->GetCel(cel) : nullptr;
}

}  // namespace

CListBox::CListBox(CGUIElement* parent) : CGUIElement(parent) {
  paddingTop = paddingRight = paddingBottom = paddingLeft = 8;
  // A list created inside an STYLE_OS parent takes that style at once, replacing the padding of 8
  // just set with 4.
  if (parent && parent->style == STYLE_OS) SetStyle(STYLE_OS);
}

CListBox::~CListBox() {
  m_Items.clear();
  // The view is released here, since the list holds one counted reference to it.
  ReleaseView(m_pIconView);
  m_pIconView = nullptr;
}

void CListBox::SetStyle(int value) {
  if (value != STYLE_OS) {
    CGUIElement::SetStyle(value);
    return;
  }
  style = STYLE_OS;
  paddingTop = paddingRight = paddingBottom = paddingLeft = 4;
  GUI_GetSysColour(borderColour, GUI_SYSCOL_BTNFACE);
  GUI_GetSysColour(backgroundColour, GUI_SYSCOL_WINDOW);
  GUI_GetSysColour(textColour, GUI_SYSCOL_WINDOWTEXT);
  GUI_GetSysColour(selectionBackground, GUI_SYSCOL_HIGHLIGHT);
  GUI_GetSysColour(selectionColour, GUI_SYSCOL_HIGHLIGHTTEXT);
}

bool CListBox::CanTakeFocus() { return true; }

int CListBox::AddItem(int loop, int cel, const char* text) {
  if (m_Items.size() >= static_cast<size_t>(kMaxItems)) return -1;
  if (!text) text = "";
  // strnlen stops at the first NUL or at kMaxItemText bytes, whichever comes first, so longer
  // texts are cut.
  ListItem item{loop, std::max(cel, 0), std::string(text, strnlen(text, kMaxItemText))};
  // The size is learnt only while the width is still 0; an icon whose width is 0 leaves the next
  // item to try again.
  if (m_IconWidth == 0) {
    if (const SCel* icon = FindCel(m_pIconView, item.loop, item.cel)) {
      m_IconWidth = icon->width;
      m_IconHeight = icon->height;
    }
  }
  const int index = GetItemCount();
  m_Items.push_back(std::move(item));
  // With no selection (-1), adding index 0 clamps it to 0, so the first item becomes selected;
  // later additions leave a valid selection where it is.
  m_Selection = std::clamp(m_Selection, 0, index);
  return index;
}

void CListBox::Clear() {
  m_Items.clear();
  // Also gives back the vector's memory, not just its elements.
  m_Items.shrink_to_fit();
  m_IconWidth = m_IconHeight = 0;
  m_Selection = -1;
}

void CListBox::SetSelection(int index) { m_Selection = index < 0 || index >= GetItemCount() ? -1 : index; }

void CListBox::SetIconView(CView* view) {
  m_IconWidth = m_IconHeight = 0;
  // The new reference is taken first, so the view the list already has
  // survives being set again.
  if (view) ++view->refCount;
  ReleaseView(m_pIconView);
  m_pIconView = view;
}

int CListBox::GetItemHeight() {
  CFont* font = GetFont();
  // Without a font the row is 2 pixels high, unless the icons are taller.
  const int text = (font ? font->GetGlyphHeight(0) : 0) + 2;
  return std::max(m_IconHeight, text);
}

// Counts whole rows only: a client height of 45 with rows of 10 gives 4.
int CListBox::GetVisibleRows() { return GetClientHeight() / GetItemHeight(); }

int64_t CListBox::GetTotalHeight() { return int64_t(GetItemHeight()) * GetItemCount(); }

void CListBox::SetScroll(int64_t offset) {
  // For example, 20 rows of 10 in a client height of 45 give 200 - 45 - 1 = 154. The INT_MAX cap
  // keeps the cast below in range.
  const int64_t upper = std::min<int64_t>(GetTotalHeight() - GetClientHeight() - 1, INT_MAX);
  m_Scroll = upper < 0 ? 0 : static_cast<int>(std::clamp<int64_t>(offset, 0, upper));
}

void CListBox::ScrollToStart() { SetScroll(0); }

void CListBox::ScrollToEnd() { SetScroll(GetTotalHeight()); }

void CListBox::ScrollToIndex(int64_t index) {
  const int64_t ih = GetItemHeight();
  // For example, index 5, rows of 10 and a client height of 45 give 50 - (35 >> 1) = 33, which
  // SetScroll then clamps.
  SetScroll(index * ih - ((GetClientHeight() - ih) >> 1));
}

int CListBox::ItemAt(int x, int y) {
  const int64_t cx = int64_t(x) - GetClientOriginX(), cy = int64_t(y) - GetClientOriginY();
  if (cx < 0 || cx >= GetClientWidth() || cy < 0 || cy >= GetClientHeight()) return -1;
  // For example, a scroll of 15 and cy 7 give (15 + 7) / 10 = row 2. Rows past the items answer
  // -1.
  const int64_t i = (m_Scroll + cy) / GetItemHeight();
  return i < GetItemCount() ? static_cast<int>(i) : -1;
}

void CListBox::FireChange() { CallScriptMethod("onChange", {m_Selection}); }
