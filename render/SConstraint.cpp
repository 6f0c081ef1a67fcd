/*
 * Maps walk-constraint texts to operator codes and back, parses an operator followed by a number,
 * and makes the constraint object for a code.
 */
#include "render/SConstraint.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "data/StringUtils.h"

namespace {

struct SOpText {
  const char* text;
  int op;
};

// The canonical texts first (WalkOpToString answers from them), then the
// alternative spellings scripts may use.
constexpr SOpText kOpTexts[] = {
    {"<", WALKOP_LESS},     {"<=", WALKOP_LEQUAL}, {"==", WALKOP_EQUAL}, {">=", WALKOP_GEQUAL},
    {">", WALKOP_GREATER},  {"!=", WALKOP_NOT},    {"mask", WALKOP_MASK}, {"=<", WALKOP_LEQUAL},
    {"=", WALKOP_EQUAL},    {"=>", WALKOP_GEQUAL}, {"<>", WALKOP_NOT},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* WalkOpToString(int code) {
  if (code < 0 || code >= kWalkOpCount) return nullptr;
  return kOpTexts[code].text;
}

int WalkOpFromString(const char* text) {
  if (!text) return -1;
  for (const SOpText& entry : kOpTexts) {
    if (std::strcmp(entry.text, text) == 0) return entry.op;
  }
  return -1;
}

bool ParseWalkConstraint(const char* text, int& op, int32_t& value) {
  // Text starting with a digit has no operator and is rejected.
  if (!text || !*text || IsDigit(*text)) return false;
  const char* digits = text;
  while (*digits && !IsDigit(*digits)) ++digits;
  if (!*digits || !IsUnsignedText(digits, NUMTEXT_NEED_DIGITS)) return false;
  // The operator is everything before the first digit: "<=12" gives "<=", while "<= 12" gives "<=
  // ", which matches no entry and fails.
  const int parsedOp = WalkOpFromString(std::string(text, digits).c_str());
  if (parsedOp < 0) return false;
  int64_t number = 0;
  for (const char* c = digits; IsDigit(*c); ++c) {
    number = number * 10 + (*c - '0');
    // Digits are read until the first non-digit, and any value above INT32_MAX is clamped to it,
    // so "==99999999999" yields INT32_MAX.
    if (number > INT32_MAX) {
      number = INT32_MAX;
      break;
    }
  }
  // The outputs are written only on success.
  op = parsedOp;
  value = static_cast<int32_t>(number);
  return true;
}

std::unique_ptr<SConstraint> SConstraint::Create(int op, uint16_t value) {
  switch (op) {
    case WALKOP_LESS: return std::make_unique<SConLess>(value);
    case WALKOP_LEQUAL: return std::make_unique<SConLEqual>(value);
    case WALKOP_EQUAL: return std::make_unique<SConEqual>(value);
    case WALKOP_GEQUAL: return std::make_unique<SConGEqual>(value);
    case WALKOP_GREATER: return std::make_unique<SConGreater>(value);
    case WALKOP_NOT: return std::make_unique<SConNot>(value);
    case WALKOP_MASK: return std::make_unique<SConMask>(value);
    // SetConstraint relies on this null to keep its previous constraint.
    default: return nullptr;
  }
}
