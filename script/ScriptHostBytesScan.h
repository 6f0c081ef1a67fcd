// The whole-string passes behind ScriptHostBytes.h: outside bytes to their
// script form and back, counted first so that the result is made once at
// its exact size, 16 bytes at a time (SSE2 on x86; a plain loop elsewhere
// finds the same). Runs that need no change are copied whole.
#pragma once

#include <cstddef>
#include <cstdint>

// The number of outside bytes that take the three-byte form: the bytes 0x80
// to 0xFF that are not part of a UTF-8 sequence. The form is size + 2 x this
// many bytes long; 0 means the bytes are their own form.
uint64_t ScriptHostBytes_CountEscapes(const char* bytes, size_t size);

// Writes the form of the bytes to out, which holds exactly its length.
void ScriptHostBytes_WriteForm(const char* bytes, size_t size, char* out);

// The number of three-byte forms in a script string's bytes. The outside
// bytes are size - 2 x this many; 0 means the string holds them unchanged.
size_t ScriptHostBytes_CountForms(const char* text, size_t size);

// Writes the outside bytes of the string to out, which holds at least their
// number; returns it.
size_t ScriptHostBytes_WriteBytes(const char* text, size_t size, char* out);

// Where a piece of the string that ends at end may end without cutting a
// form: end, or 1 or 2 bytes later.
size_t ScriptHostBytes_PieceEnd(const char* text, size_t size, size_t end);
