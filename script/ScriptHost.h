// The script host: the one Duktape heap in which the game's JavaScript runs.
//
// ScriptHost_Init creates the heap and runs every module registrar in a fixed
// order (ScriptHostModules.cpp), so that all native functions, classes and
// constants exist before the game's first line runs. The engine evaluates
// source text with ScriptHost_Eval and calls script functions and methods with
// the helpers of ScriptHostCalls.h. ScriptHost_Shutdown runs the module
// shutdown hooks in reverse order and destroys the heap.
//
// Script errors. Every engine-to-script entry (ScriptHost_Eval,
// ScriptHost_Call, ScriptHost_CallMethod, ScriptHost_InvokeCallback) is a
// protected call. When one fails:
//  - as the outermost entry (no native function of ours is running further
//    up), it throws a std::string "ERROR: <stack trace>\n" that the engine
//    catches and shows in its "Error" box;
//  - inside a native that a script called (the message pump inside
//    "Animate" evaluating "Quit ()", an element method run during "Display"),
//    it rethrows the original error value into the calling script, so the
//    error ends in the outermost entry with the same text unless the script
//    catches it. The C++ frames between the native and the nested entry are
//    unwound by that throw: they must be exception-safe (RAII) and must not
//    catch (...). A std::string is never thrown through Duktape frames.
//    The code that "Import" runs is the script's own: its error always goes
//    on into the importing script (ScriptHost_EvalInCaller), whether or not
//    an entry runs around that script.
// ScriptHost_CallCatching (ScriptHostCalls.h) is the variant for the global
// handlers "onMouseEvent", "onMouseWheel" and "onResize": it always catches and
// gives the text back. Work that finalizers held while an entry ran
// (ScriptHostOutcome.h) is done when that entry returns and dropped when its
// error reaches the engine.
//
// A real fatal error (Duktape's fatal path, e.g. an error raised outside any
// entry, or out of memory while handling an error) reaches
// ScriptHost_FatalHandler, which throws the text as a std::string. The game
// heap is never used after that: ScriptHost_Eval answers false and the other
// helpers do nothing, and ScriptHost_Shutdown leaves the heap undestroyed.
#pragma once

#include "duktape.h"

#include "script/ScriptHostBinding.h"
#include "script/ScriptHostBytes.h"
#include "script/ScriptHostCalls.h"
#include "script/ScriptHostErrors.h"

class CGame;

// Creates the heap and registers every module. False when the heap cannot be
// created or a registrar fails (the heap then keeps what was registered and
// the game pointer is not stored). Sets the callback counter to 0xCB000000.
bool ScriptHost_Init(CGame* game);

// Evaluates NUL-terminated source text as eval code under a source name
// ("eval" when null): its top-level declarations become globals. False only
// when there is no usable heap; a script error is reported as described above.
bool ScriptHost_Eval(const char* code, const char* sourceName);

// ScriptHost_Eval for a native that runs code for the script that called it
// ("Import"): an error in the code always goes on into that script, as a
// script's own throw would, also where no entry is running around it (in a
// finalizer that the collector or the heap's destruction runs outside any
// entry).
bool ScriptHost_EvalInCaller(const char* code, const char* sourceName);

// Runs the module shutdown hooks in reverse registration order, then destroys
// the heap (finalizers of the objects scripts left run then) and runs the
// hooks once more, for what those finalizers made. Once for each
// ScriptHost_Init: a later call does nothing. The game pointer and the
// callback counter are kept.
void ScriptHost_Shutdown();

// The fatal function of every heap the system creates (heap user data: null
// for the game heap, the module's script name for a module heap). Throws
// "ERROR: <text>\n" or "ERROR@<name>: <text>\n" as a std::string. The text is
// the stack trace of the first Error among the six topmost values of the game
// heap's stack, else the message ("?" when null). A failure of the game heap
// marks it dead.
[[noreturn]] void ScriptHost_FatalHandler(void* heapUserData, const char* message);

// The game heap's context while it is running and usable, else null.
duk_context* ScriptHost_GetContext();

// The game given to the last successful ScriptHost_Init; natives reach the
// engine through it.
CGame* ScriptHost_GetGame();
