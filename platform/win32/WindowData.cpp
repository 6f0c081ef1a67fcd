// Window data: the long values (style, procedure, user data, extra bytes),
// the text, the class name and the window's relations.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"

using namespace win32impl;

namespace {

// The visible, disabled, minimized and maximized bits are not kept in w.style but in their own
// fields, and reading rebuilds them: a minimized WS_OVERLAPPEDWINDOW window that is hidden reads
// back as WS_OVERLAPPEDWINDOW | WS_MINIMIZE.
DWORD ComposedStyle(const Window& w) {
  DWORD style = w.style & ~static_cast<DWORD>(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
  if (w.visible) style |= WS_VISIBLE;
  if (!w.enabled) style |= WS_DISABLED;
  if (w.showState == ShowState::Minimized) style |= WS_MINIMIZE;
  if (w.showState == ShowState::Maximized) style |= WS_MAXIMIZE;
  return style;
}

// The minimize and maximize bits in the new value are dropped, so showState does not change; the
// handle must already be known to be valid.
void ChangeStyle(HWND hwnd, DWORD value) {
  Window* w = LookUp(hwnd);
  w->style = value & ~static_cast<DWORD>(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
  w->enabled = (value & WS_DISABLED) == 0;
  bool visible = (value & WS_VISIBLE) != 0;
  if (visible != w->visible) {
    // Like Windows, the bit alone changes visibility without the messages
    // ShowWindow sends.
    w->visible = visible;
    if (w->sdlWindow) {
      if (visible)
        SDL_ShowWindow(w->sdlWindow);
      else
        SDL_HideWindow(w->sdlWindow);
    }
  }
  // The window rectangle stays; the client area follows the new frame.
  ApplyStyleToSdl(*w);
  // The frame is applied before the size, so the new frame insets decide the client size given to
  // SDL.
  ApplyToSdl(*w);
}

// With 16 extra bytes, an 8-byte value may start at index 8 (8 + 8 = 16) but not at 9.
bool ExtraRange(const Window& w, int index, size_t bytes) {
  return index >= 0 && static_cast<size_t>(index) + bytes <= w.extraBytes.size();
}

}  // namespace

// The negative GWLP_ and GWL_ indices are served from fields; any other index is a byte offset
// into the extra bytes, read with memcpy so unaligned offsets work.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  Window* w = LookUp(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // The owner for a top-level window and the parent for a child, as GetParent gives.
      return reinterpret_cast<LONG_PTR>(IsTopLevel(*w) ? w->owner : w->parent);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      // Going through LONG sign-extends the high style bits, as Windows does.
      return static_cast<LONG_PTR>(static_cast<LONG>(ComposedStyle(*w)));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
      return w->userData;
    default:
      break;
  }
  if (!ExtraRange(*w, index, sizeof(LONG_PTR))) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value;
  std::memcpy(&value, w->extraBytes.data() + index, sizeof value);
  return value;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Window* w = LookUp(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The old value is read first; for the extra-byte case that read has already set
  // ERROR_INVALID_INDEX when the index is out of range.
  LONG_PTR previous = GetWindowLongPtrA(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is refused and the window keeps its old one.
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->proc = reinterpret_cast<WNDPROC>(value);
      return previous;
    case GWLP_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return previous;
    case GWLP_HWNDPARENT:
      // Only a top-level window's owner changes; the owner becomes the top level of the given
      // handle. For a child, the parent stays.
      if (IsTopLevel(*w)) w->owner = TopLevelOf(reinterpret_cast<HWND>(value));
      return previous;
    case GWLP_ID:
      w->id = value;
      return previous;
    case GWL_STYLE:
      ChangeStyle(hwnd, static_cast<DWORD>(value));
      return previous;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      ApplyStyleToSdl(*w);
      ApplyToSdl(*w);
      return previous;
    case GWLP_USERDATA:
      w->userData = value;
      return previous;
    default:
      break;
  }
  if (!ExtraRange(*w, index, sizeof(LONG_PTR))) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(w->extraBytes.data() + index, &value, sizeof value);
  return previous;
}

// A non-negative index reads 4 bytes, so with 16 extra bytes index 12 works here but fails for the
// pointer-sized read. Negative indices go through the pointer-sized getter and are truncated.
LONG GetWindowLongA(HWND hwnd, int index) {
  Window* w = LookUp(hwnd);
  if (w && index >= 0) {
    if (!ExtraRange(*w, index, sizeof(LONG))) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG value;
    std::memcpy(&value, w->extraBytes.data() + index, sizeof value);
    return value;
  }
  return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  Window* w = LookUp(hwnd);
  if (w && index >= 0) {
    if (!ExtraRange(*w, index, sizeof(LONG))) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG previous;
    std::memcpy(&previous, w->extraBytes.data() + index, sizeof previous);
    std::memcpy(w->extraBytes.data() + index, &value, sizeof value);
    return previous;
  }
  // Style values are 32-bit flags: widen without sign extension surprises.
  if (index == GWL_STYLE || index == GWL_EXSTYLE)
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  // Other negative indices sign-extend the value.
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!LookUp(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The text goes through WM_SETTEXT, so the window's procedure decides how it is stored, and a
  // zero result gives FALSE.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int bufferSize) {
  if (!LookUp(hwnd) || !buffer || bufferSize <= 0) return 0;
  // The result is the count the procedure returns for WM_GETTEXT.
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(bufferSize), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  if (!LookUp(hwnd)) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Copies at most bufferSize - 1 characters and always terminates: "ComboBox" into a buffer of 5
// gives "Comb" and returns 4. The name keeps the case it was registered with.
int GetClassNameA(HWND hwnd, LPSTR buffer, int bufferSize) {
  Window* w = LookUp(hwnd);
  if (!w || !buffer || bufferSize <= 0) return 0;
  size_t n = std::min(w->windowClass->name.size(), static_cast<size_t>(bufferSize - 1));
  std::memcpy(buffer, w->windowClass->name.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

HWND GetParent(HWND hwnd) {
  Window* w = LookUp(hwnd);
  if (!w) return nullptr;
  return IsTopLevel(*w) ? w->owner : w->parent;
}

BOOL IsChild(HWND parent, HWND hwnd) { return IsDescendant(parent, hwnd) ? TRUE : FALSE; }

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = LookUp(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return IsTopLevel(*w) ? nullptr : w->parent;
    case GA_ROOT:
      return TopLevelOf(hwnd);
    // Walks the owners from the top level until one has no owner; a handle not in the table ends
    // the walk on that handle.
    case GA_ROOTOWNER: {
      HWND root = TopLevelOf(hwnd);
      while (Window* r = LookUp(root)) {
        if (!r->owner) break;
        root = r->owner;
      }
      return root;
    }
    default:
      return nullptr;
  }
}

// Looks only at direct children, and returns the first match in the children list, which is kept
// bottom first.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = LookUp(dialog);
  if (!w) return nullptr;
  for (HWND child : w->children) {
    Window* c = LookUp(child);
    if (c && c->id == id) return child;
  }
  return nullptr;
}
