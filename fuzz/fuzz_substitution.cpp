// Substitution-table files and texts: the first byte says where the rules
// end and the text begins. The table is applied whole, which must give what
// the rules rewriting in place occurrence by occurrence give, then rule by
// rule to check the bound to the byte: a rule that lengthens the text to n
// bytes passes a bound of n and fails one of n - 1, leaving the text as it
// was.
#include <cstdint>
#include <string>

#include "script/SubstitutionTable.h"
#include "tests/support/SubstitutionReference.h"

namespace {

// The engine's bound (2 GiB) would make a growing rule take seconds and pass
// libFuzzer's memory limit; the bound's code is the same at any size.
constexpr size_t kMaxTextBytes = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t split = 1 + (size - 1) * data[0] / 255;
  SubstitutionTable table;
  table.Parse(std::string(reinterpret_cast<const char*>(data) + 1, split - 1));
  const std::string text(reinterpret_cast<const char*>(data) + split, size - split);
  std::string whole = text;
  if (table.Apply(whole, kMaxTextBytes)) {
    std::string reference = text;
    testsupport::ApplyTableInPlace(table, reference);
    if (reference != whole) __builtin_trap();
  }

  std::string step = text;
  for (const SubstitutionEntry& entry : table.entries) {
    SubstitutionTable one;
    one.entries.push_back(entry);
    std::string next = step;
    if (!one.Apply(next, kMaxTextBytes)) {
      if (next != step) __builtin_trap();
      break;
    }
    if (next.size() > step.size()) {
      std::string again = step;
      if (!one.Apply(again, next.size()) || again != next) __builtin_trap();
      again = step;
      if (one.Apply(again, next.size() - 1) || again != step) __builtin_trap();
    }
    step.swap(next);
  }
  return 0;
}
