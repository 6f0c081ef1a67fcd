#include "script/ScriptHostBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "script/ScriptHostBytesScan.h"

namespace {

// The longest string Duktape holds.
constexpr size_t kMaxScriptStringBytes = 0x7FFFFFFF;

// The bytes of a string handed over in pieces are made this many at a time.
constexpr size_t kPieceBytes = 64 * 1024;

// Pushes the bytes as they are, or their form made once; owner, when
// given, holds the bytes and is emptied once the form is made.
void PushBytes(duk_context* ctx, const char* bytes, size_t size, std::string* owner) {
  const uint64_t escapes = ScriptHostBytes_CountEscapes(bytes, size);
  const uint64_t length = size + 2 * escapes;
  if (length > kMaxScriptStringBytes) {
    duk_error(ctx, DUK_ERR_RANGE_ERROR, "a string of more than %zu bytes", kMaxScriptStringBytes);
  }
  if (!escapes) {
    duk_push_lstring(ctx, bytes, size);
    return;
  }
  const auto form = std::make_unique_for_overwrite<char[]>(length);
  ScriptHostBytes_WriteForm(bytes, size, form.get());
  if (owner) std::string().swap(*owner);
  duk_push_lstring(ctx, form.get(), length);
}

}  // namespace

std::string ScriptHost_ScriptFormOf(const char* bytes, size_t size) {
  const uint64_t escapes = ScriptHostBytes_CountEscapes(bytes, size);
  if (!escapes) return std::string(bytes, size);
  std::string form(size + 2 * escapes, '\0');
  ScriptHostBytes_WriteForm(bytes, size, form.data());
  return form;
}

std::string ScriptHost_BytesOf(const char* text, size_t size) {
  if (!text) return std::string();
  const size_t forms = ScriptHostBytes_CountForms(text, size);
  if (!forms) return std::string(text, size);
  std::string bytes(size - 2 * forms, '\0');
  ScriptHostBytes_WriteBytes(text, size, bytes.data());
  return bytes;
}

ScriptBytes::ScriptBytes(const char* text, size_t size) : bytes_(text ? text : ""), size_(text ? size : 0) {
  const size_t forms = ScriptHostBytes_CountForms(bytes_, size_);
  if (!forms) return;
  const size_t length = size_ - 2 * forms;
  made_ = std::make_unique_for_overwrite<char[]>(length + 1);
  ScriptHostBytes_WriteBytes(bytes_, size_, made_.get());
  made_[length] = '\0';
  bytes_ = made_.get();
  size_ = length;
}

void ScriptHost_PushBytes(duk_context* ctx, const char* bytes, size_t size) { PushBytes(ctx, bytes, size, nullptr); }

void ScriptHost_PushBytes(duk_context* ctx, const std::string& bytes) {
  PushBytes(ctx, bytes.data(), bytes.size(), nullptr);
}

void ScriptHost_PushBytes(duk_context* ctx, std::string&& bytes) {
  PushBytes(ctx, bytes.data(), bytes.size(), &bytes);
}

void ScriptHost_PushTextOrNull(duk_context* ctx, const char* text) {
  if (!text) {
    duk_push_null(ctx);
    return;
  }
  ScriptHost_PushBytes(ctx, std::string(text));
}

std::string ScriptHost_RequireBytes(duk_context* ctx, duk_idx_t index) {
  duk_size_t size = 0;
  const char* text = duk_require_lstring(ctx, index, &size);
  return ScriptHost_BytesOf(text, size);
}

ScriptBytes ScriptHost_RequireBytesView(duk_context* ctx, duk_idx_t index) {
  duk_size_t size = 0;
  const char* text = duk_require_lstring(ctx, index, &size);
  return ScriptBytes(text, size);
}

bool ScriptHost_RequireBytesInPieces(duk_context* ctx, duk_idx_t index,
                                     const std::function<bool(const char*, size_t)>& write) {
  duk_size_t size = 0;
  const char* text = duk_require_lstring(ctx, index, &size);
  std::unique_ptr<char[]> made;
  size_t unchanged = 0;  // the start of the bytes that hold no form, not yet written
  for (size_t start = 0; start < size;) {
    const size_t end = ScriptHostBytes_PieceEnd(text, size, std::min(size, start + kPieceBytes));
    // A piece with an E0 is made straight away (no count first); it held
    // no form when it comes out as long as it went in.
    if (std::memchr(text + start, 0xE0, end - start)) {
      if (!made) made = std::make_unique_for_overwrite<char[]>(kPieceBytes + 2);
      const size_t length = ScriptHostBytes_WriteBytes(text + start, end - start, made.get());
      if (length < end - start) {
        if (start > unchanged && !write(text + unchanged, start - unchanged)) return false;
        if (!write(made.get(), length)) return false;
        unchanged = end;
      }
    }
    start = end;
  }
  return size == unchanged || write(text + unchanged, size - unchanged);
}

std::string ScriptHost_ToBytes(duk_context* ctx, duk_idx_t index) {
  duk_size_t size = 0;
  const char* text = duk_to_lstring(ctx, index, &size);
  return ScriptHost_BytesOf(text, size);
}

ScriptBytes ScriptHost_ToBytesView(duk_context* ctx, duk_idx_t index) {
  duk_size_t size = 0;
  const char* text = duk_to_lstring(ctx, index, &size);
  return ScriptBytes(text, size);
}
