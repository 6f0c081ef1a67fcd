/*
 * Reads the PZE_DIALOG answer text into a DialogAnswer and finds the list position a scripted item
 * names. ParseDialogAnswer splits the text at its first colon into the action word and the
 * choices; FindScriptedItem then resolves each choice's item among a drop-down's texts.
 */
#include "platform/win32/DialogScript.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>

namespace win32impl {
namespace {

bool SameWord(const std::string& text, const char* word) { return strcasecmp(text.c_str(), word) == 0; }

DialogAnswer Failed(std::string why) {
  DialogAnswer answer;
  answer.error = std::move(why);
  return answer;
}

}  // namespace

DialogAnswer ParseDialogAnswer(const char* text) {
  DialogAnswer answer;
  // A default DialogAnswer is Cancel with no error.
  if (!text || !*text) return answer;
  std::string all = text;
  size_t colon = all.find(':');
  // Without a colon, substr takes the whole text as the word.
  std::string word = all.substr(0, colon);
  if (SameWord(word, "cancel") || SameWord(word, "close")) {
    // Even "cancel:" with nothing after the colon is refused.
    if (colon != std::string::npos) return Failed("\"" + word + "\" takes no choices");
    answer.action = SameWord(word, "close") ? DialogAnswer::Action::Close : DialogAnswer::Action::Cancel;
    return answer;
  }
  if (!SameWord(word, "ok")) return Failed("unknown answer \"" + word + "\" (ok, cancel or close)");
  answer.action = DialogAnswer::Action::Ok;
  if (colon == std::string::npos) return answer;
  size_t start = colon + 1;
  // After the last choice, start becomes size()+1 and the loop ends; empty segments from ";;" or a
  // trailing ";" are skipped.
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    std::string choice = all.substr(start, end - start);
    start = end + 1;
    if (choice.empty()) continue;
    size_t equals = choice.find('=');
    // An empty label is refused, but an empty item ("Label=") is kept.
    if (equals == std::string::npos || equals == 0)
      return Failed("choice \"" + choice + "\" is not label=item");
    answer.choices.emplace_back(choice.substr(0, equals), choice.substr(equals + 1));
  }
  return answer;
}

// An exact match comes first, so an item literally named "#1" wins over position 1.
int FindScriptedItem(const std::vector<std::string>& items, const std::string& item) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return static_cast<int>(i);
  if (item.size() < 2 || item[0] != '#') return -1;
  const char* digits = item.c_str() + 1;
  // A leading digit is required because strtoul would also accept a sign or whitespace.
  if (*digits < '0' || *digits > '9') return -1;
  char* end = nullptr;
  errno = 0;
  unsigned long position = std::strtoul(digits, &end, 10);
  // errno catches overflow, *end refuses text such as "#1x", and the bound refuses positions past
  // the list: "#1" in three items gives 1.
  if (errno != 0 || *end != '\0' || position >= items.size()) return -1;
  return static_cast<int>(position);
}

}  // namespace win32impl
