// What the three control classes share: telling controls apart, where they
// lie in their top-level window, and the paint and scripted-answer requests.
#include <windows.h>

#include <unordered_map>
#include <unordered_set>

#include "platform/win32/DialogControls.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"

namespace win32impl {
namespace {

// Top-level window -> the control whose posted message carries its paint.
std::unordered_map<HWND, HWND>& paintCarriers() {
  // An entry means a WM_PZE_PAINT_CONTROLS message is already queued for that window. Further
  // requests are dropped until it is handled or its carrier control goes away.
  static std::unordered_map<HWND, HWND> carriers;
  return carriers;
}

// Dialogs whose scripted answer is on its way.
std::unordered_set<HWND>& pendingAnswers() {
  static std::unordered_set<HWND> dialogs;
  return dialogs;
}

// Searches depth-first in child order. It returns the first control of the three kinds (or only a
// button) other than except. It still searches inside children that are not controls, and inside
// except. Returns null for an unknown parent.
HWND FindControl(HWND parent, HWND except, bool buttonsOnly) {
  Window* w = LookUp(parent);
  if (!w) return nullptr;
  for (HWND child : w->children) {
    ControlKind kind = KindOfControl(child);
    if (child != except && kind != ControlKind::None && (!buttonsOnly || kind == ControlKind::Button)) return child;
    if (HWND inner = FindControl(child, except, buttonsOnly)) return inner;
  }
  return nullptr;
}

POINT TopClientOrigin(HWND hwnd) { return ClientOriginOnScreen(TopLevelOf(hwnd)); }

}  // namespace

// Kinds are told apart by the class's window procedure. A window with no class, or with any other
// procedure, is None.
ControlKind KindOfControl(HWND hwnd) {
  Window* w = LookUp(hwnd);
  if (!w || !w->windowClass) return ControlKind::None;
  WNDPROC proc = w->windowClass->proc;
  if (proc == StaticControlProc) return ControlKind::Static;
  if (proc == ButtonControlProc) return ControlKind::Button;
  if (proc == ComboBoxControlProc) return ControlKind::ComboBox;
  return ControlKind::None;
}

RECT WindowRectInTop(HWND hwnd) {
  Window* w = LookUp(hwnd);
  if (!w) return RECT{0, 0, 0, 0};
  RECT r = w->rect;
  POINT origin = IsTopLevel(*w) ? POINT{0, 0} : ClientOriginOnScreen(w->parent);
  // A top-level window gets its whole window rect relative to its own client origin, so a frame
  // gives a negative left and top: window left 100 and client left 104 give left -4. A child's
  // rect is shifted by its parent's client origin minus the top-level's.
  if (IsTopLevel(*w)) {
    RECT c = ClientRectOf(*w);
    origin = POINT{w->rect.left - c.left, w->rect.top - c.top};
    r = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  } else {
    POINT top = TopClientOrigin(hwnd);
    origin.x -= top.x;
    origin.y -= top.y;
  }
  OffsetRect(&r, origin.x, origin.y);
  return r;
}

RECT ClientRectInTop(HWND hwnd) {
  Window* w = LookUp(hwnd);
  if (!w) return RECT{0, 0, 0, 0};
  RECT c = ClientRectOf(*w);
  POINT origin = ClientOriginOnScreen(hwnd);
  POINT top = TopClientOrigin(hwnd);
  int x = origin.x - top.x, y = origin.y - top.y;
  return RECT{x, y, x + (c.right - c.left), y + (c.bottom - c.top)};
}

// Requests are coalesced. Nothing is posted for a hidden top-level, one without an SDL window or
// one being destroyed. The control is recorded as carrier only when the post succeeds.
void RequestControlPaint(HWND control) {
  HWND top = TopLevelOf(control);
  Window* t = LookUp(top);
  if (!t || !t->visible || !t->sdlWindow || t->destroying) return;
  auto& carriers = paintCarriers();
  auto it = carriers.find(top);
  // A carrier that no longer exists cannot deliver the paint, so a new message is posted through
  // this control instead.
  if (it != carriers.end() && LookUp(it->second)) return;
  if (PostMessageA(control, WM_PZE_PAINT_CONTROLS, 0, 0)) carriers[top] = control;
}

void ForgetControl(HWND control) {
  auto& carriers = paintCarriers();
  // A control only ever carries its own top-level's paint, so the loop ends at the first match.
  // Ending there also avoids touching the erased iterator.
  for (auto it = carriers.begin(); it != carriers.end(); ++it) {
    if (it->second != control) continue;
    HWND top = it->first;
    carriers.erase(it);
    Window* t = LookUp(top);
    if (t && !t->destroying)
      if (HWND other = FindControl(top, control, false)) RequestControlPaint(other);
    return;
  }
}

bool HandleCommonControlMessage(HWND hwnd, UINT message, LRESULT* result) {
  if (message == WM_PZE_PAINT_CONTROLS) {
    HWND top = TopLevelOf(hwnd);
    auto& carriers = paintCarriers();
    auto it = carriers.find(top);
    // The entry is cleared only if this control is the recorded carrier. One paint draws every
    // control of the top-level, which serves all requests made since the post.
    if (it != carriers.end() && it->second == hwnd) carriers.erase(it);
    PaintControlsOf(top);
    *result = 0;
    return true;
  }
  if (message == WM_PZE_SCRIPTED_ANSWER) {
    HWND top = TopLevelOf(hwnd);
    // Erased before the answer runs, so a later showing can queue a new one.
    pendingAnswers().erase(top);
    RunScriptedAnswer(top);
    *result = 0;
    return true;
  }
  return false;
}

void NoteWindowExposed(HWND topLevel, bool shown) {
  // A top-level that is itself a control carries its own paint; otherwise the first control found
  // inside it does.
  HWND control = KindOfControl(topLevel) != ControlKind::None ? topLevel : FindControl(topLevel, nullptr, false);
  if (!control) return;
  RequestControlPaint(control);
  if (!shown || !PzeWin32_IsHeadless() || !ScriptedDialogsEnabled()) return;
  // One answer per showing, however often the desktop reports it.
  if (!pendingAnswers().insert(topLevel).second) return;
  HWND button = FindControl(topLevel, nullptr, true);
  // Without a button, or if posting fails, the mark is removed so a later exposure can try again.
  if (!button || !PostMessageA(button, WM_PZE_SCRIPTED_ANSWER, 0, 0)) pendingAnswers().erase(topLevel);
}

}  // namespace win32impl
