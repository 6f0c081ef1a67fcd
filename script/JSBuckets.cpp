#include "script/JSBuckets.h"

#include <memory>
#include <vector>

#include "script/CBucketArray.h"
#include "script/ScriptHost.h"

namespace {

const char* const kPrototypeName = "\xFF" "Buckets:proto";
duk_ret_t DestroyBoundBuckets(duk_context* ctx);
const ScriptClass kBucketsClass = {"Buckets", nullptr, DestroyBoundBuckets};

CBucketArray* ThisBuckets() {
  return static_cast<CBucketArray*>(ScriptHost_GetNativePtr(kScriptThis, kBucketsClass));
}

// A count above the limit is a RangeError before anything is allocated;
// so is a set whose memory cannot be had.
duk_ret_t JS_Buckets(duk_context* ctx) {
  if (!duk_is_constructor_call(ctx)) return -6;
  const duk_uint_t count = duk_require_uint(ctx, 0);
  if (count > static_cast<duk_uint_t>(BUCKET_MAX_COUNT)) return -3;
  std::unique_ptr<CBucketArray> buckets = CBucketArray::Create(static_cast<int32_t>(count));
  if (!buckets) return -3;
  ScriptHost_SetNativePtr(buckets.get(), kScriptThis, kBucketsClass);
  buckets.release();
  return 0;
}

duk_ret_t JS_CreateBuckets(duk_context* ctx) {
  duk_get_global_string(ctx, "Buckets");
  duk_dup(ctx, 0);
  duk_new(ctx, 1);
  return 1;
}

// The class's destroy, whatever the object's prototype now; a second
// destroy does nothing.
duk_ret_t DestroyBoundBuckets(duk_context* ctx) {
  auto* buckets = static_cast<CBucketArray*>(ScriptHost_GetNativePtr(0, kBucketsClass));
  if (!buckets) return 0;
  ScriptHost_ClearNativePtr(0);
  delete buckets;
  return 0;
}

// "DestroyBuckets" and the prototype's finalizer.
duk_ret_t JS_DestroyBuckets(duk_context* ctx) {
  if (!ScriptHost_IsInstanceOf(ctx, 0, "Buckets")) return -6;
  return DestroyBoundBuckets(ctx);
}

// A bucket that cannot hold another value is a RangeError.
duk_ret_t JS_Buckets_AddToBucket(duk_context* ctx) {
  CBucketArray* buckets = ThisBuckets();
  if (!buckets) return -4;
  const int32_t index = duk_require_int(ctx, 0);
  const int32_t value = duk_require_int(ctx, 1);
  return buckets->AddToBucket(index, value) ? 0 : -3;
}

duk_ret_t JS_Buckets_ClearAllBuckets(duk_context* ctx) {
  CBucketArray* buckets = ThisBuckets();
  if (!buckets) return -4;
  buckets->ClearAll();
  return 0;
}

// The values are copied out first: filling the array allocates, which can
// run a finalizer that changes or destroys this set.
duk_ret_t JS_Buckets_GetBucketContents(duk_context* ctx) {
  CBucketArray* buckets = ThisBuckets();
  if (!buckets) return -4;
  const int32_t* data;
  uint32_t count;
  if (!buckets->GetContents(duk_require_int(ctx, 0), &data, &count)) {
    duk_push_null(ctx);
    return 1;
  }
  const std::vector<int32_t> values(data, data + count);
  duk_push_array(ctx);
  for (uint32_t i = 0; i < count; ++i) {
    duk_push_int(ctx, values[i]);
    duk_put_prop_index(ctx, -2, i);
  }
  return 1;
}

const duk_function_list_entry kMethods[] = {
    {"AddToBucket", JS_Buckets_AddToBucket, 2},
    {"ClearAllBuckets", JS_Buckets_ClearAllBuckets, 0},
    {"GetBucketContents", JS_Buckets_GetBucketContents, 1},
    {nullptr, nullptr, 0},
};

}  // namespace

bool JSBuckets_Register() {
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_object(ctx);
  duk_push_c_function(ctx, JS_DestroyBuckets, 1);
  duk_set_finalizer(ctx, -2);
  duk_put_function_list(ctx, -1, kMethods);
  duk_put_global_string(ctx, kPrototypeName);
  duk_push_c_function(ctx, JS_Buckets, 1);
  duk_get_global_string(ctx, kPrototypeName);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, "Buckets");
  ScriptHost_RegisterFunction("CreateBuckets", JS_CreateBuckets, 1);
  ScriptHost_RegisterFunction("DestroyBuckets", JS_DestroyBuckets, 1);
  return true;
}
