// Buckets: growth past each block of eight, index ranges, clearing, limits
// and the life of the native set.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ScriptTestHeap.h"
#include "script/CBucketArray.h"

using BucketsTest = ScriptHeapTest;

namespace {

// Caps this process's address space a little above what it maps now, so a
// large allocation fails while small ones still find room.
void CapAddressSpace(rlim_t room) {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  const rlim_t cap = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room;
  const rlimit limit{cap, cap};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
}

}  // namespace

TEST_F(BucketsTest, ValuesComeBackInOrderOfAddition) {
  EXPECT_EQ(Value("(function () { var b = new Buckets(3); b.AddToBucket(1, 7); b.AddToBucket(1, -2);"
                  " b.AddToBucket(5, 9); b.AddToBucket(-1, 9);"
                  " return JSON.stringify([b.GetBucketContents(1), b.GetBucketContents(0), b.GetBucketContents(5),"
                  " b.GetBucketContents(-1), b.GetBucketContents(3)]); })()"),
            "[[7,-2],null,null,null,null]");
  EXPECT_EQ(Value("(function () { var b = CreateBuckets(1); b.AddToBucket(0, 2147483647); b.AddToBucket(0, -2147483648);"
                  " b.AddToBucket(0, 3.9); b.AddToBucket(0, -3.9);"
                  " return b.GetBucketContents(0).join(); })()"),
            "2147483647,-2147483648,3,-3");
}

TEST_F(BucketsTest, ABucketGrowsPastEachBlockOfEight) {
  for (int count : {7, 8, 9, 16, 17, 1000}) {
    EXPECT_EQ(Value(("(function () { var b = new Buckets(2); var want = [];"
                     " for (var i = 0; i < " + std::to_string(count) + "; i++) { b.AddToBucket(1, i * 3); want.push(i * 3); }"
                     " return b.GetBucketContents(1).join() === want.join() && b.GetBucketContents(0) === null; })()")
                        .c_str()),
              "true")
        << count;
  }
  CBucket bucket;
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(bucket.Add(i));
  EXPECT_EQ(bucket.count, 9u);
  EXPECT_EQ(bucket.capacity, 16u);
  std::free(bucket.data);
}

TEST_F(BucketsTest, ClearingEmptiesEveryBucketAndAddingStartsAgain) {
  EXPECT_EQ(Value("(function () { var b = new Buckets(2); for (var i = 0; i < 20; i++) { b.AddToBucket(0, i); b.AddToBucket(1, -i); }"
                  " b.ClearAllBuckets(); var empty = [b.GetBucketContents(0), b.GetBucketContents(1)];"
                  " b.AddToBucket(1, 42); return JSON.stringify([empty, b.GetBucketContents(1)]); })()"),
            "[[null,null],[42]]");
}

TEST_F(BucketsTest, CountsAndArguments) {
  EXPECT_EQ(Value("(function () { var b = new Buckets(0); b.AddToBucket(0, 1); return b.GetBucketContents(0); })()"),
            "null");
  EXPECT_EQ(FirstLine(ErrorOf("Buckets(3)")), "ERROR: TypeError: error (rc -6)");
  // A count beyond the limit is refused before anything is allocated.
  EXPECT_EQ(FirstLine(ErrorOf(("new Buckets(" + std::to_string(BUCKET_MAX_COUNT + 1) + ")").c_str())),
            "ERROR: RangeError: error (rc -3)");
  EXPECT_EQ(FirstLine(ErrorOf("new Buckets(4294967295)")), "ERROR: RangeError: error (rc -3)");
  EXPECT_EQ(Value("new Buckets(-5).GetBucketContents(0)"), "null");  // -5 reads as 0
  EXPECT_EQ(FirstLine(ErrorOf("new Buckets('3')")).substr(0, 17), "ERROR: TypeError:");
  EXPECT_EQ(FirstLine(ErrorOf("new Buckets(3).AddToBucket(0, '1')")).substr(0, 17), "ERROR: TypeError:");
}

// A set whose memory cannot be had is RangeError -3, not the C++ exception
// Duktape would report as a TypeError. The child runs with its address
// space capped 16 MiB above its use, below the 64 MiB of the largest set;
// it is a fresh process (a re-run of this test) so that AddressSanitizer,
// when built in, starts with failed allocations returning null.
TEST_F(BucketsTest, ASetWhoseMemoryCannotBeHadIsARangeError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* previous = std::getenv("ASAN_OPTIONS");
  const std::string options = previous ? previous : "";
  setenv("ASAN_OPTIONS", (options + (options.empty() ? "" : ":") + "allocator_may_return_null=1").c_str(), 1);
  EXPECT_EXIT(
      {
        CapAddressSpace(rlim_t{16} << 20);
        const std::string largest = "new Buckets(" + std::to_string(BUCKET_MAX_COUNT) + ")";
        const std::string tooLarge = FirstLine(ErrorOf(largest.c_str()));
        const std::string small = Value("new Buckets(10).GetBucketContents(0)");
        std::fprintf(stderr, "[%s] [%s]\n", tooLarge.c_str(), small.c_str());
        std::fflush(stderr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "\\[ERROR: RangeError: error \\(rc -3\\)\\] \\[null\\]");
  if (previous) {
    setenv("ASAN_OPTIONS", options.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
  // Without the cap the largest set is made.
  EXPECT_EQ(Value(("new Buckets(" + std::to_string(BUCKET_MAX_COUNT) + ").GetBucketContents(0)").c_str()), "null");
}

TEST_F(BucketsTest, ABucketFullAtItsLimitIsARangeError) {
  CBucket bucket;
  bucket.capacity = BUCKET_MAX_ENTRIES;
  bucket.count = BUCKET_MAX_ENTRIES;
  EXPECT_FALSE(bucket.Add(1));
  EXPECT_EQ(bucket.count, BUCKET_MAX_ENTRIES);
}

TEST_F(BucketsTest, ADestroyedSetIsAReferenceError) {
  EXPECT_EQ(FirstLine(ErrorOf("var b = new Buckets(2); DestroyBuckets(b); b.AddToBucket(0, 1)")),
            "ERROR: ReferenceError: error (rc -4)");
  EXPECT_EQ(FirstLine(ErrorOf("b.GetBucketContents(0)")), "ERROR: ReferenceError: error (rc -4)");
  EXPECT_EQ(Value("DestroyBuckets(b)"), "undefined");
  EXPECT_EQ(FirstLine(ErrorOf("DestroyBuckets({})")), "ERROR: TypeError: error (rc -6)");
  EXPECT_EQ(FirstLine(ErrorOf("Buckets.prototype.ClearAllBuckets.call({})")).substr(0, 17), "ERROR: TypeError:");
  // Collected sets free their native set (the finalizer).
  EXPECT_EQ(ErrorOf("for (var i = 0; i < 100; i++) new Buckets(1000).AddToBucket(0, i);"), "");
  duk_gc(Ctx(), 0);
}
