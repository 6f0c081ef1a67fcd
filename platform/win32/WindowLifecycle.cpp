// Creating and destroying windows. Creation sends WM_GETMINMAXINFO (top-level
// windows), WM_NCCREATE and WM_CREATE with one CREATESTRUCTA, so a change the
// procedure makes to it in WM_NCCREATE is what WM_CREATE sees. Destruction
// sends WM_DESTROY to the window and then its children, then WM_NCDESTROY to
// the children and last to the window, as Windows does.
#include <windows.h>

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "platform/win32/MessageQueue.h"
#include "platform/win32/Mouse.h"
#include "platform/win32/Timers.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"

using namespace win32impl;

namespace {

// Where Windows puts an overlapped window created with CW_USEDEFAULT.
RECT DefaultTopLevelRect(int x, int y, int width, int height) {
  // The fallback area is used unchanged unless SystemParametersInfoA writes the work area into it.
  RECT work = {0, 0, 1024, 768};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The counter is shared by every default-placed top-level window. The step cycles through 0, 26,
  // …, 182 and repeats after eight windows. For example, the third such window gets step 52 and a
  // left edge at work.left + 78.
  static int cascade = 0;
  int step = (cascade++ % 8) * 26;
  RECT r;
  // Both coordinates depend on x alone, so y is ignored whenever x is CW_USEDEFAULT.
  r.left = (x == CW_USEDEFAULT) ? work.left + 26 + step : x;
  r.top = (x == CW_USEDEFAULT) ? work.top + 26 + step : y;
  int w = width, h = height;
  // Width alone decides both sizes. A 1024x768 work area gives a 768x576 window, and the height
  // argument is ignored.
  if (width == CW_USEDEFAULT) {
    w = (work.right - work.left) * 3 / 4;
    h = (work.bottom - work.top) * 3 / 4;
  }
  // A negative size is clamped to zero, so right never lies left of left.
  r.right = r.left + std::max(0, w);
  r.bottom = r.top + std::max(0, h);
  return r;
}

// Clearing the id stops LookUpSdl from matching this record, and a second call returns at once.
void DestroySdlWindow(Window& w) {
  if (!w.sdlWindow) return;
  SDL_DestroyWindow(w.sdlWindow);
  w.sdlWindow = nullptr;
  w.sdlId = 0;
}

// WM_DESTROY goes parent first, then depth-first down the tree. The child list is copied because a
// handler may change it. Each child is looked up again because an earlier handler may already have
// destroyed it.
void SendDestroy(HWND hwnd) {
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  Window* w = LookUp(hwnd);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND child : children)
    if (LookUp(child)) SendDestroy(child);
}

// Children are freed first, so each window gets WM_NCDESTROY after all its descendants.
void Free(HWND hwnd) {
  Window* w = LookUp(hwnd);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND child : children) Free(child);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  // The procedure may have destroyed the window while handling WM_NCDESTROY, and then no cleanup
  // is left to do here.
  w = LookUp(hwnd);
  if (!w) return;
  KillTimersOf(hwnd);
  PurgeInputFor(hwnd);
  RefreshClipOf(hwnd);
  if (Window* parent = LookUp(w->parent)) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
  }
  // This balances the increment made in CreateWindowExA once creation succeeded.
  if (w->windowClass) --w->windowClass->windowCount;
  DestroySdlWindow(*w);
  // The record is marked dead, so LookUp fails from here on. Its memory stays until no window
  // procedure is running.
  RetireWindow(hwnd);
}

// The SDL window starts hidden; ShowWindow reveals it. A zero-sized client area still gets a 1x1
// SDL window. Overlapped windows always have WS_CAPTION by now, so only frameless pop-ups become
// borderless.
bool CreateSdlWindow(Window& w) {
  if (!PzeWin32_EnsureSdl()) return false;
  RECT c = ClientRectOf(w);
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (w.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  if (!(w.style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME))) flags |= SDL_WINDOW_BORDERLESS;
  if (w.exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  std::string title = PzeWin32_Utf8FromCp1252(w.text);
  w.sdlWindow = SDL_CreateWindow(title.c_str(), c.left, c.top, std::max(1, static_cast<int>(c.right - c.left)),
                                 std::max(1, static_cast<int>(c.bottom - c.top)), flags);
  if (!w.sdlWindow) return false;
  w.sdlId = SDL_GetWindowID(w.sdlWindow);
  return true;
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WindowClass* windowClass = FindClass(className, instance);
  if (!windowClass) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  bool child = (style & WS_CHILD) != 0;
  // A child with a null parent fails with ERROR_TLW_WITH_WSCHILD. A child with an unknown parent
  // fails with ERROR_INVALID_WINDOW_HANDLE.
  if (child && !LookUp(parent)) {
    SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  if (!child && parent && !LookUp(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }

  auto w = std::make_unique<Window>();
  w->windowClass = windowClass;
  w->proc = windowClass->proc;
  w->exStyle = exStyle;
  // Overlapped windows always have a caption, as on Windows.
  w->style = (!child && !(style & WS_POPUP)) ? (style | WS_CAPTION | WS_CLIPSIBLINGS) : style;
  // The stored style never carries WS_VISIBLE. Visibility comes from the ShowWindow call at the
  // end, which is driven by the caller's original style.
  w->style &= ~static_cast<DWORD>(WS_VISIBLE);
  w->instance = instance;
  w->extraBytes.assign(static_cast<size_t>(windowClass->windowExtraBytes), 0);
  if (child) {
    w->parent = parent;
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    // Passing a child as the parent makes its top-level ancestor the owner.
    w->owner = parent ? TopLevelOf(parent) : nullptr;
  }
  if (child || (style & WS_POPUP)) {
    // CW_USEDEFAULT means zero for pop-up and child windows.
    int left = x == CW_USEDEFAULT ? 0 : x;
    int top = x == CW_USEDEFAULT ? 0 : y;
    int cx = width == CW_USEDEFAULT ? 0 : width;
    int cy = width == CW_USEDEFAULT ? 0 : height;
    w->rect = RECT{left, top, left + std::max(0, cx), top + std::max(0, cy)};
  } else {
    w->rect = DefaultTopLevelRect(x, y, width, height);
  }
  w->normalRect = w->rect;
  if (style & WS_DISABLED) w->enabled = false;
  // If the SDL window fails, the unique_ptr frees the record before it is registered, and the
  // class count is left untouched.
  if (!child && !CreateSdlWindow(*w)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  ++windowClass->windowCount;
  HWND hwnd = AddWindow(std::move(w));
  // The new child is appended, which puts it at the top of its siblings' z-order.
  if (child) LookUp(parent)->children.push_back(hwnd);

  CREATESTRUCTA cs = {};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  Window* created = LookUp(hwnd);
  cs.x = created->rect.left;
  cs.y = created->rect.top;
  cs.cx = created->rect.right - created->rect.left;
  cs.cy = created->rect.bottom - created->rect.top;
  // The caller's style goes out as given, not the stored one with the added caption and cleared
  // visible bit.
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  if (!child) {
    MINMAXINFO info;
    FillMinMaxInfo(hwnd, &info);
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  }
  // Any message can destroy the window, so after each send a missing window ends creation with a
  // null result.
  if (!LookUp(hwnd)) return nullptr;
  // A zero reply from WM_NCCREATE frees the window without WM_DESTROY; only WM_NCDESTROY is sent.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (LookUp(hwnd)) Free(hwnd);
    return nullptr;
  }
  if (!LookUp(hwnd)) return nullptr;
  // A -1 reply from WM_CREATE goes through DestroyWindow, so the procedure gets WM_DESTROY and
  // WM_NCDESTROY.
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!LookUp(hwnd)) return nullptr;
  if (style & WS_VISIBLE) {
    ShowWindow(hwnd, SW_SHOW);
  } else if (child) {
    // A hidden child still learns its geometry now; a hidden top-level window learns it when first
    // shown.
    ReportGeometry(hwnd);
  }
  return LookUp(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = LookUp(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Destruction already under way, for example a procedure calling DestroyWindow during its own
  // WM_DESTROY, returns TRUE without repeating it.
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Owned windows are destroyed first, each with its own owned windows, working from a snapshot of
  // the top-level list.
  for (HWND other : TopLevelWindows()) {
    Window* o = LookUp(other);
    if (o && o->owner == hwnd) DestroyWindow(other);
  }
  w = LookUp(hwnd);
  if (!w) return TRUE;
  // The window is hidden quietly, without WM_SHOWWINDOW or a change of activation.
  if (w->visible) {
    w->visible = false;
    if (w->sdlWindow) SDL_HideWindow(w->sdlWindow);
  }
  ForgetDestroyedWindow(hwnd);
  SendDestroy(hwnd);
  Free(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return LookUp(hwnd) ? TRUE : FALSE; }
