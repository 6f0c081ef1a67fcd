/*
 * Keeps a fixed array of buckets, each a heap list of 32-bit integers that grows eight entries at
 * a time through realloc. ClearAll only resets counts, so the memory stays until the destructor
 * frees every bucket's block and then the array.
 */
#include "script/CBucketArray.h"

#include <cstdlib>
#include <new>

namespace {

constexpr uint32_t kGrowth = 8;

}  // namespace

bool CBucket::Add(int32_t value) {
  if (count == capacity) {
    if (capacity >= BUCKET_MAX_ENTRIES) return false;
    // realloc keeps the entries; large blocks usually grow in place.
    auto* grown = static_cast<int32_t*>(std::realloc(data, (size_t(capacity) + kGrowth) * sizeof(int32_t)));
    // A failed realloc leaves the old block, count and capacity untouched, so the bucket keeps
    // working at its current size.
    if (!grown) return false;
    data = grown;
    capacity += kGrowth;
  }
  data[count++] = value;
  return true;
}

std::unique_ptr<CBucketArray> CBucketArray::Create(int32_t count) {
  if (count > BUCKET_MAX_COUNT) return nullptr;
  if (count < 0) count = 0;
  auto* buckets = new (std::nothrow) CBucket[count];
  if (!buckets) return nullptr;
  auto* array = new (std::nothrow) CBucketArray(buckets, count);
  // The buckets are still empty, so deleting the array is enough; the unique_ptr then holds null.
  if (!array) delete[] buckets;
  return std::unique_ptr<CBucketArray>(array);
}

CBucketArray::~CBucketArray() {
  for (int32_t i = 0; i < m_Count; ++i) std::free(m_Buckets[i].data);
  delete[] m_Buckets;
}

bool CBucketArray::AddToBucket(int32_t index, int32_t value) {
  if (index < 0 || index >= m_Count) return true;
  return m_Buckets[index].Add(value);
}

void CBucketArray::ClearAll() {
  for (int32_t i = 0; i < m_Count; ++i) m_Buckets[i].count = 0;
}

bool CBucketArray::GetContents(int32_t index, const int32_t** data, uint32_t* count) const {
  if (index < 0 || index >= m_Count || m_Buckets[index].count == 0) return false;
  *data = m_Buckets[index].data;
  *count = m_Buckets[index].count;
  return true;
}
