// Outside bytes as script strings: UTF-8 unchanged, every other byte in the
// three-byte form of its character, and back byte for byte; no string made
// from them, or cut from one, is a symbol.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScriptTestHeap.h"

namespace {

struct FormCase {
  std::string bytes;
  std::string form;
};

class ScriptForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(ScriptForm, KeepsUtf8AndWritesOtherBytesAsTheirCharacters) {
  const FormCase& c = GetParam();
  EXPECT_EQ(ScriptHost_ScriptFormOf(c.bytes.data(), c.bytes.size()), c.form);
  EXPECT_EQ(ScriptHost_BytesOf(c.form.data(), c.form.size()), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptForm,
    ::testing::Values(FormCase{"plain text\r\n", "plain text\r\n"},
                      FormCase{std::string("a\0b", 3), std::string("a\0b", 3)},
                      FormCase{"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
                      FormCase{"\xED\xA0\xBD\xED\xB8\x80", "\xED\xA0\xBD\xED\xB8\x80"},  // surrogate halves
                      FormCase{"\xFF\xD8\xFF", "\xE0\x83\xBF\xE0\x83\x98\xE0\x83\xBF"},   // a JPEG's start
                      FormCase{std::string("\xFF\xFE" "a\0", 4), std::string("\xE0\x83\xBF\xE0\x83\xBE" "a\0", 8)},  // UTF-16
                      FormCase{"\x80\x81\x82", "\xE0\x82\x80\xE0\x82\x81\xE0\x82\x82"},
                      FormCase{"caf\xE9", "caf\xE0\x83\xA9"},                               // Windows-1252
                      FormCase{"\xC3" "A", "\xE0\x83\x83" "A"},                             // a lead byte alone
                      FormCase{"\xE2\x82", "\xE0\x83\xA2\xE0\x82\x82"},                     // cut short
                      FormCase{"\xC0\x80", "\xE0\x83\x80\xE0\x82\x80"},                     // overlong
                      FormCase{"\xE0\x83\xBF", "\xE0\x83\xA0\xE0\x82\x83\xE0\x82\xBF"},     // a form itself
                      FormCase{"\xF4\x90\x80\x80", "\xE0\x83\xB4\xE0\x82\x90\xE0\x82\x80\xE0\x82\x80"},
                      FormCase{"\xF8\x88\x80\x80\x80",
                               "\xE0\x83\xB8\xE0\x82\x88\xE0\x82\x80\xE0\x82\x80\xE0\x82\x80"}));

// A small LCG, so that the byte strings are the same on every run.
struct Bytes {
  uint32_t state = 12345;
  std::string Next(size_t size) {
    std::string s(size, '\0');
    for (char& c : s) {
      state = state * 214013u + 2531011u;
      c = static_cast<char>(state >> 16);
    }
    return s;
  }
};

TEST(ScriptFormOfBytes, ComeBackWholeAndAfterConcatenation) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string form = ScriptHost_ScriptFormOf(one.data(), 1);
    EXPECT_EQ(ScriptHost_BytesOf(form.data(), form.size()), one) << b;
    EXPECT_EQ(form.size(), b < 0x80 ? 1u : 3u) << b;
  }
  Bytes random;
  for (int i = 0; i < 2000; ++i) {
    const std::string a = random.Next(i % 37), b = random.Next(i % 11);
    const std::string joined = ScriptHost_ScriptFormOf(a.data(), a.size()) + ScriptHost_ScriptFormOf(b.data(), b.size());
    ASSERT_EQ(ScriptHost_BytesOf(joined.data(), joined.size()), a + b);
  }
}

class ScriptBytes : public ScriptHeapTest {
 protected:
  void Give(const char* name, const std::string& bytes) {
    ScriptHost_PushBytes(Ctx(), bytes);
    duk_put_global_string(Ctx(), name);
  }
};

TEST_F(ScriptBytes, AByteThatWouldMakeASymbolIsACharacterOfItsValue) {
  Give("jpeg", std::string("\xFF\xD8\xFF\xE0", 4));
  EXPECT_EQ(Value("[typeof jpeg, jpeg.length, jpeg.charCodeAt(0), jpeg.charCodeAt(1), ('' + jpeg).length].join()"),
            "string,4,255,216,4");
  Give("hidden", "\xFF" "class");
  EXPECT_EQ(Value("hidden === '\\xFF' + 'class' ? 'equal' : typeof hidden + ' ' + hidden.substring(1)"),
            "string class");
}

// Every substring, character and split part of strings made of outside
// bytes is a string: no cut of the form can start with a symbol's byte.
TEST_F(ScriptBytes, NoPartOfThemIsASymbol) {
  Bytes random;
  std::string binary;
  for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
  binary += random.Next(300) + "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xED\xA0\xBD";
  Give("binary", binary);
  Give("text", "price \x80 5 \xFF\xC3 " "A\xE2\x82 x");
  EXPECT_EQ(Value("(function () {\n"
                  "  var symbols = 0, checked = 0;\n"
                  "  function check(v) { checked++; if (typeof v !== 'string') symbols++; }\n"
                  "  [binary, text, binary + text].forEach(function (s) {\n"
                  "    for (var i = 0; i <= s.length; i++) {\n"
                  "      check(s.substring(i)); check(s.charAt(i)); check(s.slice(i, i + 2));\n"
                  "      var c = s.charAt(i);\n"
                  "      if (c) s.split(c).forEach(check);\n"
                  "      if (c) check(s.replace(c, ''));\n"
                  "      check(s.substring(0, i));\n"
                  "    }\n"
                  "  });\n"
                  "  return symbols + ' of ' + (checked > 3000);\n"
                  "})()"),
            "0 of true");
}

duk_ret_t JS_ThrowNamingBytes(duk_context* ctx) {
  ScriptHost_ThrowError(ctx, DUK_ERR_ERROR, ".\\Test", 1, "Unable to find image file [%s]", "\xFF" "class.jpg");
}

// An error text that names outside bytes holds them in the same form.
TEST_F(ScriptBytes, ErrorTextsNamingBytesAreStrings) {
  ScriptHost_RegisterFunction("throwNamingBytes", JS_ThrowNamingBytes, 0);
  EXPECT_EQ(Value("(function () { try { throwNamingBytes(); } catch (e) {"
                  " var k = e.message.indexOf('[') + 1;"
                  " return [typeof e.message.substring(k), e.message.charCodeAt(k), e.message.substring(k + 1)].join(); } })()"),
            "string,255,class.jpg]");
}

}  // namespace
