// Draws the controls of a top-level window in software, the way a classic
// Windows dialog looks: button-face background, labels, raised push buttons
// (the default one framed), sunken drop-down lists with their arrow button
// and, when open, their list over everything else.
#include <windows.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/win32/ControlFont.h"
#include "platform/win32/DialogControls.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_dialog_testhooks.h"
#include "win32/pze_internal.h"

namespace win32impl {
namespace {

enum class Align { Left, Center, Right };

// Draws into one SDL surface with Windows colour values. Every rectangle is in the top-level
// window's client coordinates, as the *InTop helpers give them.
class Canvas {
 public:
  explicit Canvas(SDL_Surface* surface) : m_surface(surface) {}

  void Fill(const RECT& r, DWORD colour) {
    // Empty or inverted rectangles draw nothing, so callers may shrink a rectangle past zero
    // without harm.
    if (r.right <= r.left || r.bottom <= r.top) return;
    SDL_Rect rect = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    SDL_FillRect(m_surface, &rect, Map(colour));
  }
  void HLine(int x0, int x1, int y, DWORD colour) { Fill(RECT{x0, y, x1, y + 1}, colour); }
  void VLine(int x, int y0, int y1, DWORD colour) { Fill(RECT{x, y0, x + 1, y1}, colour); }
  void Frame(const RECT& r, DWORD colour) { Edge(r, colour, colour); }

  // A one-pixel edge: top and left in one colour, bottom and right in another.
  void Edge(const RECT& r, DWORD topLeft, DWORD bottomRight) {
    HLine(r.left, r.right - 1, r.top, topLeft);
    VLine(r.left, r.top, r.bottom - 1, topLeft);
    // The bottom and right lines run the full length, so two corners take the second colour. For
    // {0,0,10,5} the top row covers x 0..8 and the bottom row covers x 0..9 at y 4.
    HLine(r.left, r.right, r.bottom - 1, bottomRight);
    VLine(r.right - 1, r.top, r.bottom - 1, bottomRight);
  }

  // Two nested one-pixel edges give a two-pixel 3D border, lit at top-left. Sunken swaps the light
  // and dark colours.
  void Raised(RECT r) {
    Edge(r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    InflateRect(&r, -1, -1);
    Edge(r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
  }
  void Sunken(RECT r) {
    Edge(r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    InflateRect(&r, -1, -1);
    Edge(r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  }

  // The dotted rectangle of the keyboard focus.
  void FocusRect(const RECT& r) {
    DWORD colour = GetSysColor(COLOR_WINDOWTEXT);
    // Every other pixel is lit, starting at the corner, along each side.
    for (int x = r.left; x < r.right; x += 2) {
      Fill(RECT{x, r.top, x + 1, r.top + 1}, colour);
      Fill(RECT{x, r.bottom - 1, x + 1, r.bottom}, colour);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
      Fill(RECT{r.left, y, r.left + 1, y + 1}, colour);
      Fill(RECT{r.right - 1, y, r.right, y + 1}, colour);
    }
  }

  // A small solid triangle pointing down (or up) in the middle of a box.
  void Arrow(const RECT& box, bool down, DWORD colour) {
    int cx = (box.left + box.right) / 2;
    int cy = (box.top + box.bottom) / 2;
    // Four rows from cy-2 to cy+1. Pointing down, half runs 3,2,1,0, so the rows are 7,5,3,1
    // pixels wide; pointing up the order reverses.
    for (int row = 0; row < 4; ++row) {
      int half = down ? 3 - row : row;
      int y = cy - 2 + row;
      HLine(cx - half, cx + half + 1, y, colour);
    }
  }

  void Text(const std::string& cp1252, const RECT& box, DWORD colour, Align align, bool centreVertically) {
    TTF_Font* font = ControlFont();
    // Nothing is drawn without a font, without text or into an empty box.
    if (!font || cp1252.empty() || box.right <= box.left || box.bottom <= box.top) return;
    SDL_Color c = {GetRValue(colour), GetGValue(colour), GetBValue(colour), 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, PzeWin32_Utf8FromCp1252(cp1252).c_str(), c);
    if (!text) return;
    int x = box.left;
    // Text wider than the box gets a negative offset. The clip rectangle then trims both sides,
    // and the clip is removed again after the blit.
    if (align == Align::Center) x = box.left + (box.right - box.left - text->w) / 2;
    if (align == Align::Right) x = box.right - text->w;
    int y = centreVertically ? box.top + (box.bottom - box.top - text->h) / 2 : box.top;
    SDL_Rect clip = {box.left, box.top, box.right - box.left, box.bottom - box.top};
    SDL_SetClipRect(m_surface, &clip);
    SDL_Rect target = {x, y, text->w, text->h};
    SDL_BlitSurface(text, nullptr, m_surface, &target);
    SDL_SetClipRect(m_surface, nullptr);
    SDL_FreeSurface(text);
  }

 private:
  Uint32 Map(DWORD colour) const {
    return SDL_MapRGB(m_surface->format, GetRValue(colour), GetGValue(colour), GetBValue(colour));
  }

  SDL_Surface* m_surface;
};

// The text a label or button shows: "&&" is an ampersand, a single "&" marks
// the mnemonic and is not drawn.
std::string ShownText(const Window& w) {
  // Statics with SS_NOPREFIX show their text as is. Otherwise "A&&B" becomes "A&B" and "&File"
  // becomes "File". A trailing "&" stays, because there is no next character to take its place.
  if (w.windowClass && w.windowClass->proc == StaticControlProc && (w.style & SS_NOPREFIX)) return w.text;
  std::string shown;
  for (size_t i = 0; i < w.text.size(); ++i) {
    if (w.text[i] == '&' && i + 1 < w.text.size()) ++i;
    shown += w.text[i];
  }
  return shown;
}

// Disabled controls use the gray text colour, whatever colour the caller asks for.
DWORD TextColour(const Window& w, int normal) { return GetSysColor(w.enabled ? normal : COLOR_GRAYTEXT); }

// Draws no background of its own; the fill in PaintInto shows through. Only centre and right
// alignment are recognised, and any other type aligns left. Text is centred vertically only with
// SS_CENTERIMAGE.
void PaintStatic(Canvas& canvas, const Window& w) {
  RECT box = ClientRectInTop(w.handle);
  DWORD type = w.style & SS_TYPEMASK;
  Align align = type == SS_CENTER ? Align::Center : type == SS_RIGHT ? Align::Right : Align::Left;
  canvas.Text(ShownText(w), box, TextColour(w, COLOR_WINDOWTEXT), align, (w.style & SS_CENTERIMAGE) != 0);
}

void PaintButton(Canvas& canvas, const Window& w) {
  RECT r = WindowRectInTop(w.handle);
  ButtonLook look = LookOfButton(w.handle);
  canvas.Fill(r, GetSysColor(COLOR_BTNFACE));
  RECT inner = r;
  // The default button gets an extra one-pixel frame, which shrinks everything drawn inside it.
  if (look.isDefault) {
    canvas.Frame(inner, GetSysColor(COLOR_WINDOWFRAME));
    InflateRect(&inner, -1, -1);
  }
  // A pushed button gets a flat shadow frame, and its text moves one pixel right and down.
  if (look.pushed) {
    canvas.Frame(inner, GetSysColor(COLOR_BTNSHADOW));
  } else {
    canvas.Raised(inner);
  }
  RECT textBox = inner;
  InflateRect(&textBox, -2, -2);
  if (look.pushed) OffsetRect(&textBox, 1, 1);
  canvas.Text(ShownText(w), textBox, TextColour(w, COLOR_BTNTEXT), Align::Center, true);
  // The focus rectangle is drawn only when this button holds the keyboard focus, three pixels
  // inside the border.
  if (GetFocus() == w.handle) {
    RECT focus = inner;
    InflateRect(&focus, -3, -3);
    canvas.FocusRect(focus);
  }
}

void PaintCombo(Canvas& canvas, const Window& w) {
  RECT r = WindowRectInTop(w.handle);
  RECT client = ClientRectInTop(w.handle);
  ComboLook look = LookOfCombo(w.handle);
  canvas.Fill(r, GetSysColor(COLOR_BTNFACE));
  // The sunken edge is drawn only with WS_EX_CLIENTEDGE. The client area then gets the window
  // colour, or the button face when disabled.
  if (w.exStyle & WS_EX_CLIENTEDGE) canvas.Sunken(r);
  canvas.Fill(client, GetSysColor(w.enabled ? COLOR_WINDOW : COLOR_BTNFACE));

  RECT button = client;
  // The arrow button is kScrollBarWidth wide at the right of the client area, but never starts
  // left of the client area when the control is narrower.
  button.left = std::max(client.left, client.right - kScrollBarWidth);
  if (look.dropped) {
    canvas.Fill(button, GetSysColor(COLOR_BTNFACE));
    canvas.Frame(button, GetSysColor(COLOR_BTNSHADOW));
  } else {
    canvas.Fill(button, GetSysColor(COLOR_BTNFACE));
    canvas.Raised(button);
  }
  RECT arrow = button;
  if (look.dropped) OffsetRect(&arrow, 1, 1);
  canvas.Arrow(arrow, true, TextColour(w, COLOR_BTNTEXT));

  RECT field = client;
  field.right = button.left;
  InflateRect(&field, -1, -1);
  bool focused = GetFocus() == w.handle;
  int textColour = COLOR_WINDOWTEXT;
  // A focused, closed combo shows its selection highlighted with a focus rectangle. While open,
  // the list carries the highlight instead.
  if (focused && !look.dropped) {
    canvas.Fill(field, GetSysColor(COLOR_HIGHLIGHT));
    textColour = COLOR_HIGHLIGHTTEXT;
  }
  RECT textBox = field;
  textBox.left += 2;
  canvas.Text(look.selectedText, textBox, TextColour(w, textColour), Align::Left, true);
  if (focused && !look.dropped) canvas.FocusRect(field);
}

// Draws nothing unless the list is open. Rows are ComboItemHeight tall, starting at firstVisible,
// and the highlighted index is filled. The scroll bar, when present, takes kScrollBarWidth from
// the right.
void PaintDroppedList(Canvas& canvas, HWND combo) {
  ComboLook look = LookOfCombo(combo);
  if (!look.dropped) return;
  RECT r = look.list;
  canvas.Fill(r, GetSysColor(COLOR_WINDOW));
  canvas.Frame(r, GetSysColor(COLOR_WINDOWFRAME));
  RECT inner = r;
  InflateRect(&inner, -1, -1);
  RECT items = inner;
  if (look.scrollBar) items.right -= kScrollBarWidth;
  int itemHeight = ComboItemHeight();
  for (size_t i = 0; i < look.visibleItems.size(); ++i) {
    int index = look.firstVisible + static_cast<int>(i);
    RECT row = {items.left, items.top + static_cast<int>(i) * itemHeight, items.right,
                items.top + static_cast<int>(i + 1) * itemHeight};
    int textColour = COLOR_WINDOWTEXT;
    if (index == look.highlighted) {
      canvas.Fill(row, GetSysColor(COLOR_HIGHLIGHT));
      textColour = COLOR_HIGHLIGHTTEXT;
    }
    RECT textBox = row;
    textBox.left += 2;
    canvas.Text(look.visibleItems[i], textBox, GetSysColor(textColour), Align::Left, true);
  }
  if (!look.scrollBar) return;
  RECT bar = {items.right, inner.top, inner.right, inner.bottom};
  canvas.Fill(bar, GetSysColor(COLOR_SCROLLBAR));
  // Each arrow is at most a third of the bar, so both arrows fit and leave a track in short lists.
  int arrowHeight = std::min(kScrollBarWidth, (bar.bottom - bar.top) / 3);
  RECT up = {bar.left, bar.top, bar.right, bar.top + arrowHeight};
  RECT down = {bar.left, bar.bottom - arrowHeight, bar.right, bar.bottom};
  for (const RECT* box : {&up, &down}) {
    canvas.Fill(*box, GetSysColor(COLOR_BTNFACE));
    canvas.Raised(*box);
  }
  canvas.Arrow(up, false, GetSysColor(COLOR_BTNTEXT));
  canvas.Arrow(down, true, GetSysColor(COLOR_BTNTEXT));
  int track = down.top - up.bottom;
  int visible = static_cast<int>(look.visibleItems.size());
  if (track > 0 && look.itemCount > 0) {
    // The thumb is proportional to the visible share, with a minimum of 8 pixels. Example: track
    // 60, 5 of 20 items visible, firstVisible 15: thumb = 15 and range = 15, so top = up.bottom +
    // 45 and the thumb ends at the down arrow.
    int thumb = std::max(8, track * visible / look.itemCount);
    // Kept at least 1 so the division below never divides by zero when every item is visible.
    int range = std::max(1, look.itemCount - visible);
    int top = up.bottom + (track - thumb) * look.firstVisible / range;
    RECT box = {bar.left, top, bar.right, top + thumb};
    canvas.Fill(box, GetSysColor(COLOR_BTNFACE));
    canvas.Raised(box);
  }
}

void PaintTree(Canvas& canvas, HWND parent, std::vector<HWND>& combos) {
  Window* p = LookUp(parent);
  if (!p) return;
  // Iterates over a copy, so changes to the child list during painting cannot disturb the loop.
  std::vector<HWND> children = p->children;
  for (HWND child : children) {
    Window* c = LookUp(child);
    // A hidden child is skipped together with everything inside it.
    if (!c || !c->visible) continue;
    switch (KindOfControl(child)) {
      case ControlKind::Static:
        PaintStatic(canvas, *c);
        break;
      case ControlKind::Button:
        PaintButton(canvas, *c);
        break;
      case ControlKind::ComboBox:
        PaintCombo(canvas, *c);
        combos.push_back(child);
        break;
      case ControlKind::None:
        break;
    }
    PaintTree(canvas, child, combos);
  }
}

// Order matters: background fill first, then a top-level that is itself a static, then the control
// tree, and the open lists last.
void PaintInto(HWND topLevel, SDL_Surface* surface) {
  Canvas canvas(surface);
  canvas.Fill(RECT{0, 0, surface->w, surface->h}, GetSysColor(COLOR_BTNFACE));
  std::vector<HWND> combos;
  Window* top = LookUp(topLevel);
  if (top && KindOfControl(topLevel) == ControlKind::Static) PaintStatic(canvas, *top);
  PaintTree(canvas, topLevel, combos);
  // Open lists lie over every other control.
  for (HWND combo : combos) PaintDroppedList(canvas, combo);
}

}  // namespace

void PaintControlsOf(HWND topLevel) {
  Window* w = LookUp(topLevel);
  // Only visible top-level windows with an SDL window are painted.
  if (!w || !w->sdlWindow || !w->visible || !IsTopLevel(*w)) return;
  // The window's own framebuffer in memory: a renderer behind it would cost a
  // graphics driver's start-up for a few controls.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(w->sdlWindow);
  if (!surface) return;
  PaintInto(topLevel, surface);
  SDL_UpdateWindowSurface(w->sdlWindow);
}

}  // namespace win32impl

using namespace win32impl;

// Paints into a new surface the size of the client area, at least 1x1, even for a hidden window or
// one without an SDL window. The caller owns the result and frees it with SDL_FreeSurface. Returns
// null for unknown or child windows, or when the surface cannot be created.
SDL_Surface* PzeWin32_PaintControls(HWND topLevel) {
  Window* w = LookUp(topLevel);
  if (!w || !IsTopLevel(*w)) return nullptr;
  RECT c = ClientRectOf(*w);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, static_cast<int>(c.right - c.left)),
                                                        std::max(1, static_cast<int>(c.bottom - c.top)), 32,
                                                        SDL_PIXELFORMAT_XRGB8888);
  if (surface) PaintInto(topLevel, surface);
  return surface;
}
