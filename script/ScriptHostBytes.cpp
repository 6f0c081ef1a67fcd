#include "script/ScriptHostBytes.h"

#include <cstdint>
#include <cstring>

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the UTF-8 sequence at p (of the forms Duktape makes: shortest,
// surrogate halves allowed, up to U+10FFFF), 0 when the byte there does not
// start one.
size_t SequenceLength(const unsigned char* p, size_t left) {
  const unsigned char lead = p[0];
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length || p[1] < low || p[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!IsContinuation(p[i])) return 0;
  }
  return length;
}

// The outside byte that the form at p stands for, or -1 when p holds none.
int ByteOfForm(const unsigned char* p, size_t left) {
  if (left < 3 || p[0] != 0xE0 || (p[1] != 0x82 && p[1] != 0x83) || !IsContinuation(p[2])) return -1;
  return ((p[1] & 0x03) << 6) | (p[2] & 0x3F);
}

// The longest string Duktape holds.
constexpr size_t kMaxScriptStringBytes = 0x7FFFFFFF;

// The length of the script form of the bytes, counted without making it.
uint64_t ScriptFormLength(const char* bytes, size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  uint64_t length = 0;
  for (size_t i = 0; i < size;) {
    const size_t sequence = p[i] < 0x80 ? 1 : SequenceLength(p + i, size - i);
    length += sequence ? sequence : 3;
    i += sequence ? sequence : 1;
  }
  return length;
}

bool IsAscii(const char* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string ScriptHost_ScriptFormOf(const char* bytes, size_t size) {
  if (IsAscii(bytes, size)) return std::string(bytes, size);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  std::string form;
  form.reserve(size + size / 2);
  for (size_t i = 0; i < size;) {
    if (p[i] < 0x80) {
      form += static_cast<char>(p[i++]);
    } else if (const size_t length = SequenceLength(p + i, size - i)) {
      form.append(bytes + i, length);
      i += length;
    } else {
      form += static_cast<char>(0xE0);
      form += static_cast<char>(0x80 | (p[i] >> 6));
      form += static_cast<char>(0x80 | (p[i] & 0x3F));
      ++i;
    }
  }
  return form;
}

std::string ScriptHost_BytesOf(const char* text, size_t size) {
  if (!text) return std::string();
  if (!std::memchr(text, 0xE0, size)) return std::string(text, size);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  std::string bytes;
  bytes.reserve(size);
  for (size_t i = 0; i < size;) {
    const int byte = ByteOfForm(p + i, size - i);
    if (byte < 0) {
      bytes += text[i++];
    } else {
      bytes += static_cast<char>(byte);
      i += 3;
    }
  }
  return bytes;
}

void ScriptHost_PushBytes(duk_context* ctx, const char* bytes, size_t size) {
  // Every byte can take three in the form: bytes that could pass Duktape's
  // limit are measured before the form is made.
  if (size > kMaxScriptStringBytes / 3 && ScriptFormLength(bytes, size) > kMaxScriptStringBytes) {
    duk_error(ctx, DUK_ERR_RANGE_ERROR, "a string of more than %zu bytes", kMaxScriptStringBytes);
  }
  const std::string form = ScriptHost_ScriptFormOf(bytes, size);
  duk_push_lstring(ctx, form.data(), form.size());
}

void ScriptHost_PushBytes(duk_context* ctx, const std::string& bytes) {
  ScriptHost_PushBytes(ctx, bytes.data(), bytes.size());
}

void ScriptHost_PushTextOrNull(duk_context* ctx, const char* text) {
  if (!text) {
    duk_push_null(ctx);
    return;
  }
  ScriptHost_PushBytes(ctx, text, std::strlen(text));
}

std::string ScriptHost_RequireBytes(duk_context* ctx, duk_idx_t index) {
  duk_size_t size = 0;
  const char* text = duk_require_lstring(ctx, index, &size);
  return ScriptHost_BytesOf(text, size);
}

std::string ScriptHost_ToBytes(duk_context* ctx, duk_idx_t index) {
  duk_size_t size = 0;
  const char* text = duk_to_lstring(ctx, index, &size);
  return ScriptHost_BytesOf(text, size);
}
