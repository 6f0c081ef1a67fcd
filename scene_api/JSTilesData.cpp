// "Data" of layers and sets: the scripts' own data, kept in the native's
// extra text as a JSON object text (none for an empty object). The decoded
// object is cached on the script object, together with the text it was
// decoded from; when the native text has changed since (a "Load", a
// "CopyFrom"), the cache is decoded again.
#include <optional>
#include <string>

#include "render/CTileBase.h"
#include "scene_api/JSTilesInternal.h"
#include "script/ScriptHostBytes.h"

namespace {

const char* const kCacheKey = "\xFF" "extra";
// The text the cache was decoded from or encoded to; null for none.
const char* const kCacheTextKey = "\xFF" "extraText";

constexpr duk_uint_t kHiddenFlags = DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE | DUK_DEFPROP_WRITABLE |
                                    DUK_DEFPROP_HAVE_ENUMERABLE | DUK_DEFPROP_HAVE_CONFIGURABLE |
                                    DUK_DEFPROP_CONFIGURABLE | DUK_DEFPROP_FORCE;

using Text = std::optional<std::string>;

Text ExtraOf(const CTileBase& base) {
  const char* extra = base.GetExtra();
  return extra ? Text(extra) : std::nullopt;
}

// Defines a hidden property of this from the value on top (popped).
void PutHidden(duk_context* ctx, const char* key) {
  duk_push_this(ctx);
  duk_insert(ctx, -2);
  duk_push_string(ctx, key);
  duk_insert(ctx, -2);
  duk_def_prop(ctx, -3, kHiddenFlags);
  duk_pop(ctx);
}

void PutCacheText(duk_context* ctx, const Text& text) {
  if (text) {
    ScriptHost_PushBytes(ctx, *text);
  } else {
    duk_push_null(ctx);
  }
  PutHidden(ctx, kCacheTextKey);
}

// Whether the cache of this was made from the text.
bool CacheIsFresh(duk_context* ctx, const Text& text) {
  duk_push_this(ctx);
  bool fresh = false;
  if (duk_get_prop_string(ctx, -1, kCacheKey) && duk_is_object(ctx, -1)) {
    duk_get_prop_string(ctx, -2, kCacheTextKey);
    if (!text) {
      fresh = duk_is_null(ctx, -1);
    } else if (duk_is_string(ctx, -1)) {
      duk_size_t length = 0;
      const char* cached = duk_get_lstring(ctx, -1, &length);
      fresh = ScriptHost_BytesOf(cached, length) == *text;
    }
    duk_pop(ctx);
  }
  duk_pop_2(ctx);
  return fresh;
}

// Pushes the cached object, decoding the native's text again when it is not
// the text the cache holds. A text that is no JSON is Duktape's SyntaxError;
// one that is no object text gives an empty object.
void PushCache(duk_context* ctx, const Text& text) {
  if (!CacheIsFresh(ctx, text)) {
    if (text) {
      ScriptHost_PushBytes(ctx, *text);
      duk_json_decode(ctx, -1);
      if (!duk_is_object(ctx, -1) || duk_is_function(ctx, -1)) {
        duk_pop(ctx);
        duk_push_bare_object(ctx);
      }
    } else {
      duk_push_bare_object(ctx);
    }
    PutHidden(ctx, kCacheKey);
    PutCacheText(ctx, text);
  }
  duk_push_this(ctx);
  duk_get_prop_string(ctx, -1, kCacheKey);
  duk_remove(ctx, -2);
}

// The JSON text of the cached object; none for "{}" or a value that has no
// JSON text.
Text EncodeCache(duk_context* ctx) {
  duk_push_this(ctx);
  duk_get_prop_string(ctx, -1, kCacheKey);
  duk_json_encode(ctx, -1);
  Text text;
  if (duk_is_string(ctx, -1)) {
    duk_size_t length = 0;
    const char* encoded = duk_get_lstring(ctx, -1, &length);
    if (std::string(encoded, length) != "{}") text = ScriptHost_BytesOf(encoded, length);
  }
  duk_pop_2(ctx);
  return text;
}

// Stores the cache's text in the native, which may have gone while the
// encoding ran script code (a toJSON): -4 then.
duk_ret_t StoreCache(duk_context* ctx, CTileBase* (*native)()) {
  const Text text = EncodeCache(ctx);
  CTileBase* base = native();
  if (!base) return -4;
  base->SetExtra(text ? text->c_str() : nullptr);
  PutCacheText(ctx, text);
  return 0;
}

}  // namespace

// Data (): the cached object (the same object every time); Data (key): one
// of its properties; Data (object): replaces it; Data (key, value): sets the
// property, or deletes it for undefined.
duk_ret_t JSTiles_DataAccessor(duk_context* ctx, CTileBase* (*native)()) {
  const duk_idx_t count = duk_get_top(ctx);
  CTileBase* base = native();
  if (!base) return -4;
  if (count > 2) return -5;
  if (count == 1 && !duk_is_string(ctx, 0) && !duk_is_object(ctx, 0)) return -5;
  if (count == 2) duk_require_string(ctx, 0);

  PushCache(ctx, ExtraOf(*base));  // [args... cache]
  if (!native()) return -4;
  if (count == 0) return 1;
  if (count == 1 && duk_is_string(ctx, 0)) {
    duk_dup(ctx, 0);
    duk_get_prop(ctx, -2);
    return 1;
  }
  if (count == 1) {
    duk_dup(ctx, 0);
    PutHidden(ctx, kCacheKey);
    return StoreCache(ctx, native);
  }
  duk_dup(ctx, 0);
  if (duk_is_undefined(ctx, 1)) {
    duk_del_prop(ctx, -2);
  } else {
    duk_dup(ctx, 1);
    duk_put_prop(ctx, -3);
  }
  return StoreCache(ctx, native);
}
