// Walk constraints: each operator's test over the mask values, the operator
// texts both ways, and the constraint texts scripts write.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "render/SConstraint.h"

namespace {

struct OperatorCase {
  int op;
  uint16_t value;
  std::string accepted;  // one character per mask value 0..39: '1' passes
};

// Value 6 for "mask" is bits 1 and 2: mask values 1, 2, 33 and 34.
const OperatorCase kOperators[] = {
    {WALKOP_LESS, 3, "1110000000000000000000000000000000000000"},
    {WALKOP_LEQUAL, 3, "1111000000000000000000000000000000000000"},
    {WALKOP_EQUAL, 3, "0001000000000000000000000000000000000000"},
    {WALKOP_GEQUAL, 3, "0001111111111111111111111111111111111111"},
    {WALKOP_GREATER, 3, "0000111111111111111111111111111111111111"},
    {WALKOP_NOT, 0, "0111111111111111111111111111111111111111"},
    {WALKOP_MASK, 0x0006, "0110000000000000000000000000000001100000"},
    {WALKOP_LESS, 0, "0000000000000000000000000000000000000000"},
};

// Each case pairs an operator and value with the expected Test result for mask values 0 to 39, a
// range wide enough to go past 31.
TEST(WalkConstraint, EachOperatorTestsTheMaskValue) {
  for (const OperatorCase& c : kOperators) {
    auto constraint = SConstraint::Create(c.op, c.value);
    ASSERT_NE(constraint, nullptr);
    EXPECT_EQ(constraint->GetOp(), c.op);
    EXPECT_EQ(constraint->GetValue(), c.value);
    // Values 33 and 34 passing the mask case show that the mask test uses the value's low five
    // bits as the bit index: 33 picks bit 1 and 34 picks bit 2, and both are set in 6. The last
    // case passes nothing, because no unsigned value is below 0.
    for (int v = 0; v < 40; ++v) {
      EXPECT_EQ(constraint->Test(static_cast<uint8_t>(v)), c.accepted[size_t(v)] == '1')
          << WalkOpToString(c.op) << c.value << " with mask value " << v;
    }
  }
}

// The constraint's value keeps all 16 bits against the 8-bit mask value: 256 stays above 255, and
// 511 does not match 255.
TEST(WalkConstraint, ComparisonsAreUnsignedOverTheWholeRange) {
  EXPECT_TRUE(SConstraint::Create(WALKOP_LESS, 256)->Test(255));
  EXPECT_FALSE(SConstraint::Create(WALKOP_GREATER, 0xFFFF)->Test(255));
  EXPECT_TRUE(SConstraint::Create(WALKOP_LEQUAL, 255)->Test(255));
  EXPECT_FALSE(SConstraint::Create(WALKOP_EQUAL, 255 + 256)->Test(255));
  // Mask values whose low five bits are 16-31 are beyond a 16-bit set.
  EXPECT_FALSE(SConstraint::Create(WALKOP_MASK, 0xFFFF)->Test(16));
  EXPECT_FALSE(SConstraint::Create(WALKOP_MASK, 0xFFFF)->Test(31));
  // 239 is 15 + 32 * 7, so its low five bits pick bit 15, which is the bit 0x8000 sets.
  EXPECT_TRUE(SConstraint::Create(WALKOP_MASK, 0x8000)->Test(15 + 32 * 7));
}

TEST(WalkConstraint, SetValueChangesTheTest) {
  auto constraint = SConstraint::Create(WALKOP_EQUAL, 4);
  constraint->SetValue(9);
  EXPECT_EQ(constraint->GetValue(), 9);
  EXPECT_TRUE(constraint->Test(9));
  EXPECT_FALSE(constraint->Test(4));
}

TEST(WalkConstraint, UnknownCodesMakeNoConstraint) {
  // Only codes 0 to 6 name an operator; any other code gets null rather than a default constraint.
  for (int op : {-1, 7, 255, INT32_MIN}) EXPECT_EQ(SConstraint::Create(op, 0), nullptr) << op;
}

TEST(WalkConstraint, OperatorTextsBothWays) {
  const struct {
    const char* text;
    int op;
  } cases[] = {
      {"<", 0},  {"<=", 1}, {"=<", 1}, {"==", 2},     {"=", 2},     {">=", 3},   {"=>", 3},
      {">", 4},  {"!=", 5}, {"<>", 5}, {"mask", 6},   {"Mask", -1}, {"MASK", -1}, {"", -1},
      {" <", -1}, {"< ", -1}, {"===", -1}, {"!", -1}, {"><", -1},   {"mask6", -1},
  };
  // Spellings are matched whole and by case: "=<", "=>", "=" and "<>" are aliases, while blanks,
  // other cases and trailing digits give -1.
  for (const auto& c : cases) EXPECT_EQ(WalkOpFromString(c.text), c.op) << '"' << c.text << '"';
  EXPECT_EQ(WalkOpFromString(nullptr), -1);

  const char* const canonical[] = {"<", "<=", "==", ">=", ">", "!=", "mask"};
  // Each code writes back as the first spelling listed for it, so written text never shows the
  // aliases.
  for (int op = 0; op < kWalkOpCount; ++op) EXPECT_STREQ(WalkOpToString(op), canonical[op]);
  EXPECT_EQ(WalkOpToString(-1), nullptr);
  EXPECT_EQ(WalkOpToString(7), nullptr);
}

// A script text is an operator spelling followed directly by decimal digits, with trailing blanks
// allowed; a sign, a blank before the digits, a fraction or a trailing word makes it fail, and
// digits past INT32_MAX are clamped to INT32_MAX.
TEST(WalkConstraint, ScriptTextsParseWithClampedDigits) {
  const struct {
    const char* text;
    bool ok;
    int op;
    int32_t value;
  } cases[] = {
      {"!=0", true, WALKOP_NOT, 0},
      {"<=128", true, WALKOP_LEQUAL, 128},
      {"mask6", true, WALKOP_MASK, 6},
      {"=>3", true, WALKOP_GEQUAL, 3},
      {"<>7  ", true, WALKOP_NOT, 7},
      {"=00000000000000000000000042", true, WALKOP_EQUAL, 42},
      {"<2147483647", true, WALKOP_LESS, INT32_MAX},
      {"<2147483648", true, WALKOP_LESS, INT32_MAX},
      {">99999999999999999999999999999999", true, WALKOP_GREATER, INT32_MAX},
      {"", false, 0, 0},
      {"12", false, 0, 0},
      {"<=", false, 0, 0},
      {"mask", false, 0, 0},
      {"<= 5", false, 0, 0},
      {"<5x", false, 0, 0},
      {"<5 x", false, 0, 0},
      {"<-5", false, 0, 0},
      {"<+5", false, 0, 0},
      {"Mask6", false, 0, 0},
      {"<5.0", false, 0, 0},
  };
  for (const auto& c : cases) {
    // The -7 sentinels check that a failed parse writes neither output.
    int op = -7;
    int32_t value = -7;
    EXPECT_EQ(ParseWalkConstraint(c.text, op, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(op, c.ok ? c.op : -7) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : -7) << '"' << c.text << '"';
  }
  int op = 0;
  int32_t value = 0;
  EXPECT_FALSE(ParseWalkConstraint(nullptr, op, value));
}

}  // namespace
