// Duktape is compiled as C++ with DUK_USE_CPP_EXCEPTIONS: a script error raised
// inside a native function must unwind the native's C++ frame, running the
// destructors of its locals, instead of longjmp-ing over them.
#include <gtest/gtest.h>

#include "duktape.h"

namespace {

int g_destroyed = 0;

struct CountsDestruction {
  ~CountsDestruction() { ++g_destroyed; }
};

duk_ret_t NativeThatRequiresAnInt(duk_context* ctx) {
  CountsDestruction guard;
  duk_require_int(ctx, 0);  // throws a TypeError for a string argument
  return 0;
}

}  // namespace

TEST(DuktapeBuild, ErrorInNativeRunsDestructorsOfItsLocals) {
  duk_context* ctx = duk_create_heap_default();
  ASSERT_NE(ctx, nullptr);
  duk_push_c_function(ctx, NativeThatRequiresAnInt, 1);
  duk_put_global_string(ctx, "needsInt");

  g_destroyed = 0;
  duk_int_t rc = duk_peval_string(ctx, "needsInt('not a number')");
  EXPECT_NE(rc, 0);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_NE(std::string(duk_safe_to_string(ctx, -1)).find("TypeError"), std::string::npos);
  duk_destroy_heap(ctx);
}

TEST(DuktapeBuild, KeepsThePackagedBuiltins) {
  duk_context* ctx = duk_create_heap_default();
  ASSERT_NE(ctx, nullptr);
  // CBOR and the performance built-in are part of the packaged configuration.
  ASSERT_EQ(duk_peval_string(ctx, "typeof CBOR.encode + ',' + typeof performance.now"), 0);
  EXPECT_STREQ(duk_get_string(ctx, -1), "function,function");
  duk_destroy_heap(ctx);
}
