// Ends a headless dialog as PZE_DIALOG says, through the same messages a
// user's input would cause: the drop-down lists get their selections
// (CB_SETCURSEL and CBN_SELCHANGE), then OK or Cancel is clicked (BM_CLICK),
// or the window is asked to close (WM_CLOSE). Each answer is reported on
// stderr, so a test log shows how its dialogs ended.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/win32/DialogControls.h"
#include "platform/win32/DialogScript.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_dialog_testhooks.h"

namespace win32impl {
namespace {

bool g_scripted = true;
std::optional<std::string> g_answerOverride;

std::string TextOf(HWND hwnd) {
  Window* w = LookUp(hwnd);
  return w ? w->text : std::string();
}

std::vector<std::string> ItemsOf(HWND combo) {
  std::vector<std::string> items;
  LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) break;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    items.push_back(text);
  }
  return items;
}

// The drop-down list a label names: the first combo box after the label
// among the dialog's controls.
HWND ComboLabelled(HWND dialog, const std::string& label) {
  Window* d = LookUp(dialog);
  if (!d) return nullptr;
  bool afterLabel = false;
  for (HWND child : d->children) {
    ControlKind kind = KindOfControl(child);
    if (kind == ControlKind::Static && TextOf(child) == label) afterLabel = true;
    if (afterLabel && kind == ControlKind::ComboBox) return child;
  }
  return nullptr;
}

// The labels that name a drop-down list, in the dialog's order.
std::vector<std::string> ComboLabels(HWND dialog) {
  std::vector<std::string> labels;
  Window* d = LookUp(dialog);
  if (!d) return labels;
  std::string label;
  bool haveLabel = false;
  for (HWND child : d->children) {
    ControlKind kind = KindOfControl(child);
    if (kind == ControlKind::Static) {
      label = TextOf(child);
      haveLabel = true;
    } else if (kind == ControlKind::ComboBox && haveLabel) {
      labels.push_back(label);
      haveLabel = false;
    }
  }
  return labels;
}

std::string Listed(const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "\"" : ", \"") + item + "\"";
  return list.empty() ? "none" : list;
}

// Applies the choices; the reason when one cannot be made.
std::string MakeChoices(HWND dialog, const DialogAnswer& answer) {
  for (const auto& [label, item] : answer.choices) {
    HWND combo = ComboLabelled(dialog, label);
    if (!combo) {
      return "no drop-down list labelled \"" + label + "\" (labels: " + Listed(ComboLabels(dialog)) + ")";
    }
    std::vector<std::string> items = ItemsOf(combo);
    int index = FindScriptedItem(items, item);
    if (index < 0) return "\"" + label + "\" lists no \"" + item + "\" (items: " + Listed(items) + ")";
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (!LookUp(dialog) || !LookUp(combo)) return "the dialog went away";
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    if (!LookUp(dialog)) return "the dialog went away";
  }
  return std::string();
}

void Click(HWND dialog, int id) {
  if (HWND button = GetDlgItem(dialog, id))
    SendMessageA(button, BM_CLICK, 0, 0);
  else
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

const char* AnswerText() {
  if (g_answerOverride) return g_answerOverride->c_str();
  return std::getenv("PZE_DIALOG");
}

}  // namespace

bool ScriptedDialogsEnabled() { return g_scripted; }

void RunScriptedAnswer(HWND dialog) {
  if (!LookUp(dialog) || !IsWindowVisible(dialog)) return;
  const char* text = AnswerText();
  DialogAnswer answer = ParseDialogAnswer(text);
  std::string title = TextOf(dialog);
  if (answer.error.empty() && answer.action == DialogAnswer::Action::Ok) {
    std::string failure = MakeChoices(dialog, answer);
    if (!failure.empty()) answer = DialogAnswer{DialogAnswer::Action::Cancel, {}, failure};
    if (!LookUp(dialog)) return;
  }
  if (!answer.error.empty()) {
    std::fprintf(stderr, "Dialog \"%s\": PZE_DIALOG: %s; cancelled\n", title.c_str(), answer.error.c_str());
  } else if (!text || !*text) {
    std::fprintf(stderr, "Dialog \"%s\": cancelled (headless, PZE_DIALOG not set)\n", title.c_str());
  } else {
    std::fprintf(stderr, "Dialog \"%s\": answered \"%s\"\n", title.c_str(), text);
  }
  switch (answer.action) {
    case DialogAnswer::Action::Ok:
      Click(dialog, IDOK);
      break;
    case DialogAnswer::Action::Cancel:
      Click(dialog, IDCANCEL);
      break;
    case DialogAnswer::Action::Close:
      PostMessageA(dialog, WM_CLOSE, 0, 0);
      break;
  }
}

}  // namespace win32impl

void PzeWin32_SetScriptedDialogs(bool on) { win32impl::g_scripted = on; }

void PzeWin32_SetDialogAnswer(const char* answer) {
  if (answer)
    win32impl::g_answerOverride = answer;
  else
    win32impl::g_answerOverride.reset();
}
