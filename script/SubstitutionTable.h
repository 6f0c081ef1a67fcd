// Text substitution tables: named sets of rewrite rules read from plain-text
// files of the game's data, kept in one list in ascending priority, through
// which a script passes its texts.
//
// A rule line is "from OP to" with the operator "^" (replace a prefix of the
// text), "~" (every occurrence) or "=" (whole words between blanks); a line
// holding "^" uses it wherever the others stand, then "~", then "=". Every
// rule also turns a text equal to its left side into its right side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDataBin;

// The longest text a rule may make: the longest string a script can hold
// (Duktape's limit, as for record reads).
constexpr size_t SUBSTITUTION_MAX_TEXT_BYTES = 0x7FFFFFFF;

struct SubstitutionEntry {
  std::string from;  // never empty
  std::string to;
  char mode;  // '^', '~' or '='
};

class SubstitutionTable {
 public:
  std::string name;
  std::string file;  // as the script named it
  int32_t priority = 0;
  std::vector<SubstitutionEntry> entries;

  // Appends the rules of the stream's text (read to its end).
  void LoadFromFile(CDataBin* stream);
  // Appends the rules of a table file's bytes.
  void Parse(const std::string& text);
  // Rewrites the text by every rule in order. False when a rule would
  // lengthen it past maxBytes: that rule is found out before it changes or
  // allocates anything, and the text stays as the rules before it left it.
  bool Apply(std::string& text, size_t maxBytes = SUBSTITUTION_MAX_TEXT_BYTES) const;
};

// The one list, in ascending priority; equal priorities in registration order.
std::vector<SubstitutionTable>& SubstitutionTables();
// A new empty table after every table whose priority is not greater.
SubstitutionTable& SubstitutionTables_Insert(const std::string& name, int32_t priority);
void SubstitutionTables_RemoveByName(const std::string& name);
void SubstitutionTables_Clear();
