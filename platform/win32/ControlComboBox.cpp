// The "ComboBox" class as a drop-down list (CBS_DROPDOWNLIST): a sunken
// field showing the selected item, with an arrow button that opens the list.
// As on Windows, the height given to the window is the extent of the open
// list; the window itself keeps the field's height. The open list is drawn
// over the dialog and the combo box holds the mouse capture while it is open,
// so every click reaches it. Selection changes made by the user are told to
// the parent with WM_COMMAND (CBN_SELCHANGE and the other notifications).
#include <windows.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

#include "platform/win32/ControlFont.h"
#include "platform/win32/DialogControls.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_dialog_testhooks.h"

namespace win32impl {
namespace {

// `data` is the value CB_SETITEMDATA stores and CB_GETITEMDATA returns.
struct Item {
  std::string text;
  LPARAM data = 0;
};

// `selected` is -1 when nothing is selected; `droppedHeight` comes from the creation height or a
// later resize; `highlighted` and `firstVisible` matter only while `dropped`.
struct ComboState {
  std::vector<Item> items;
  int selected = -1;
  bool sorted = false;
  int droppedHeight = kComboEditHeight;  // window height asked for: field and list
  bool dropped = false;
  int highlighted = -1;  // while dropped
  int firstVisible = 0;  // while dropped
  bool mouseDown = false;
};

std::unordered_map<HWND, ComboState>& combos() {
  static std::unordered_map<HWND, ComboState> states;
  return states;
}

ComboState* StateOf(HWND hwnd) {
  auto it = combos().find(hwnd);
  return it == combos().end() ? nullptr : &it->second;
}

int Count(const ComboState& s) { return static_cast<int>(s.items.size()); }

// The parent may destroy the combo box while it handles a notification;
// callers look their state up again afterwards.
void Notify(HWND hwnd, int code) {
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

// The open list is kept within the top-level window's client area, so its height bounds the list.
int TopClientHeight(HWND hwnd) {
  RECT client;
  GetClientRect(TopLevelOf(hwnd), &client);
  return client.bottom - client.top;
}

ListLayout LayoutOf(HWND hwnd, const ComboState& s) {
  return LayoutDropList(WindowRectInTop(hwnd), TopClientHeight(hwnd), s.droppedHeight, ComboItemHeight(), Count(s));
}

// Moves the window of rows just enough to show the index. With 5 rows, firstVisible 0 and index 7,
// firstVisible becomes 3; the result is clamped to 0 through count minus rows. A negative index
// changes nothing.
void ScrollToShow(HWND hwnd, ComboState& s, int index) {
  int rows = LayoutOf(hwnd, s).rows;
  if (index < 0) return;
  if (index < s.firstVisible) s.firstVisible = index;
  if (index >= s.firstVisible + rows) s.firstVisible = index - rows + 1;
  s.firstVisible = std::clamp(s.firstVisible, 0, std::max(0, Count(s) - rows));
}

// CBN_DROPDOWN goes out before the list opens, and the state is looked up again because the parent
// may destroy the combo box. The highlight starts on the selection; the capture makes clicks
// outside the control arrive here.
void Drop(HWND hwnd) {
  ComboState* s = StateOf(hwnd);
  if (!s || s->dropped) return;
  Notify(hwnd, CBN_DROPDOWN);
  if (!(s = StateOf(hwnd))) return;
  s->dropped = true;
  s->highlighted = s->selected;
  s->firstVisible = 0;
  ScrollToShow(hwnd, *s, s->selected);
  SetCapture(hwnd);
  RequestControlPaint(hwnd);
}

// Closes the open list; with `take`, the highlighted item becomes the
// selection.
void CloseUp(HWND hwnd, bool take) {
  // The highlighted index is read first because the flags are cleared before any notification.
  ComboState* s = StateOf(hwnd);
  if (!s || !s->dropped) return;
  int chosen = s->highlighted;
  // `dropped` is cleared before the capture is released, so the WM_CAPTURECHANGED that follows
  // finds the list already closed and does not close it again.
  s->dropped = false;
  s->mouseDown = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  RequestControlPaint(hwnd);
  // E.g. selection 1, highlight 3, take: selection becomes 3, and the parent gets CBN_SELENDOK,
  // CBN_CLOSEUP, then CBN_SELCHANGE. Without take, or with the same item, the parent gets
  // CBN_SELENDCANCEL or CBN_SELENDOK, then CBN_CLOSEUP and no CBN_SELCHANGE.
  bool changed = take && chosen >= 0 && chosen != s->selected;
  if (changed) s->selected = chosen;
  Notify(hwnd, take ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (!LookUp(hwnd)) return;
  Notify(hwnd, CBN_CLOSEUP);
  if (changed && LookUp(hwnd)) Notify(hwnd, CBN_SELCHANGE);
}

// A selection the user made with the list closed.
void Choose(HWND hwnd, int index) {
  ComboState* s = StateOf(hwnd);
  if (!s || Count(*s) == 0) return;
  // Out-of-range indexes are clamped, and choosing the current item sends no notification.
  index = std::clamp(index, 0, Count(*s) - 1);
  if (index == s->selected) return;
  s->selected = index;
  RequestControlPaint(hwnd);
  Notify(hwnd, CBN_SELCHANGE);
}

void Highlight(HWND hwnd, int index) {
  ComboState* s = StateOf(hwnd);
  if (!s || Count(*s) == 0) return;
  index = std::clamp(index, 0, Count(*s) - 1);
  // Moving the highlight sends nothing; the selection changes only when CloseUp takes it.
  s->highlighted = index;
  ScrollToShow(hwnd, *s, index);
  RequestControlPaint(hwnd);
}

// Moves the selection (or, while open, the highlight) as a key asks.
void Step(HWND hwnd, int delta, bool toEnd) {
  ComboState* s = StateOf(hwnd);
  if (!s || Count(*s) == 0) return;
  int from = s->dropped ? s->highlighted : s->selected;
  // With no current item every non-end step lands on item 0. Out-of-range targets are clamped
  // later: with 3 items and item 2 current, +1 asks for 3, is clamped to 2 and changes nothing.
  int to = toEnd ? (delta < 0 ? 0 : Count(*s) - 1) : (from < 0 ? 0 : from + delta);
  if (s->dropped)
    Highlight(hwnd, to);
  else
    Choose(hwnd, to);
}

// The next item after the current one that starts with the character.
void JumpToInitial(HWND hwnd, unsigned char character) {
  ComboState* s = StateOf(hwnd);
  if (!s || Count(*s) == 0) return;
  int from = s->dropped ? s->highlighted : s->selected;
  for (int n = 1; n <= Count(*s); ++n) {
    // The search starts after the current item and wraps. With "Apple", "Bear", "Avocado" and item
    // 0 current, 'a' picks 2 and a second 'a' wraps back to 0. With nothing current it starts at
    // item 0.
    int i = (std::max(from, -1) + n) % Count(*s);
    const std::string& text = s->items[static_cast<size_t>(i)].text;
    if (!text.empty() && std::tolower(static_cast<unsigned char>(text[0])) == std::tolower(character)) {
      if (s->dropped)
        Highlight(hwnd, i);
      else
        Choose(hwnd, i);
      return;
    }
  }
}

// Where a point of the combo box's client coordinates lies in the open list.
enum class ListPart { Outside, Item, ScrollUp, ScrollDown, PageUp, PageDown };

// lParam is in the combo box's client coordinates; it is moved by the client rectangle's origin
// into the coordinates the list layout uses.
ListPart PartAt(HWND hwnd, const ComboState& s, LPARAM lParam, int* item) {
  ListLayout layout = LayoutOf(hwnd, s);
  RECT client = ClientRectInTop(hwnd);
  POINT p = {client.left + GET_X_LPARAM(lParam), client.top + GET_Y_LPARAM(lParam)};
  RECT inner = layout.rect;
  // The 1-pixel frame of the list counts as outside.
  InflateRect(&inner, -1, -1);
  if (!PtInRect(&inner, p)) return ListPart::Outside;
  bool scrollBar = Count(s) > layout.rows;
  // The scroll bar column exists only when there are more items than rows. Each arrow is as tall
  // as the bar is wide, but at most a third of the list; the rest splits at the middle into page
  // up and page down.
  if (scrollBar && p.x >= inner.right - kScrollBarWidth) {
    int arrow = std::min(kScrollBarWidth, static_cast<int>(inner.bottom - inner.top) / 3);
    if (p.y < inner.top + arrow) return ListPart::ScrollUp;
    if (p.y >= inner.bottom - arrow) return ListPart::ScrollDown;
    return p.y < (inner.top + inner.bottom) / 2 ? ListPart::PageUp : ListPart::PageDown;
  }
  // E.g. item height 14 and a point 30 pixels below the inner top gives row 2, i.e. item
  // firstVisible + 2.
  int row = (p.y - inner.top) / ComboItemHeight();
  int index = s.firstVisible + row;
  if (row >= layout.rows || index >= Count(s)) return ListPart::Outside;
  *item = index;
  return ListPart::Item;
}

// Clamped so the last page stays full: with 10 items and 4 rows, firstVisible stays within 0 to 6.
void Scroll(HWND hwnd, int rows) {
  ComboState* s = StateOf(hwnd);
  if (!s) return;
  int visible = LayoutOf(hwnd, *s).rows;
  s->firstVisible = std::clamp(s->firstVisible + rows, 0, std::max(0, Count(*s) - visible));
  RequestControlPaint(hwnd);
}

// The window keeps only the field's height, so its client area is the closed field.
bool InField(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&client, p) != FALSE;
}

int Insert(HWND hwnd, ComboState& s, int position, const char* text) {
  Item item;
  item.text = text ? text : "";
  // A negative or too large position appends.
  if (position < 0 || position > Count(s)) position = Count(s);
  s.items.insert(s.items.begin() + position, item);
  // The selected item stays selected.
  if (s.selected >= position) ++s.selected;
  RequestControlPaint(hwnd);
  return position;
}

int SortedPosition(const ComboState& s, const char* text) {
  const char* t = text ? text : "";
  int position = 0;
  while (position < Count(s) && strcasecmp(s.items[static_cast<size_t>(position)].text.c_str(), t) <= 0) ++position;
  return position;
}

// CB_FINDSTRING (prefix) and CB_FINDSTRINGEXACT, case-insensitive, from the
// item after `start`, wrapping around.
int Find(const ComboState& s, WPARAM start, const char* text, bool exact) {
  if (!text || Count(s) == 0) return CB_ERR;
  int from = static_cast<int>(static_cast<INT_PTR>(start));
  // A start of -1 or out of range begins at item 0. With 4 items and start 2 the tried order is 3,
  // 0, 1, 2.
  if (from < -1 || from >= Count(s)) from = -1;
  size_t length = std::strlen(text);
  for (int n = 1; n <= Count(s); ++n) {
    int i = (from + n) % Count(s);
    const std::string& item = s.items[static_cast<size_t>(i)].text;
    // An empty prefix matches every item, so the search returns the first item after the start.
    bool match = exact ? strcasecmp(item.c_str(), text) == 0 : strncasecmp(item.c_str(), text, length) == 0;
    if (match) return i;
  }
  return CB_ERR;
}

bool ValidIndex(const ComboState& s, WPARAM index) {
  // The signed cast makes a WPARAM of -1 invalid rather than a huge index.
  return static_cast<INT_PTR>(index) >= 0 && static_cast<INT_PTR>(index) < Count(s);
}

LRESULT OnKeyDown(HWND hwnd, ComboState& s, WPARAM key, LPARAM lParam) {
  // While the list is open the arrow and paging keys move the highlight; while it is closed they
  // change the selection at once.
  switch (key) {
    case VK_F4:
      if (s.dropped)
        CloseUp(hwnd, true);
      else
        Drop(hwnd);
      return 0;
    case VK_UP:
    case VK_LEFT:
      Step(hwnd, -1, false);
      return 0;
    case VK_DOWN:
    case VK_RIGHT:
      Step(hwnd, 1, false);
      return 0;
    case VK_PRIOR:
    case VK_NEXT: {
      // A page is one row less than the list shows, at least 1: 8 rows page by 7.
      int page = std::max(1, LayoutOf(hwnd, s).rows - 1);
      Step(hwnd, key == VK_PRIOR ? -page : page, false);
      return 0;
    }
    case VK_HOME:
    case VK_END:
      Step(hwnd, key == VK_HOME ? -1 : 1, true);
      return 0;
    case VK_RETURN:
      if (s.dropped) CloseUp(hwnd, true);
      return 0;
    case VK_ESCAPE:
      if (s.dropped) CloseUp(hwnd, false);
      return 0;
    default:
      return DefWindowProcA(hwnd, WM_KEYDOWN, key, lParam);
  }
}

// With the list closed, only a press on the field matters; it takes the focus and opens the list.
// The state is looked up again because the focus change may destroy the control.
LRESULT OnMouse(HWND hwnd, UINT message, LPARAM lParam) {
  ComboState* s = StateOf(hwnd);
  if (!s) return 0;
  if (!s->dropped) {
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && InField(hwnd, lParam)) {
      SetFocus(hwnd);
      if (!(s = StateOf(hwnd))) return 0;
      // Marking the press lets a drag from the field onto an item and release pick that item.
      s->mouseDown = true;
      Drop(hwnd);
    }
    return 0;
  }
  int item = -1;
  // The part is found once, before any handler below changes the scroll position.
  ListPart part = PartAt(hwnd, *s, lParam, &item);
  switch (message) {
    case WM_MOUSEMOVE:
      if (part == ListPart::Item && item != s->highlighted) Highlight(hwnd, item);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      int rows = LayoutOf(hwnd, *s).rows;
      switch (part) {
        case ListPart::Item:
          s->mouseDown = true;
          Highlight(hwnd, item);
          break;
        case ListPart::ScrollUp:
        case ListPart::ScrollDown:
          Scroll(hwnd, part == ListPart::ScrollUp ? -1 : 1);
          break;
        case ListPart::PageUp:
        case ListPart::PageDown:
          Scroll(hwnd, part == ListPart::PageUp ? -rows : rows);
          break;
        case ListPart::Outside:
          // The field's own click closes the list it opened; so does a click
          // anywhere else.
          CloseUp(hwnd, false);
          break;
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      // A release picks the item only if the press began on the field or on an item.
      bool wasDown = s->mouseDown;
      s->mouseDown = false;
      // Pressing on the field opens the list; releasing over an item picks it.
      if (wasDown && part == ListPart::Item) CloseUp(hwnd, true);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

// At least 13 pixels, or one more than the control font's line height when that is larger.
int ComboItemHeight() { return std::max(13, ControlLineHeight() + 1); }

// E.g. a field from 100 to 121, droppedHeight 121 and item height 14 give (121 - 21 - 2) / 14 = 7
// rows; with 3 items that drops to 3, so the height is 3 * 14 + 2 = 44 from top 121. In a
// 150-pixel-high client area 121 + 44 overflows, so top becomes 106.
ListLayout LayoutDropList(const RECT& combo, int clientHeight, int droppedHeight, int itemHeight, int itemCount) {
  int fieldHeight = combo.bottom - combo.top;
  int rows = std::max(1, (droppedHeight - fieldHeight - 2) / std::max(1, itemHeight));
  rows = std::min(rows, std::max(1, itemCount));
  int fitting = std::max(1, (clientHeight - 2) / std::max(1, itemHeight));
  rows = std::min(rows, fitting);
  int height = rows * itemHeight + 2;
  int top = combo.bottom;
  // No room below: the list moves up until it fits, over the field if need be.
  if (top + height > clientHeight) top = std::max(0, clientHeight - height);
  return ListLayout{RECT{combo.left, top, combo.right, top + height}, rows};
}

// A snapshot for drawing; the list fields are filled only while the list is open.
ComboLook LookOfCombo(HWND combo) {
  ComboLook look;
  ComboState* s = StateOf(combo);
  if (!s) return look;
  if (s->selected >= 0 && s->selected < Count(*s)) look.selectedText = s->items[static_cast<size_t>(s->selected)].text;
  look.itemCount = Count(*s);
  look.dropped = s->dropped;
  if (!s->dropped) return look;
  ListLayout layout = LayoutOf(combo, *s);
  look.list = layout.rect;
  look.firstVisible = s->firstVisible;
  look.highlighted = s->highlighted;
  look.scrollBar = Count(*s) > layout.rows;
  for (int i = s->firstVisible; i < Count(*s) && i < s->firstVisible + layout.rows; ++i)
    look.visibleItems.push_back(s->items[static_cast<size_t>(i)].text);
  return look;
}

LRESULT CALLBACK ComboBoxControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCommonControlMessage(hwnd, message, &result)) return result;
  if (message == WM_NCCREATE) {
    ComboState state;
    // The creation height becomes the list's extent, and CBS_SORT decides whether CB_ADDSTRING
    // sorts.
    auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    if (cs) {
      state.sorted = (cs->style & CBS_SORT) != 0;
      state.droppedHeight = cs->cy;
    }
    combos()[hwnd] = state;
    // The window keeps the field's height; what was asked is the list's extent.
    Window* w = LookUp(hwnd);
    if (w) w->rect.bottom = w->rect.top + kComboEditHeight;
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  ComboState* s = StateOf(hwnd);
  // Messages reaching a window with no state go to the default handler.
  if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY:
      if (GetCapture() == hwnd) ReleaseCapture();
      combos().erase(hwnd);
      ForgetControl(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // Every resize records the asked height as the list's extent and forces the field's height;
      // a move with SWP_NOSIZE leaves both alone.
      if (pos && !(pos->flags & SWP_NOSIZE)) {
        s->droppedHeight = pos->cy;
        pos->cy = kComboEditHeight;
      }
      return 0;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // lParam may be null when no message is being checked.
      auto* msg = reinterpret_cast<const MSG*>(lParam);
      // An open list takes Enter and Esc for itself.
      if (s->dropped && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      std::string text = s->selected >= 0 ? s->items[static_cast<size_t>(s->selected)].text : std::string();
      // Copies at most wParam - 1 characters and always ends the buffer with a NUL; the return is
      // the count copied.
      size_t n = std::min(text.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(buffer, text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return s->selected >= 0 ? static_cast<LRESULT>(s->items[static_cast<size_t>(s->selected)].text.size()) : 0;
    case CB_ADDSTRING:
      return Insert(hwnd, *s, s->sorted ? SortedPosition(*s, reinterpret_cast<const char*>(lParam)) : Count(*s),
                    reinterpret_cast<const char*>(lParam));
    case CB_INSERTSTRING:
      // A negative position passes and Insert appends; only a position past the end fails.
      if (static_cast<INT_PTR>(wParam) > Count(*s)) return CB_ERR;
      return Insert(hwnd, *s, static_cast<int>(static_cast<INT_PTR>(wParam)), reinterpret_cast<const char*>(lParam));
    case CB_DELETESTRING: {
      if (!ValidIndex(*s, wParam)) return CB_ERR;
      int index = static_cast<int>(wParam);
      s->items.erase(s->items.begin() + index);
      // Deleting the selected item leaves nothing selected; deleting one before it shifts it down.
      if (s->selected == index)
        s->selected = -1;
      else if (s->selected > index)
        --s->selected;
      if (s->dropped) CloseUp(hwnd, false);
      RequestControlPaint(hwnd);
      // CloseUp sends notifications, so the state is looked up again before the count is read.
      s = StateOf(hwnd);
      return s ? Count(*s) : CB_ERR;
    }
    case CB_RESETCONTENT:
      if (s->dropped) CloseUp(hwnd, false);
      if ((s = StateOf(hwnd))) {
        s->items.clear();
        s->selected = -1;
      }
      RequestControlPaint(hwnd);
      return CB_OKAY;
    case CB_GETCOUNT:
      return Count(*s);
    case CB_GETCURSEL:
      return s->selected;
    case CB_SETCURSEL:
      // An invalid index clears the selection and returns CB_ERR; no notification is sent either
      // way.
      s->selected = ValidIndex(*s, wParam) ? static_cast<int>(wParam) : -1;
      if (s->dropped) {
        s->highlighted = s->selected;
        ScrollToShow(hwnd, *s, s->selected);
      }
      RequestControlPaint(hwnd);
      return s->selected >= 0 ? s->selected : CB_ERR;
    case CB_GETLBTEXT: {
      if (!ValidIndex(*s, wParam) || !lParam) return CB_ERR;
      const std::string& text = s->items[wParam].text;
      // Copies the text and its NUL with no size check, so the buffer must hold CB_GETLBTEXTLEN +
      // 1 characters.
      std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN:
      return ValidIndex(*s, wParam) ? static_cast<LRESULT>(s->items[wParam].text.size()) : CB_ERR;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return Find(*s, wParam, reinterpret_cast<const char*>(lParam), message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      // Matches by prefix, and a match selects without a notification; no match leaves the
      // selection as it was.
      int index = Find(*s, wParam, reinterpret_cast<const char*>(lParam), false);
      if (index != CB_ERR) {
        s->selected = index;
        RequestControlPaint(hwnd);
      }
      return index;
    }
    case CB_GETITEMDATA:
      return ValidIndex(*s, wParam) ? s->items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
      if (!ValidIndex(*s, wParam)) return CB_ERR;
      s->items[wParam].data = lParam;
      return CB_OKAY;
    case CB_SHOWDROPDOWN:
      if (wParam)
        Drop(hwnd);
      else
        CloseUp(hwnd, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped ? TRUE : FALSE;
    case CB_GETITEMHEIGHT:
      return ComboItemHeight();
    case CB_GETDROPPEDCONTROLRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return CB_ERR;
      RECT list = LayoutOf(hwnd, *s).rect;
      // The list rectangle is moved into screen coordinates; it is computed even when the list is
      // closed.
      POINT origin = ClientOriginOnScreen(TopLevelOf(hwnd));
      OffsetRect(&list, origin.x, origin.y);
      *rect = list;
      return CB_OKAY;
    }
    case WM_KEYDOWN:
      return OnKeyDown(hwnd, *s, wParam, lParam);
    case WM_SYSKEYDOWN:
      // Alt+Up and Alt+Down open and close the list.
      if ((wParam == VK_UP || wParam == VK_DOWN) && (lParam & (1L << 29))) {
        if (s->dropped)
          CloseUp(hwnd, true);
        else
          Drop(hwnd);
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CHAR:
      // Only printable characters after the space and below 256 search.
      if (wParam > ' ' && wParam < 256) JumpToInitial(hwnd, static_cast<unsigned char>(wParam));
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      return OnMouse(hwnd, message, lParam);
    case WM_MOUSEWHEEL: {
      // Each full WHEEL_DELTA is one notch and smaller deltas give 0; a +240 delta scrolls the
      // open list up 2 rows, or steps the selection back 2 when the list is closed and the combo
      // box has the focus.
      int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
      if (s->dropped)
        Scroll(hwnd, -notches);
      else if (GetFocus() == hwnd && notches != 0)
        Step(hwnd, -notches, false);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture; the list closes only when that is another
      // window.
      if (s->dropped && reinterpret_cast<HWND>(lParam) != hwnd) CloseUp(hwnd, false);
      return 0;
    case WM_SETFOCUS:
      RequestControlPaint(hwnd);
      Notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // The list closes without taking the highlight; the control may be destroyed by the
      // notifications, so it is checked before it is repainted.
      CloseUp(hwnd, false);
      if (LookUp(hwnd)) {
        RequestControlPaint(hwnd);
        Notify(hwnd, CBN_KILLFOCUS);
      }
      return 0;
    case WM_ENABLE:
      // Disabling or hiding the control closes its list without taking the highlight.
      if (!wParam) CloseUp(hwnd, false);
      RequestControlPaint(hwnd);
      return 0;
    case WM_SHOWWINDOW:
      if (!wParam) CloseUp(hwnd, false);
      RequestControlPaint(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
      result = DefWindowProcA(hwnd, message, wParam, lParam);
      RequestControlPaint(hwnd);
      return result;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace win32impl

using namespace win32impl;

// Gives the open list's rectangle in the same coordinates LookOfCombo uses; returns false with the
// list closed and leaves the rectangle untouched. A null rect only asks whether the list is open.
bool PzeWin32_GetDroppedListRect(HWND combo, RECT* rect) {
  ComboLook look = LookOfCombo(combo);
  if (!look.dropped) return false;
  if (rect) *rect = look.list;
  return true;
}
