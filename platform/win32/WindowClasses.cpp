// Window classes. Names compare without regard to case, as on Windows; the
// predefined "Static", "Button" and "ComboBox" classes (the dialog controls)
// serve windows of any module.
#include <windows.h>

#include <strings.h>

#include <memory>
#include <vector>

#include "platform/win32/DialogControls.h"
#include "platform/win32/WindowTable.h"

namespace win32impl {
namespace {

// The classes are owned through unique_ptr, so a WindowClass pointer from FindClass stays valid
// while the list grows, until that class is unregistered.
std::vector<std::unique_ptr<WindowClass>>& classes() {
  static std::vector<std::unique_ptr<WindowClass>> list;
  return list;
}

// Atoms are handed out in order and never reused; the predefined classes take the first three,
// because Register and FindClass both call EnsureSystemClasses before they do anything else.
ATOM g_nextAtom = 0xC000;

// A pointer value at or below 0xFFFF is an atom passed in place of a name, the MAKEINTATOM
// convention.
bool IsAtomName(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFF; }

bool Matches(const WindowClass& c, LPCSTR name) {
  if (IsAtomName(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
  return strcasecmp(c.name.c_str(), name) == 0;
}

// Refuses a missing name or procedure, negative extra sizes, more than 40000 window extra bytes,
// or an atom as the name. A name is a duplicate only within the same instance, compared without
// case. Predefined names are not checked, so a module may register its own "Button", which
// FindClass then prefers.
ATOM Register(const WNDCLASSEXA& wc) {
  EnsureSystemClasses();
  if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
      wc.cbWndExtra > 40000 || IsAtomName(wc.lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (auto& c : classes()) {
    if (!c->system && c->instance == wc.hInstance && Matches(*c, wc.lpszClassName)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto c = std::make_unique<WindowClass>();
  c->name = wc.lpszClassName;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->classExtraBytes = wc.cbClsExtra;
  c->windowExtraBytes = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->smallIcon = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  // A menu given as an atom is dropped; only a string menu name is kept.
  if (wc.lpszMenuName && !IsAtomName(wc.lpszMenuName)) c->menuName = wc.lpszMenuName;
  c->atom = g_nextAtom++;
  ATOM atom = c->atom;
  classes().push_back(std::move(c));
  return atom;
}

}  // namespace

// Runs once per process; the predefined classes have a null instance, style 0 and the arrow
// cursor, and are marked system so Register and UnregisterClassA skip them.
void EnsureSystemClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  // The dialog controls (DialogControls.h).
  const std::pair<const char*, WNDPROC> predefined[] = {
      {"Static", StaticControlProc}, {"Button", ButtonControlProc}, {"ComboBox", ComboBoxControlProc}};
  for (const auto& [name, proc] : predefined) {
    auto c = std::make_unique<WindowClass>();
    c->name = name;
    c->proc = proc;
    c->cursor = LoadCursorA(nullptr, IDC_ARROW);
    c->atom = g_nextAtom++;
    c->system = true;
    classes().push_back(std::move(c));
  }
}

// A null name finds nothing, and an atom matches by number. With the search order below, a
// module's own class shadows a global class of the same name, and both shadow a predefined one.
WindowClass* FindClass(const char* name, HINSTANCE instance) {
  EnsureSystemClasses();
  if (!name) return nullptr;
  // The module's own class first, then global classes of any module, then
  // the predefined ones.
  for (auto& c : classes())
    if (!c->system && c->instance == instance && Matches(*c, name)) return c.get();
  for (auto& c : classes())
    if (!c->system && (c->style & CS_GLOBALCLASS) && Matches(*c, name)) return c.get();
  for (auto& c : classes())
    if (c->system && Matches(*c, name)) return c.get();
  return nullptr;
}

}  // namespace win32impl

using namespace win32impl;

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (!windowClass) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The plain structure has no small icon, so hIconSm stays null.
  WNDCLASSEXA ex = {};
  ex.cbSize = sizeof ex;
  ex.style = windowClass->style;
  ex.lpfnWndProc = windowClass->lpfnWndProc;
  ex.cbClsExtra = windowClass->cbClsExtra;
  ex.cbWndExtra = windowClass->cbWndExtra;
  ex.hInstance = windowClass->hInstance;
  ex.hIcon = windowClass->hIcon;
  ex.hCursor = windowClass->hCursor;
  ex.hbrBackground = windowClass->hbrBackground;
  ex.lpszMenuName = windowClass->lpszMenuName;
  ex.lpszClassName = windowClass->lpszClassName;
  return Register(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
  // cbSize must match exactly, as Windows requires.
  if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Register(*windowClass);
}

// Only the given instance's own class can go; a predefined class or one with live windows
// (windowCount > 0) stays registered.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  auto& list = classes();
  for (auto it = list.begin(); it != list.end(); ++it) {
    WindowClass& c = **it;
    if (c.system || c.instance != instance || !Matches(c, className)) continue;
    if (c.windowCount > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    list.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

// Uses FindClass's lookup order; the name pointers returned point into the class and last only
// while it stays registered. A null output structure is reported as a missing class.
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA windowClass) {
  WindowClass* c = FindClass(className, instance);
  if (!c || !windowClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  windowClass->style = c->style;
  windowClass->lpfnWndProc = c->proc;
  windowClass->cbClsExtra = c->classExtraBytes;
  windowClass->cbWndExtra = c->windowExtraBytes;
  windowClass->hInstance = c->instance;
  windowClass->hIcon = c->icon;
  windowClass->hCursor = c->cursor;
  windowClass->hbrBackground = c->background;
  windowClass->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  windowClass->lpszClassName = c->name.c_str();
  return TRUE;
}
