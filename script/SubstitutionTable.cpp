#include "script/SubstitutionTable.h"

#include <algorithm>
#include <cstring>

#include "data/ReadStream.h"

namespace {

std::vector<SubstitutionTable> g_Tables;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsOperatorOrBlank(char c) { return c == '^' || c == '~' || c == '=' || IsBlank(c); }

// One line without its line feed: leading blanks gone; trailing blanks gone
// too unless it was the file's last line without a line feed.
void ParseLine(std::string line, std::vector<SubstitutionEntry>& entries) {
  size_t op = std::string::npos;
  char mode = 0;
  for (char candidate : {'^', '~', '='}) {
    op = line.find(candidate);
    if (op != std::string::npos) {
      mode = candidate;
      break;
    }
  }
  if (!mode) return;
  size_t fromEnd = op;
  while (fromEnd > 0 && IsBlank(line[fromEnd - 1])) --fromEnd;
  if (fromEnd == 0) return;
  size_t toStart = op + 1;
  while (toStart < line.size() && IsOperatorOrBlank(line[toStart])) ++toStart;
  entries.push_back(SubstitutionEntry{line.substr(0, fromEnd), line.substr(toStart), mode});
}

// "^": a prefix; with an empty right side the blanks after it go too.
void ApplyPrefix(std::string& s, const SubstitutionEntry& e) {
  if (s.compare(0, e.from.size(), e.from) != 0) return;
  size_t end = e.from.size();
  if (e.to.empty()) {
    while (end < s.size() && IsBlank(s[end])) ++end;
  }
  s.replace(0, end, e.to);
}

// "~": every occurrence, the search going on after each replacement (one
// pass over the text, so a rule costs the same however often it matches).
void ApplyEvery(std::string& s, const SubstitutionEntry& e) {
  size_t found = s.find(e.from);
  if (found == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  size_t done = 0;
  for (; found != std::string::npos; found = s.find(e.from, done)) {
    out.append(s, done, found - done);
    out += e.to;
    done = found + e.from.size();
  }
  out.append(s, done, std::string::npos);
  s.swap(out);
}

// "=": occurrences between blanks (or the ends of the text). Removing one
// tidies the blanks around it; one removed at the very end ends the table's
// apply (false). The text is rebuilt in one pass: `out` holds what is done,
// s[i..] what is left, and together they are the text as it stands.
bool ApplyWords(std::string& s, const SubstitutionEntry& e) {
  std::string out;
  size_t i = 0;
  size_t found = s.find(e.from);
  if (found == std::string::npos) return true;
  out.reserve(s.size());
  bool goOn = true;
  for (; found != std::string::npos; found = s.find(e.from, found)) {
    const bool startsWord = found == i ? (out.empty() || IsBlank(out.back())) : IsBlank(s[found - 1]);
    const size_t after = found + e.from.size();
    const bool endsWord = after == s.size() || IsBlank(s[after]);
    if (!startsWord || !endsWord) {
      ++found;
      continue;
    }
    out.append(s, i, found - i);
    out += e.to;
    i = after;
    if (e.to.empty()) {
      if (out.empty()) {
        while (i < s.size() && IsBlank(s[i])) ++i;
      } else if (i == s.size()) {
        while (!out.empty() && IsBlank(out.back())) out.pop_back();
        goOn = false;
        break;
      } else if (IsBlank(s[i]) && IsBlank(out.back())) {
        ++i;
      }
    }
    found = i;
  }
  out.append(s, i, std::string::npos);
  s.swap(out);
  return goOn;
}

}  // namespace

void SubstitutionTable::LoadFromFile(CDataBin* stream) { Parse(ReadStreamToEnd(stream)); }

void SubstitutionTable::Parse(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool lastWithoutFeed = end == std::string::npos;
    if (lastWithoutFeed) end = text.size();
    size_t first = start;
    while (first < end && IsBlank(text[first])) ++first;
    size_t last = end;
    if (!lastWithoutFeed) {
      while (last > first && IsBlank(text[last - 1])) --last;
    }
    if (last > first) ParseLine(text.substr(first, last - first), entries);
    start = end + 1;
  }
}

void SubstitutionTable::Apply(std::string& s) const {
  for (const SubstitutionEntry& e : entries) {
    if (s == e.from) {
      s = e.to;
      continue;
    }
    switch (e.mode) {
      case '^':
        ApplyPrefix(s, e);
        break;
      case '~':
        ApplyEvery(s, e);
        break;
      default:
        if (!ApplyWords(s, e)) return;
        break;
    }
  }
}

std::vector<SubstitutionTable>& SubstitutionTables() { return g_Tables; }

SubstitutionTable& SubstitutionTables_Insert(const std::string& name, int32_t priority) {
  auto place = std::upper_bound(g_Tables.begin(), g_Tables.end(), priority,
                                [](int32_t p, const SubstitutionTable& t) { return p < t.priority; });
  SubstitutionTable table;
  table.name = name;
  table.priority = priority;
  return *g_Tables.insert(place, std::move(table));
}

void SubstitutionTables_RemoveByName(const std::string& name) {
  g_Tables.erase(std::remove_if(g_Tables.begin(), g_Tables.end(),
                                [&](const SubstitutionTable& t) { return t.name == name; }),
                 g_Tables.end());
}

void SubstitutionTables_Clear() { g_Tables.clear(); }
