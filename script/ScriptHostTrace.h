// What a script error's text says about where it happened: the stack trace
// as a game maker reads it, with the script's own files and lines only.
#pragma once

#include <string>

#include "duktape.h"

// Duktape's stack trace without the frames that name the interpreter's own C
// files ("    at [anon] (duk_js_call.c:2925) internal"): they tell a game
// maker nothing, and a compile error's first frame is its script line anyway.
std::string ScriptHost_ScriptTrace(const std::string& duktapeTrace);

// Remembers where each value that is not an Error was last thrown by script
// code, since such a value carries no trace of its own: installs the heap's
// throw hook (Duktape.errThrow).
void ScriptHost_RecordThrowSites(duk_context* ctx);

// "\n    at <function> (<file>:<line>)" for the value at the index when it is
// the value a script threw last and it is not an Error; else "".
std::string ScriptHost_ThrowSiteOf(duk_context* ctx, duk_idx_t index);
