// Substitution rules as their description reads, each rewriting the text in
// place occurrence by occurrence: the reference the one-pass rewriting of
// SubstitutionTable::Apply is checked against (tests and fuzzing).
#pragma once

#include <string>

#include "script/SubstitutionTable.h"

namespace testsupport {

inline bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// One rule; false when it ends the table's apply.
inline bool ApplyRuleInPlace(const SubstitutionEntry& e, std::string& s) {
  if (s == e.from) {
    s = e.to;
    return true;
  }
  if (e.mode == '^') {
    if (s.compare(0, e.from.size(), e.from) != 0) return true;
    size_t end = e.from.size();
    if (e.to.empty()) {
      while (end < s.size() && IsBlankByte(s[end])) ++end;
    }
    s.replace(0, end, e.to);
  } else if (e.mode == '~') {
    for (size_t p = s.find(e.from); p != std::string::npos; p = s.find(e.from, p + e.to.size())) {
      s.replace(p, e.from.size(), e.to);
    }
  } else if (e.mode == '=') {
    size_t pos = 0;
    for (size_t p = s.find(e.from, pos); p != std::string::npos; p = s.find(e.from, pos)) {
      const size_t after = p + e.from.size();
      if (!((p == 0 || IsBlankByte(s[p - 1])) && (after == s.size() || IsBlankByte(s[after])))) {
        pos = p + 1;
        continue;
      }
      s.replace(p, e.from.size(), e.to);
      if (e.to.empty()) {
        if (p == 0) {
          while (!s.empty() && IsBlankByte(s[0])) s.erase(0, 1);
        } else if (p == s.size()) {
          while (!s.empty() && IsBlankByte(s.back())) s.pop_back();
          return false;
        } else if (IsBlankByte(s[p]) && IsBlankByte(s[p - 1])) {
          s.erase(p, 1);
        }
      }
      pos = p + e.to.size();
    }
  }
  return true;
}

// Every rule of the table in order, as Apply without a bound.
inline void ApplyTableInPlace(const SubstitutionTable& table, std::string& s) {
  for (const SubstitutionEntry& e : table.entries) {
    if (!ApplyRuleInPlace(e, s)) return;
  }
}

}  // namespace testsupport
