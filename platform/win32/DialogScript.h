// Scripted answers of modal dialogs for headless runs (PZE_HEADLESS=1): the
// PZE_DIALOG environment variable says how every modal dialog ends.
//
//   PZE_DIALOG = "cancel"                      press Cancel
//              | "close"                       close the dialog window
//              | "ok" [":" choice {";" choice}] press OK after the choices
//   choice     = label "=" item                pick `item` in the drop-down
//                                              list labelled `label`
//   item       = the item's text as listed, or "#" and its 0-based position
//
// The words ignore letter case; labels and items are compared exactly. For
// example "ok:Packed archive=GAME2.DAT;Directory=#1". Without PZE_DIALOG a
// headless dialog is cancelled, so a headless run never waits for input.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace win32impl {

struct DialogAnswer {
  enum class Action { Ok, Cancel, Close };
  Action action = Action::Cancel;
  std::vector<std::pair<std::string, std::string>> choices;  // label, item
  std::string error;  // why the text could not be read (the answer is then Cancel)
};

// Reads an answer text; null or empty reads as "cancel".
DialogAnswer ParseDialogAnswer(const char* text);

// The position an item text names in a list: its first exact match, else a
// "#n" position inside the list; -1 when it names none.
int FindScriptedItem(const std::vector<std::string>& items, const std::string& item);

}  // namespace win32impl
