// Formatting, number-text tests and conversions.
#include <gtest/gtest.h>

#include <string>

#include "data/StringUtils.h"

TEST(Format, ResultsOfAnyLengthComeBackWhole) {
  // Zero, lengths on either side of 256 and 512, and one long length must all come back complete.
  for (size_t n : {0u, 1u, 255u, 256u, 257u, 511u, 512u, 5000u}) {
    const std::string want(n, 'x');
    EXPECT_EQ(Format("%s", want.c_str()), want) << n;
  }
  // %05.2f turns 3.14159 into 3.14 and pads it with a zero to width 5, giving 03.14.
  EXPECT_EQ(Format("%s=%d (%05.2f)", "a", -7, 3.14159), "a=-7 (03.14)");
}

TEST(Format, LongResultsKeepEveryArgument) {
  // A retry must format from the start of the arguments again.
  const std::string big(1000, 'y');
  EXPECT_EQ(Format("%s|%d|%s", big.c_str(), 42, "end"), big + "|42|end");
}

TEST(NumberText, Table) {
  // Per the table, flag 1 rejects empty text and a point with no digit before it, and flag 2
  // rejects a point with no digit after it. An exponent is never accepted. Blanks around the
  // number, tabs and CR LF included, are allowed, but not blanks inside it. With no flags, a lone
  // sign or point still passes.
  struct Case { const char* text; uint32_t flags; bool isFloat, isInt, isUnsigned; };
  const Case cases[] = {
      {" -1.5 ", 0, true, false, false},
      {"1e5", 0, false, false, false},
      {"1.", 2, false, false, false},
      {"1.", 0, true, false, false},
      {".5", 1, false, false, false},
      {".5", 0, true, false, false},
      {"+12", 1, true, true, false},
      {"12", 1, true, true, true},
      {"", 1, false, false, false},
      {"", 0, true, true, true},
      {"-", 0, true, true, false},
      {".", 0, true, false, false},
      {"\t7\r\n", 1, true, true, true},
      {"7 7", 0, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsFloatText(c.text, c.flags), c.isFloat) << "'" << c.text << "' " << c.flags;
    EXPECT_EQ(IsIntegerText(c.text, c.flags), c.isInt) << "'" << c.text << "' " << c.flags;
    EXPECT_EQ(IsUnsignedText(c.text, c.flags), c.isUnsigned) << "'" << c.text << "' " << c.flags;
  }
}

TEST(NumberText, CountDigitsMovesTheCursor) {
  const char* text = "123ab";
  const char* p = text;
  // The cursor is left on the first non-digit, so a second call at 'a' counts nothing.
  EXPECT_EQ(CountDigits(&p), 3u);
  EXPECT_EQ(p, text + 3);
  EXPECT_EQ(CountDigits(&p), 0u);
}

TEST(NumberText, Conversions) {
  // Leading blanks are skipped and trailing junk is ignored. Text with no digits gives 0, and a
  // value beyond the int range is clamped to INT32_MAX.
  EXPECT_EQ(TextToInt("  -42xyz"), -42);
  EXPECT_EQ(TextToInt("abc"), 0);
  EXPECT_EQ(TextToInt("99999999999"), INT32_MAX);
  EXPECT_FLOAT_EQ(TextToFloat("2.5"), 2.5f);
  EXPECT_FLOAT_EQ(TextToFloat("x"), 0.0f);
}

TEST(StringToLower, OnlyAsciiLettersChange) {
  std::string s = "MiXeD 123 \xC9\xE9";
  StringToLower(s);
  EXPECT_EQ(s, "mixed 123 \xC9\xE9");
}
