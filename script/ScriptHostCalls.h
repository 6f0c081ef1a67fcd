// Calls from the engine into script code, and the script callbacks that
// natives keep for the engine.
//
// The engine pushes the callee, then the arguments, then calls:
//
//   Element method:  ScriptHost_PushScriptObject (key, "gui@");
//                    if (ScriptHost_PrepareMethodCall ("onChange")) {
//                      ScriptHost_PushInt (index); ScriptHost_CallMethod (1);
//                    } else {
//                      ScriptHost_Pop ();
//                    }
//   Global handler:  if (ScriptHost_PushGlobalFunction ("onResize")) {
//                      ScriptHost_PushInt (w); ScriptHost_PushInt (h);
//                      std::string error;
//                      if (!ScriptHost_CallCatching (2, &error)) show (error);
//                    }
//
// ScriptHost_Call, ScriptHost_CallMethod and ScriptHost_InvokeCallback are
// protected entries that report a script error as ScriptHost.h describes
// (a std::string from the outermost entry, a rethrow into the calling script
// inside a native). Each leaves the stack as it was before the callee was
// pushed. With no usable heap they do nothing.
#pragma once

#include <cstdint>
#include <string>

#include "duktape.h"

// Stores the function at the (non-negative) index and returns its handle:
// 0xCB000000 first, then counting up; 0 is never handed out. Stored functions
// stay reachable until the heap is destroyed.
uint32_t ScriptHost_StoreCallback(duk_idx_t index);

// Calls the stored function with no arguments and drops its result; false
// when no function is stored under the handle.
bool ScriptHost_InvokeCallback(uint32_t handle);

// Pushes the named global and answers true when it is callable; otherwise
// pushes nothing and answers false.
bool ScriptHost_PushGlobalFunction(const char* name);

// When the value on top is an object with a callable property of that name
// (own or inherited), pushes the name above it and answers true; otherwise
// leaves the stack alone and answers false (the caller pops the object).
bool ScriptHost_PrepareMethodCall(const char* methodName);

void ScriptHost_PushInt(int32_t value);

// Calls the function below the nargs arguments (this undefined); pops the
// function, the arguments and the result.
void ScriptHost_Call(duk_idx_t nargs);

// Calls the method prepared by ScriptHost_PrepareMethodCall with the nargs
// arguments above it (this = the object); pops the object, the name, the
// arguments and the result.
void ScriptHost_CallMethod(duk_idx_t nargs);

// ScriptHost_Call for the engine's global handlers ("onMouseEvent",
// "onMouseWheel", "onResize"), whose errors are shown and then forgotten: a
// script error never leaves this call, wherever it is made. Answers false and
// puts the error's text ("ERROR: <stack trace>\n") into *errorText when the
// script failed; true otherwise (also when there is no usable heap, in which
// case nothing runs). *recursionLimit, when given, tells whether the failure
// was the heap's limit of nested native calls (the call could not be made).
// A failed call's held work (a writer it dropped) is dropped with it
// (ScriptHostOutcome.h).
bool ScriptHost_CallCatching(duk_idx_t nargs, std::string* errorText, bool* recursionLimit = nullptr);

// Pops one value.
void ScriptHost_Pop();
