// Duktape's copy is mended so that CBOR.decode refuses a text string that is
// not UTF-8: such bytes would give scripts strings whose substrings or split
// parts are hidden symbols.
#include <gtest/gtest.h>

#include <string>

#include "duktape.h"

namespace {

struct CborCase {
  const char* bytes;     // the CBOR input, as a JavaScript array
  const char* expected;  // what the script reports
};

class CborText : public ::testing::TestWithParam<CborCase> {};

TEST_P(CborText, DecodesOnlyUtf8) {
  duk_context* ctx = duk_create_heap_default();
  ASSERT_NE(ctx, nullptr);
  const std::string code = std::string("(function () { try { var s = CBOR.decode(new Uint8Array(") +
                           GetParam().bytes +
                           ")); return typeof s + ' ' + s.length; } catch (e) { return e.name; } })()";
  ASSERT_EQ(duk_peval_string(ctx, code.c_str()), 0) << duk_safe_to_string(ctx, -1);
  EXPECT_STREQ(duk_safe_to_string(ctx, -1), GetParam().expected) << GetParam().bytes;
  duk_destroy_heap(ctx);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CborText,
    ::testing::Values(CborCase{"[0x62, 0x41, 0xFF]", "TypeError"},        // 0xFF after a letter
                      CborCase{"[0x61, 0xFF]", "TypeError"},              // a hidden symbol's prefix
                      CborCase{"[0x62, 0x41, 0x82]", "TypeError"},        // a lone continuation byte
                      CborCase{"[0x61, 0xC3]", "TypeError"},              // a lead byte cut off
                      CborCase{"[0x62, 0xC3, 0x41]", "TypeError"},        // a lead byte alone
                      CborCase{"[0x63, 0xE0, 0x83, 0xBF]", "TypeError"},  // an overlong form
                      CborCase{"[0x62, 0xC3, 0xA9]", "string 1"},         // U+00E9
                      CborCase{"[0x64, 0xF0, 0x9F, 0x98, 0x80]", "string 1"},
                      CborCase{"[0x7F, 0x61, 0x41, 0x61, 0xFF, 0xFF]", "TypeError"},  // in chunks
                      CborCase{"[0x7F, 0x61, 0x41, 0x62, 0xC3, 0xA9, 0xFF]", "string 2"}));

// CBOR.encode writes text only for UTF-8 strings (a lone surrogate half goes
// as bytes), so what it writes decodes as before.
TEST(DuktapeBuild, CborEncodedStringsStillDecode) {
  duk_context* ctx = duk_create_heap_default();
  ASSERT_NE(ctx, nullptr);
  ASSERT_EQ(duk_peval_string(ctx,
                             "var v = {a: 'caf\\u00e9 \\u20ac', b: ['x', '\\ud800']};\n"
                             "var w = CBOR.decode(CBOR.encode(v));\n"
                             "w.a === v.a && w.b[0] === 'x' && w.b[1] instanceof Uint8Array"),
            0)
      << duk_safe_to_string(ctx, -1);
  EXPECT_TRUE(duk_get_boolean(ctx, -1));
  duk_destroy_heap(ctx);
}

}  // namespace
