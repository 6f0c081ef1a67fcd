// Bytes from outside the script heap as script strings, and back.
//
// Duktape takes a string whose first byte is 0x80, 0x81, 0x82 or 0xFF for a
// symbol (0xFF and 0x82: a hidden one, a key no script may reach), and
// substring, split or replace on a string that holds such a byte, or any
// bytes that are not UTF-8, can cut one that starts with it. So every byte
// sequence from outside (a file's bytes, a file name, an encoded image, the
// text of an element, a name the engine keeps) is pushed in a form that is
// UTF-8 in structure: each UTF-8 sequence as it is (surrogate halves too, as
// Duktape holds them), and each other byte b (0x80 to 0xFF) as the character
// U+0080 to U+00FF of its value, written in the three-byte form
// E0 82 80 to E0 83 BF. Text that is UTF-8 is pushed unchanged. No text in
// UTF-8 and no string a script makes holds these overlong forms, so they
// always mean one outside byte; a script sees such a byte as one character
// whose code is the byte's value.
//
// Every native that hands a script string to the engine or to the outside
// takes it back with ScriptHost_RequireBytes, ScriptHost_ToBytes or
// ScriptHost_BytesOf, which turn each of these forms back into its byte and
// leave everything else as it is: what was pushed comes back byte for byte,
// also after concatenation.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "duktape.h"

// Pushes outside bytes as a string, in the form above: bytes that are their
// own form straight from where they are, others through their form made
// once. The bytes must outlive the push, which may run a finalizer: pass a
// copy of bytes that script code could free (see ScriptHost_PushTextOrNull).
void ScriptHost_PushBytes(duk_context* ctx, const char* bytes, size_t size);
void ScriptHost_PushBytes(duk_context* ctx, const std::string& bytes);
// The same, releasing the bytes before the string is made when a form is
// built, so that they, their form and the string are never held at once.
void ScriptHost_PushBytes(duk_context* ctx, std::string&& bytes);

// Pushes a NUL-terminated engine text, or null for a null pointer. The text
// is copied before the push allocates (which may run a finalizer that frees
// it).
void ScriptHost_PushTextOrNull(duk_context* ctx, const char* text);

// The outside bytes of a script string without a copy where the string
// holds no form: then they are the string's own bytes, valid while the
// string stays at its index on the value stack; otherwise they are made
// once. NUL-terminated either way (Duktape ends every string with NUL).
class ScriptBytes {
 public:
  ScriptBytes(const char* text, size_t size);
  const char* data() const { return bytes_; }
  const char* c_str() const { return bytes_; }
  size_t size() const { return size_; }
  char operator[](size_t i) const { return bytes_[i]; }

 private:
  std::unique_ptr<char[]> made_;
  const char* bytes_;
  size_t size_;
};

// The bytes of the string at the index (duk_require_lstring: a TypeError for
// any other value), with each outside byte's form turned back into the byte.
std::string ScriptHost_RequireBytes(duk_context* ctx, duk_idx_t index);
ScriptBytes ScriptHost_RequireBytesView(duk_context* ctx, duk_idx_t index);

// Hands the same bytes to write in pieces, so that no copy of the whole is
// held: stretches that hold no form straight from the string (all of it in
// one piece when it holds none), the rest made up to 64 KiB at a time.
// Stops and returns false as soon as write (bytes, size) does.
bool ScriptHost_RequireBytesInPieces(duk_context* ctx, duk_idx_t index,
                                     const std::function<bool(const char*, size_t)>& write);

// The same for any value, converted in place to a string first (duk_to_lstring).
std::string ScriptHost_ToBytes(duk_context* ctx, duk_idx_t index);
ScriptBytes ScriptHost_ToBytesView(duk_context* ctx, duk_idx_t index);

// The same conversions on bytes in hand: outside bytes to their script form,
// and a script string's bytes back to the outside bytes.
std::string ScriptHost_ScriptFormOf(const char* bytes, size_t size);
std::string ScriptHost_BytesOf(const char* text, size_t size);
