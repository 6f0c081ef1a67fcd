// A fixed number of growable lists of 32-bit integers ("Buckets" in
// scripts). Emptying keeps every bucket's memory for later additions.
#pragma once

#include <cstdint>
#include <memory>

struct CBucket {
  uint32_t count = 0;     // entries in use
  uint32_t capacity = 0;  // entries allocated, a multiple of 8
  int32_t* data = nullptr;

  // False, with nothing changed, when the bucket is full at BUCKET_MAX_ENTRIES
  // or its memory cannot grow.
  bool Add(int32_t value);
};

// The most buckets a set may have, and the most entries one bucket may hold.
constexpr int32_t BUCKET_MAX_COUNT = 1 << 22;
constexpr uint32_t BUCKET_MAX_ENTRIES = 1u << 26;

class CBucketArray {
 public:
  // 0..BUCKET_MAX_COUNT buckets (a count below 0 makes none), all empty;
  // null for a count above the limit or when their memory cannot be had.
  static std::unique_ptr<CBucketArray> Create(int32_t count);
  ~CBucketArray();
  CBucketArray(const CBucketArray&) = delete;
  CBucketArray& operator=(const CBucketArray&) = delete;

  // An index outside 0..N-1 is ignored (true); false when the bucket
  // cannot grow.
  bool AddToBucket(int32_t index, int32_t value);
  void ClearAll();
  // False for an index outside 0..N-1 or an empty bucket.
  bool GetContents(int32_t index, const int32_t** data, uint32_t* count) const;

 private:
  CBucketArray(CBucket* buckets, int32_t count) : m_Buckets(buckets), m_Count(count) {}

  CBucket* m_Buckets;
  int32_t m_Count;
};
