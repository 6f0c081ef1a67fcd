// Substitution-table files and texts: the first byte says where the rules
// end and the text begins.
#include <cstdint>
#include <string>

#include "script/SubstitutionTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t split = 1 + (size - 1) * data[0] / 255;
  SubstitutionTable table;
  table.Parse(std::string(reinterpret_cast<const char*>(data) + 1, split - 1));
  std::string text(reinterpret_cast<const char*>(data) + split, size - split);
  // Growing rules ("a~aa") may double the text per rule; keep each run small.
  if (text.size() > 256 || table.entries.size() > 16) return 0;
  table.Apply(text);
  return 0;
}
