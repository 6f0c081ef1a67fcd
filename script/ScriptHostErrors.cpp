#include "script/ScriptHostErrors.h"

#include <cstring>
#include <exception>

#include "data/StringUtils.h"
#include "script/ScriptHostInternal.h"
#include "script/ScriptHostOutcome.h"
#include "script/ScriptHostTrace.h"

namespace {

int g_entryDepth = 0;

// Hidden property of an Error thrown by ScriptHost_ThrowReportedError.
const char* const kReportedTextKey = "\xFF" "reportedText";

// Duktape cuts the text of an uncaught value to its fatal-message buffer.
constexpr size_t kUncaughtMaxLength = 127;
constexpr int kReadableStringMaxChars = 32;
// Duktape's message for its limit of nested native calls.
constexpr const char* kRecursionLimitMessage = "C stack depth limit";

// Length of the UTF-8 sequence that starts with this byte, 0 when it cannot
// start one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC0 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  return 0;
}

// A string in single quotes, control characters, quotes and backslashes as
// \xHH, invalid bytes as '?', cut after 32 characters with "...".
std::string QuoteReadable(const char* text, duk_size_t length) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "'";
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* end = p + length;
  for (int chars = 0; p < end; ++chars) {
    if (chars == kReadableStringMaxChars) {
      out += "...";
      break;
    }
    int n = SequenceLength(*p);
    bool valid = n > 0 && end - p >= n;
    for (int k = 1; valid && k < n; ++k) valid = (p[k] & 0xC0) == 0x80;
    if (!valid) {
      out += '?';
      ++p;
    } else if (n == 1 && (*p < 0x20 || *p == 0x7F || *p == '\'' || *p == '\\')) {
      out += "\\x";
      out += kHex[*p >> 4];
      out += kHex[*p & 0x0F];
      ++p;
    } else {
      out.append(reinterpret_cast<const char*>(p), n);
      p += n;
    }
  }
  return out + "'";
}

// Object.prototype.toString of the value on top (its argument: the target
// shares its caller's stack frame, so the value is not at index 0).
duk_ret_t ClassStringUnsafe(duk_context* ctx, void*) {
  const duk_idx_t value = duk_get_top_index(ctx);
  duk_get_global_string(ctx, "Object");
  duk_get_prop_string(ctx, -1, "prototype");
  duk_get_prop_string(ctx, -1, "toString");
  duk_dup(ctx, value);
  duk_call_method(ctx, 0);
  return 1;
}

// Duktape's short form of a value that is not an Error.
std::string Readable(duk_context* ctx, duk_idx_t index) {
  if (duk_is_string(ctx, index)) {
    duk_size_t length = 0;
    const char* text = duk_get_lstring(ctx, index, &length);
    return QuoteReadable(text, length);
  }
  if (duk_is_object(ctx, index)) {
    duk_dup(ctx, index);
    duk_safe_call(ctx, ClassStringUnsafe, nullptr, 1, 1);
    std::string text = duk_safe_to_string(ctx, -1);
    duk_pop(ctx);
    return text;
  }
  if (duk_is_buffer(ctx, index)) return Format("[buffer:%ld]", (long)duk_get_length(ctx, index));
  duk_dup(ctx, index);
  std::string text = duk_safe_to_string(ctx, -1);
  duk_pop(ctx);
  if (duk_is_pointer(ctx, index)) return "(" + text + ")";
  return text;
}

}  // namespace

std::string ScriptHost_ErrorTitle(const void* heapUserData) {
  if (!heapUserData) return "ERROR";
  return Format("ERROR@%s", static_cast<const char*>(heapUserData));
}

bool ScriptHost_IsRecursionLimitError(duk_context* ctx, duk_idx_t index) {
  if (duk_get_error_code(ctx, index) != DUK_ERR_RANGE_ERROR) return false;
  // An own data property: reading it calls nothing.
  duk_get_prop_string(ctx, index, "message");
  const bool limit = duk_is_string(ctx, -1) && std::strcmp(duk_get_string(ctx, -1), kRecursionLimitMessage) == 0;
  duk_pop(ctx);
  return limit;
}

std::string ScriptHost_DescribeError(duk_context* ctx, duk_idx_t index) {
  index = duk_normalize_index(ctx, index);
  if (ScriptHost_IsRecursionLimitError(ctx, index)) return std::string("RangeError: ") + kRecursionLimitMessage;
  if (duk_get_error_code(ctx, index) != DUK_ERR_NONE) {
    duk_dup(ctx, index);
    std::string text = ScriptHost_ScriptTrace(duk_safe_to_stacktrace(ctx, -1));
    duk_pop(ctx);
    return text;
  }
  std::string text = "uncaught: " + Readable(ctx, index);
  if (text.size() > kUncaughtMaxLength) text.resize(kUncaughtMaxLength);
  return text + ScriptHost_ThrowSiteOf(ctx, index);
}

std::string ScriptHost_ErrorText(duk_context* ctx, duk_idx_t index, const void* heapUserData) {
  index = duk_normalize_index(ctx, index);
  // Scripts can neither see nor set the hidden key, so no getter or proxy
  // trap runs here.
  if (duk_is_object(ctx, index)) {
    const bool reported = duk_get_prop_string(ctx, index, kReportedTextKey);
    std::string text = reported ? duk_safe_to_string(ctx, -1) : "";
    duk_pop(ctx);
    if (reported) return text;
  }
  return Format("%s: %s\n", ScriptHost_ErrorTitle(heapUserData).c_str(),
                ScriptHost_DescribeError(ctx, index).c_str());
}

void ScriptHost_ThrowReportedError(duk_context* ctx, const char* fileName, int line, const std::string& message,
                                   const std::string& text) {
  duk_push_error_object_raw(ctx, DUK_ERR_ERROR, fileName, line, "%s", message.c_str());
  duk_push_lstring(ctx, text.data(), text.size());
  duk_put_prop_string(ctx, -2, kReportedTextKey);
  duk_throw_raw(ctx);
  __builtin_unreachable();  // Duktape's throw never returns
}

ScriptEntry::ScriptEntry() : m_uncaught(std::uncaught_exceptions()), m_began(ScriptHost_Moment()) {
  ++g_entryDepth;
}

ScriptEntry::~ScriptEntry() {
  --g_entryDepth;
  if (std::uncaught_exceptions() != m_uncaught) {
    ScriptHost_EntryUnwound(g_entryDepth);
  } else if (m_errorReported) {
    ScriptHost_EntryErrorReported(g_entryDepth, m_began);
  } else {
    ScriptHost_EntryReturned(g_entryDepth);
  }
}

bool ScriptEntry::IsOutermost() const { return g_entryDepth == 1; }

void ScriptEntry::Fail(duk_context* ctx) {
  if (!IsOutermost()) duk_throw(ctx);
  std::string text = ScriptHost_ErrorText(ctx, -1, nullptr);
  duk_pop(ctx);
  ScriptHost_EndOnError(text);
  throw text;
}

void ScriptEntry::FailIntoCaller(duk_context* ctx) { duk_throw(ctx); }

void ScriptEntry::ErrorReported(duk_context* ctx) {
  // A value that the error dropped in a reference cycle (a writer that an
  // inner function of the failed one uses) waits for a collection: made now,
  // it finalizes those values while this entry still runs.
  duk_gc(ctx, 0);
  m_errorReported = true;
}

bool ScriptHost_InEntry() { return g_entryDepth > 0; }

int ScriptHost_EntryDepth() { return g_entryDepth; }
