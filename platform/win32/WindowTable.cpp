// The table of windows behind the HWNDs. Handles are never reused, so a
// stale handle is simply not found.
#include "platform/win32/WindowTable.h"

#include <algorithm>
#include <map>

namespace win32impl {
namespace {

// Retired records wait in retired while depth, the number of running window procedures, is above
// zero.
struct Table {
  std::map<uintptr_t, std::unique_ptr<Window>> windows;  // ordered: creation order
  std::vector<std::unique_ptr<Window>> retired;
  // Each AddWindow adds 0x10 and handles are never reused, so the rising keys keep the map in
  // creation order.
  uintptr_t nextHandle = 0x10010;
  int depth = 0;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

Window* LookUp(HWND hwnd) {
  auto& windows = table().windows;
  auto it = windows.find(reinterpret_cast<uintptr_t>(hwnd));
  // A dead record still in the map counts as missing.
  if (it == windows.end() || it->second->dead) return nullptr;
  return it->second.get();
}

Window* LookUpSdl(Uint32 sdlWindowId) {
  // Id zero, which a cleared record carries, never matches.
  if (sdlWindowId == 0) return nullptr;
  for (auto& [key, w] : table().windows)
    if (!w->dead && w->sdlId == sdlWindowId) return w.get();
  return nullptr;
}

HWND AddWindow(std::unique_ptr<Window> window) {
  Table& t = table();
  uintptr_t value = t.nextHandle;
  t.nextHandle += 0x10;
  window->handle = reinterpret_cast<HWND>(value);
  HWND handle = window->handle;
  t.windows.emplace(value, std::move(window));
  return handle;
}

void RetireWindow(HWND hwnd) {
  Table& t = table();
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (it == t.windows.end()) return;
  // The record is marked dead before it moves, so code up the stack that still holds the pointer
  // sees it as dead.
  it->second->dead = true;
  t.retired.push_back(std::move(it->second));
  t.windows.erase(it);
}

void CollectRetiredWindows() {
  Table& t = table();
  // Records are freed only at depth zero; otherwise they stay until a later call finds no
  // procedure running.
  if (t.depth == 0) t.retired.clear();
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> result;
  for (auto& [key, w] : table().windows)
    if (!w->dead && IsTopLevel(*w)) result.push_back(w->handle);
  return result;
}

std::vector<HWND> AllWindows() {
  std::vector<HWND> result;
  for (auto& [key, w] : table().windows)
    if (!w->dead) result.push_back(w->handle);
  return result;
}

HWND TopLevelOf(HWND hwnd) {
  Window* w = LookUp(hwnd);
  while (w && !IsTopLevel(*w)) w = LookUp(w->parent);
  return w ? w->handle : nullptr;
}

bool IsDescendant(HWND ancestor, HWND hwnd) {
  Window* w = LookUp(hwnd);
  // The result is false when hwnd equals ancestor or is itself top-level.
  while (w && !IsTopLevel(*w)) {
    if (w->parent == ancestor) return true;
    w = LookUp(w->parent);
  }
  return false;
}

LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = LookUp(hwnd);
  if (!w || !w->proc) return 0;
  // The procedure is copied first. The depth is lowered by a destructor, so it also drops when the
  // procedure throws.
  WNDPROC proc = w->proc;
  Table& t = table();
  ++t.depth;
  struct Leave {
    Table& t;
    ~Leave() { --t.depth; }
  } leave{t};
  return proc(hwnd, message, wParam, lParam);
}

}  // namespace win32impl
