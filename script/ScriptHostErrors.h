// Texts of script errors and the rule that decides where a failed
// engine-to-script entry reports its error (see ScriptHost.h).
#pragma once

#include <cstdint>
#include <string>

#include "duktape.h"

// "ERROR" for the game heap (null user data), "ERROR@<name>" for a module heap
// whose user data is its script name.
std::string ScriptHost_ErrorTitle(const void* heapUserData);

// What a thrown value says: the stack trace of an Error (its first line is
// the error's type and message), otherwise "uncaught: " and a short readable
// form of the value (a string in single quotes), as Duktape words an uncaught
// value. Leaves the stack as it was.
std::string ScriptHost_DescribeError(duk_context* ctx, duk_idx_t index);

// The RangeError of the heap's limit of nested native calls ("C stack depth
// limit"). At that depth nothing more can be called, not even the trace's
// formatting, so its description is its name and message alone.
bool ScriptHost_IsRecursionLimitError(duk_context* ctx, duk_idx_t index);

// The text the user sees: "<title>: <description>\n", or the text an error
// thrown by ScriptHost_ThrowReportedError carries.
std::string ScriptHost_ErrorText(duk_context* ctx, duk_idx_t index, const void* heapUserData);

// Throws into the heap of ctx an Error (with the message, under the binding
// module's source name and a line) that stands for a failure whose text was
// made elsewhere, in a module heap ("ERROR@name: ...\n"). A script may catch
// it like any error; when nothing does, the entry that ends it reports the
// text exactly as it was made.
[[noreturn]] void ScriptHost_ThrowReportedError(duk_context* ctx, const char* fileName, int line,
                                                const std::string& message, const std::string& text);

// Marks one engine-to-script entry for as long as it lives. Entries nest when
// a native that a script called makes another entry (the message pump
// evaluating "Quit ()" inside "Animate").
class ScriptEntry {
 public:
  ScriptEntry();
  ~ScriptEntry();
  ScriptEntry(const ScriptEntry&) = delete;
  ScriptEntry& operator=(const ScriptEntry&) = delete;

  // The failed call left its error value on top of the stack of ctx (the game
  // heap). The outermost entry pops it and throws its text as a std::string;
  // a nested one rethrows the value into the script that called the native.
  [[noreturn]] void Fail(duk_context* ctx);

  // The failed call ran code for the script that called the running native
  // (an import): its error value, on top of the stack of ctx, is rethrown
  // into that script whatever the entries around it.
  [[noreturn]] void FailIntoCaller(duk_context* ctx);

  // The failed call's error, taken off the stack of ctx, is reported by the
  // engine, which goes on (a global handler's): what the entry made and
  // dropped is not saved (ScriptHostOutcome.h).
  void ErrorReported(duk_context* ctx);

  // True when no other entry is running further up.
  bool IsOutermost() const;

 private:
  // Exceptions already in flight when the entry began: one more at its end
  // means an error is going on past it.
  int m_uncaught;
  // When it began: what a failed entry made, and what it did not.
  uint64_t m_began;
  bool m_errorReported = false;
};

// True while an engine-to-script entry runs.
bool ScriptHost_InEntry();
