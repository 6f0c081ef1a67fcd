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

// What one rule's step leaves the table's apply to do.
enum class Step { NEXT_RULE, TABLE_DONE, TOO_LONG };

// A lengthening step passes the bound when the text it would make is
// longer than both its input and maxBytes.
bool PassesBound(const std::string& s, uint64_t length, size_t maxBytes) {
  return length > s.size() && length > maxBytes;
}

// The whole text equal to the left side becomes the right side.
Step ApplyWhole(std::string& s, const SubstitutionEntry& e, size_t maxBytes) {
  if (PassesBound(s, e.to.size(), maxBytes)) return Step::TOO_LONG;
  s = e.to;
  return Step::NEXT_RULE;
}

// "^": a prefix; with an empty right side the blanks after it go too.
Step ApplyPrefix(std::string& s, const SubstitutionEntry& e, size_t maxBytes) {
  if (s.compare(0, e.from.size(), e.from) != 0) return Step::NEXT_RULE;
  size_t end = e.from.size();
  if (e.to.empty()) {
    while (end < s.size() && IsBlank(s[end])) ++end;
  }
  if (PassesBound(s, uint64_t{s.size()} - end + e.to.size(), maxBytes)) return Step::TOO_LONG;
  s.replace(0, end, e.to);
  return Step::NEXT_RULE;
}

// The occurrences "~" replaces: each searched right after the one before.
uint64_t CountEvery(const std::string& s, const std::string& from) {
  uint64_t count = 0;
  for (size_t found = s.find(from); found != std::string::npos;
       found = s.find(from, found + from.size())) {
    ++count;
  }
  return count;
}

// "~": every occurrence, the search going on after each replacement. The
// occurrences are counted first, so a text too long is found out before
// anything is allocated and the new text is made at its size in one pass.
Step ApplyEvery(std::string& s, const SubstitutionEntry& e, size_t maxBytes) {
  const uint64_t count = CountEvery(s, e.from);
  if (count == 0) return Step::NEXT_RULE;
  const uint64_t length = s.size() - count * e.from.size() + count * e.to.size();
  if (PassesBound(s, length, maxBytes)) return Step::TOO_LONG;
  std::string out(length, '\0');
  char* put = out.data();
  size_t done = 0;
  for (size_t found = s.find(e.from); found != std::string::npos; found = s.find(e.from, done)) {
    put = std::copy(s.data() + done, s.data() + found, put);
    put = std::copy(e.to.begin(), e.to.end(), put);
    done = found + e.from.size();
  }
  std::copy(s.data() + done, s.data() + s.size(), put);
  s.swap(out);
  return Step::NEXT_RULE;
}

// The text's length after "=" with a right side longer than the left (so
// not empty: no blanks are tidied, and the byte before an occurrence right
// after a replacement is the right side's last), counted without building
// it; the count stops once it passes limit.
uint64_t LengthenedWords(const std::string& s, const SubstitutionEntry& e, uint64_t limit) {
  const uint64_t growth = e.to.size() - e.from.size();
  uint64_t length = s.size();
  size_t replacedUpTo = 0;
  for (size_t found = s.find(e.from); found != std::string::npos && length <= limit;
       found = s.find(e.from, found)) {
    const bool startsWord = found == 0 || IsBlank(found == replacedUpTo ? e.to.back() : s[found - 1]);
    const size_t after = found + e.from.size();
    const bool endsWord = after == s.size() || IsBlank(s[after]);
    if (!startsWord || !endsWord) {
      ++found;
      continue;
    }
    length += growth;
    found = replacedUpTo = after;
  }
  return length;
}

// "=": occurrences between blanks (or the ends of the text). Removing one
// tidies the blanks around it; one removed at the very end ends the table's
// apply. The text is rebuilt in one pass: `out` holds what is done, s[i..]
// what is left, and together they are the text as it stands.
Step ApplyWords(std::string& s, const SubstitutionEntry& e, size_t maxBytes) {
  size_t found = s.find(e.from);
  if (found == std::string::npos) return Step::NEXT_RULE;
  // Counted only when the text could pass the bound, that is when it would
  // were it made of occurrences end to end.
  uint64_t length = s.size();
  if (e.to.size() > e.from.size() &&
      PassesBound(s, s.size() + s.size() / e.from.size() * (e.to.size() - e.from.size()), maxBytes)) {
    length = LengthenedWords(s, e, maxBytes);
    if (PassesBound(s, length, maxBytes)) return Step::TOO_LONG;
  }
  std::string out;
  out.reserve(length);
  size_t i = 0;
  Step step = Step::NEXT_RULE;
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
        step = Step::TABLE_DONE;
        break;
      } else if (IsBlank(s[i]) && IsBlank(out.back())) {
        ++i;
      }
    }
    found = i;
  }
  out.append(s, i, std::string::npos);
  s.swap(out);
  return step;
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

bool SubstitutionTable::Apply(std::string& s, size_t maxBytes) const {
  for (const SubstitutionEntry& e : entries) {
    Step step;
    if (s == e.from) {
      step = ApplyWhole(s, e, maxBytes);
    } else if (e.mode == '^') {
      step = ApplyPrefix(s, e, maxBytes);
    } else if (e.mode == '~') {
      step = ApplyEvery(s, e, maxBytes);
    } else {
      step = ApplyWords(s, e, maxBytes);
    }
    if (step == Step::TOO_LONG) return false;
    if (step == Step::TABLE_DONE) return true;
  }
  return true;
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
