// A vertical list of one-line text items, each optionally led by an icon cel
// of one shared view. It keeps one selected item (-1: none), scrolls by
// pixels, takes the focus, and answers the navigation keys, left clicks (a
// second click on the same item within 200 ms is a double click) and the
// wheel, firing "onChange" (with the selection) and "onDoubleClick" (with the
// clicked index). The handlers act whether or not the list is disabled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/CGUIElement.h"

class CView;

struct ListItem {
  int32_t loop;  // icon loop; negative: no icon
  int32_t cel;   // never negative
  std::string text;
};

class CListBox : public CGUIElement {
 public:
  // Bounds of what a script can make a list hold: items past the count are
  // refused, item texts are cut to the length.
  static constexpr int kMaxItems = 1 << 20;
  static constexpr size_t kMaxItemText = 4096;
  // A second click on the same item up to this many milliseconds after the
  // first is a double click.
  static constexpr uint32_t kDoubleClickMs = 200;

  explicit CListBox(CGUIElement* parent);
  ~CListBox() override;

  void Draw(CScreen* screen) override;
  // STYLE_OS takes the desktop colours and padding 4; the other styles are
  // the element's.
  void SetStyle(int style) override;
  bool CanTakeFocus() override;
  bool OnKey(int code) override;
  bool OnLButtonDown(int x, int y) override;
  bool OnMouseWheel(int notches) override;

  // Appends an item (a negative cel counts as 0) and answers its index; the
  // first item is selected. The icon size is learnt from the first item
  // whose icon exists in the view. -1 (nothing added) when the list is full.
  int AddItem(int loop, int cel, const char* text);
  // Drops the items, the selection and the learnt icon size; the scroll
  // offset and the view stay.
  void Clear();
  // An index outside the items gives -1. Nothing fires, nothing scrolls.
  void SetSelection(int index);
  int GetSelection() const { return m_Selection; }
  // A counted reference; the icon size is learnt again by the next item.
  void SetIconView(CView* view);
  CView* GetIconView() const { return m_pIconView; }

  // Clamped to 0 .. total height - client height - 1 (0 when the list fits).
  void SetScroll(int64_t offset);
  int GetScroll() const { return m_Scroll; }
  void ScrollToStart();
  void ScrollToEnd();
  // Puts row `index` in the middle of the client area.
  void ScrollToIndex(int64_t index);
  // The item under a game-screen point of the client area, else -1.
  int ItemAt(int x, int y);

  // max(icon height, the font's glyph 0 height + 2): never below 2.
  int GetItemHeight();
  int GetVisibleRows();
  int64_t GetTotalHeight();
  int GetItemCount() const { return static_cast<int>(m_Items.size()); }
  const ListItem& GetItem(int index) const { return m_Items[static_cast<size_t>(index)]; }
  int GetIconWidth() const { return m_IconWidth; }
  int GetIconHeight() const { return m_IconHeight; }

  // Calls "onChange" with the selection. Nothing of the list is read after
  // it: the handler may destroy the list.
  void FireChange();

  uint32_t selectionBackground = 0xFFFFFFFFu;
  uint32_t selectionColour = 0xFF000000u;

 private:
  std::vector<ListItem> m_Items;
  int m_Selection = -1;
  int m_Scroll = 0;
  CView* m_pIconView = nullptr;  // one counted reference
  int m_IconWidth = 0;
  int m_IconHeight = 0;
  int m_LastClicked = -1;
  uint32_t m_DoubleClickDeadline = 0;
};
