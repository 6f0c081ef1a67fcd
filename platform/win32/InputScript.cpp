// Reading the scripted input of PZE_INPUT (InputScript.h).
#include <windows.h>

#include "platform/win32/InputScript.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace win32impl {
namespace {

// The whole word must be a decimal number. Trailing characters, overflow (errno) or a value
// outside [low, high] fail, and out is left untouched then.
bool ParseInt(const std::string& word, long low, long high, int* out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

// The line without its comment: a "#" at the start or after a blank.
std::string WithoutComment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool ParseButton(const std::string& word, Uint8* button) {
  if (word == "left") *button = SDL_BUTTON_LEFT;
  else if (word == "right") *button = SDL_BUTTON_RIGHT;
  else if (word == "middle") *button = SDL_BUTTON_MIDDLE;
  else return false;
  return true;
}

// The text after the event word, as typed: one blank after "text" separates it.
std::string TextArgument(const std::string& line) {
  // The first "text" in the line is the event word, since the frame word before it must be digits.
  // Only one blank after it is dropped, so "3 text  hi" types " hi". Trailing blanks and the
  // carriage return of CRLF lines are removed.
  size_t p = line.find("text");
  p += 4;
  if (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  std::string text = line.substr(p);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
  return text;
}

// An event line into `event`; the reason when it is malformed.
std::string ParseLine(const std::string& line, ScriptedInput* event) {
  // Callers pass only lines with at least one word, so words[0] exists.
  const std::vector<std::string> words = Words(line);
  if (!ParseInt(words[0], 0, INT_MAX, &event->frame)) return "the frame \"" + words[0] + "\" is not a number from 0";
  if (words.size() < 2) return "no event after the frame";
  const std::string& name = words[1];
  const size_t arguments = words.size() - 2;
  // Checks the argument count before words[2] onward are read; on a mismatch the error gives the
  // expected form.
  auto expect = [&](size_t count, const char* form) -> std::string {
    return arguments == count ? std::string() : "\"" + name + "\" takes " + form;
  };
  using Kind = ScriptedInput::Kind;
  if (name == "move") {
    event->kind = Kind::Move;
    if (std::string e = expect(2, "X Y"); !e.empty()) return e;
    if (!ParseInt(words[2], -32768, 32767, &event->x) || !ParseInt(words[3], -32768, 32767, &event->y))
      return "\"move\" takes X Y, whole numbers from -32768 to 32767";
  } else if (name == "down" || name == "up") {
    event->kind = name == "down" ? Kind::ButtonDown : Kind::ButtonUp;
    if (arguments != 1 || !ParseButton(words[2], &event->button))
      return "\"" + name + "\" takes one button: left, right or middle";
  } else if (name == "wheel") {
    event->kind = Kind::Wheel;
    if (arguments != 1 || !ParseInt(words[2], -1000, 1000, &event->notches))
      return "\"wheel\" takes a number of notches from -1000 to 1000";
  } else if (name == "keydown" || name == "keyup") {
    event->kind = name == "keydown" ? Kind::KeyDown : Kind::KeyUp;
    if (arguments == 0) return "\"" + name + "\" takes an SDL scan-code name";
    // Names may hold blanks ("Left Alt"): the rest of the line, blanks as one.
    std::string key = words[2];
    // Words are joined by single blanks: "keydown Left   Alt" looks up "Left Alt".
    for (size_t i = 3; i < words.size(); ++i) key += " " + words[i];
    event->scancode = SDL_GetScancodeFromName(key.c_str());
    if (event->scancode == SDL_SCANCODE_UNKNOWN) return "\"" + key + "\" is not an SDL scan-code name";
  } else if (name == "text") {
    event->kind = Kind::Text;
    event->text = TextArgument(line);
    if (event->text.empty()) return "\"text\" takes the characters to type";
  } else if (name == "close") {
    event->kind = Kind::Close;
    if (std::string e = expect(0, "no arguments"); !e.empty()) return e;
  } else {
    return "unknown event \"" + name + "\"";
  }
  return std::string();
}

}  // namespace

// Lines are numbered as read, blank and comment lines included, so errorLine matches the file.
// Frames may repeat but not go down. The first error empties the events and ends parsing.
InputScript ParseInputScript(const std::string& text) {
  InputScript script;
  std::istringstream in(text);
  int number = 0;
  int lastFrame = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    line = WithoutComment(line);
    if (Words(line).empty()) continue;
    ScriptedInput event;
    std::string error = ParseLine(line, &event);
    // The frame order is checked only after the line itself parses, so a malformed line reports
    // its own error first.
    if (error.empty() && event.frame < lastFrame)
      error = "frame " + std::to_string(event.frame) + " comes after frame " + std::to_string(lastFrame);
    if (!error.empty()) {
      script.events.clear();
      script.errorLine = number;
      script.error = error;
      return script;
    }
    lastFrame = event.frame;
    script.events.push_back(event);
  }
  return script;
}

}  // namespace win32impl
