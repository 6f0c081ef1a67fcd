#include "script/SubstitutionTable.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>

#include "data/ReadStream.h"
#include "script/SubstitutionTableScan.h"

using namespace substitution;

namespace {

std::vector<SubstitutionTable> g_Tables;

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

// The longest text a step may make from s: a step may always keep a text
// as long as its input, which may itself be longer than maxBytes.
uint64_t LongestAllowed(const std::string& s, size_t maxBytes) { return std::max<uint64_t>(s.size(), maxBytes); }

// A lengthening step passes the bound when the text it would make is
// longer than both its input and maxBytes.
bool PassesBound(const std::string& s, uint64_t length, size_t maxBytes) {
  return length > LongestAllowed(s, maxBytes);
}

// The length of a text of size bytes once count occurrences of fromSize
// bytes became toSize bytes each; UINT64_MAX when that would not fit in 64
// bits, so a wrapped length never sizes a text that is then overrun.
uint64_t ReplacedLength(uint64_t size, uint64_t count, uint64_t fromSize, uint64_t toSize) {
  uint64_t added;
  if (__builtin_mul_overflow(count, toSize, &added)) return UINT64_MAX;
  const uint64_t kept = size - count * fromSize;  // the occurrences lie within the text
  return added > UINT64_MAX - kept ? UINT64_MAX : kept + added;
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
uint64_t CountEvery(std::string_view text, std::string_view from) {
  if (from.size() == 1) return CountLetter(text, from[0]);
  uint64_t count = 0;
  for (size_t found = FindFrom(text, from, 0); found != std::string::npos;
       found = FindFrom(text, from, found + from.size())) {
    ++count;
  }
  return count;
}

// "~" of one letter, written at put: what lies between its runs is copied
// whole, and each run becomes as many copies of the right side.
void PutEveryLetter(std::string_view text, char letter, std::string_view to, char* put) {
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    const char* const run = FindLetter(p, end, letter);
    put = PutBytes(std::string_view(p, static_cast<size_t>(run - p)), put);
    if (run == end) return;
    p = RunEnd(run, end, letter);
    put = PutCopies(to, static_cast<uint64_t>(p - run), put);
  }
}

// "~" of a longer left side, written at put.
void PutEvery(std::string_view text, std::string_view from, std::string_view to, char* put) {
  size_t done = 0;
  for (size_t found = FindFrom(text, from, 0); found != std::string::npos; found = FindFrom(text, from, done)) {
    put = PutBytes(text.substr(done, found - done), put);
    put = PutBytes(to, put);
    done = found + from.size();
  }
  PutBytes(text.substr(done), put);
}

// "~": every occurrence, the search going on after each replacement. The
// occurrences are counted first, so a text too long is found out before
// anything is allocated and the new text is made at its size in one pass.
Step ApplyEvery(std::string& s, const SubstitutionEntry& e, size_t maxBytes) {
  const uint64_t count = CountEvery(s, e.from);
  if (count == 0) return Step::NEXT_RULE;
  const uint64_t length = ReplacedLength(s.size(), count, e.from.size(), e.to.size());
  if (PassesBound(s, length, maxBytes)) return Step::TOO_LONG;
  std::string out(length, '\0');
  if (e.from.size() == 1) {
    PutEveryLetter(s, e.from[0], e.to, out.data());
  } else {
    PutEvery(s, e.from, e.to, out.data());
  }
  s.swap(out);
  return Step::NEXT_RULE;
}

// The text's length after "=" with a right side longer than the left (so
// not empty: no blanks are tidied, and the byte before an occurrence right
// after a replacement is the right side's last), counted without building
// it. The count stops once it passes limit, which must be at least the
// text's own length: a length past the limit is too long whatever the rest.
uint64_t LengthenedWords(std::string_view text, std::string_view from, std::string_view to, uint64_t limit) {
  const uint64_t growth = to.size() - from.size();
  uint64_t length = text.size();
  size_t replacedUpTo = 0;
  for (size_t found = FindFrom(text, from, 0); found != std::string::npos && length <= limit;
       found = FindFrom(text, from, found)) {
    const bool startsWord = found == 0 || IsBlank(found == replacedUpTo ? to.back() : text[found - 1]);
    const size_t after = found + from.size();
    const bool endsWord = after == text.size() || IsBlank(text[after]);
    if (!startsWord || !endsWord) {
      ++found;
      continue;
    }
    length += growth;
    found = replacedUpTo = after;
  }
  return length;
}

// "=" written at begin; answers the end of what it wrote and whether the
// table's apply goes on. The new text is made in one pass: what is written
// holds what is done, text[i..] what is left, and together they are the
// text as it stands.
std::pair<char*, Step> PutWords(std::string_view text, std::string_view from, std::string_view to, char* begin) {
  char* put = begin;
  size_t i = 0;
  for (size_t found = FindFrom(text, from, 0); found != std::string::npos; found = FindFrom(text, from, found)) {
    const bool startsWord = found == i ? (put == begin || IsBlank(put[-1])) : IsBlank(text[found - 1]);
    const size_t after = found + from.size();
    const bool endsWord = after == text.size() || IsBlank(text[after]);
    if (!startsWord || !endsWord) {
      ++found;
      continue;
    }
    put = PutBytes(text.substr(i, found - i), put);
    put = PutBytes(to, put);
    i = after;
    if (to.empty()) {
      if (put == begin) {
        while (i < text.size() && IsBlank(text[i])) ++i;
      } else if (i == text.size()) {
        while (put != begin && IsBlank(put[-1])) --put;
        return {put, Step::TABLE_DONE};
      } else if (IsBlank(text[i]) && IsBlank(put[-1])) {
        ++i;
      }
    }
    found = i;
  }
  return {PutBytes(text.substr(i), put), Step::NEXT_RULE};
}

// "=" of one letter that is not a blank, with a right side, written at
// put; answers the end of what it wrote. No blank is tidied, and a
// replacement leaves a blank or the end after it, so the words are the
// letters of the text with a blank or an end of the text on each side.
char* PutLetterWords(std::string_view text, char letter, std::string_view to, char* put) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* done = p;
  for (const char* found = FindLetter(p, end, letter); found != end; found = FindLetter(found + 1, end, letter)) {
    if ((found == p || IsBlank(found[-1])) && (found + 1 == end || IsBlank(found[1]))) {
      put = PutBytes(std::string_view(done, static_cast<size_t>(found - done)), put);
      put = PutBytes(to, put);
      done = found + 1;
    }
  }
  return PutBytes(std::string_view(done, static_cast<size_t>(end - done)), put);
}

// "=": occurrences between blanks (or the ends of the text). Removing one
// tidies the blanks around it; one removed at the very end ends the table's
// apply. A rule with a longer right side counts its words first, so a text
// too long is found out before anything is allocated and the new text is
// made at its size; any other makes a text no longer than its input.
Step ApplyWords(std::string& s, const SubstitutionEntry& e, size_t maxBytes) {
  if (FindFrom(s, e.from, 0) == std::string::npos) return Step::NEXT_RULE;
  const bool plainLetter = e.from.size() == 1 && !IsBlank(e.from[0]) && !e.to.empty();
  uint64_t length = s.size();
  if (e.to.size() > e.from.size()) {
    length = plainLetter ? ReplacedLength(s.size(), CountLetterWords(s, e.from[0]), 1, e.to.size())
                         : LengthenedWords(s, e.from, e.to, LongestAllowed(s, maxBytes));
    if (PassesBound(s, length, maxBytes)) return Step::TOO_LONG;
  }
  std::string out(length, '\0');
  Step step = Step::NEXT_RULE;
  char* end;
  if (plainLetter) {
    end = PutLetterWords(s, e.from[0], e.to, out.data());
  } else {
    std::tie(end, step) = PutWords(s, e.from, e.to, out.data());
  }
  out.resize(static_cast<size_t>(end - out.data()));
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
