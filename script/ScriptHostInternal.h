// Shared between the script host's own files; not for binding modules.
#pragma once

#include <cstdint>
#include <string>

// The registrars of every script module in their fixed order; false at the
// first that fails (the later ones are not run).
bool ScriptHostModules_Register();

// The modules' shutdown hooks in reverse registration order. Run before the
// heap goes and again after it, so each hook is safe to run twice.
void ScriptHostModules_Shutdown();

// Sets the next callback handle back to the first one, 0xCB000000.
void ScriptHost_ResetCallbackCounter();

// Empties the record of bound objects: the heap they lived in is gone.
void ScriptHost_ForgetBoundObjects();

// The number of engine-to-script entries running.
int ScriptHost_EntryDepth();

// How each entry ends, for held work (ScriptHostOutcome.h). depth: the
// entries still running once it has ended.
// It returned without an error going on: its held work is done, and an
// outermost one clears an earlier end on an error.
void ScriptHost_EntryReturned(int depth);
// An error goes on past it, into the script that called the native it ran
// in: its held work waits for that script's entry.
void ScriptHost_EntryUnwound(int depth);
// Its error was reported and the game goes on: its held work is settled as
// ERROR_REPORTED, with the moment the entry began.
void ScriptHost_EntryErrorReported(int depth, uint64_t began);
// An error that no script caught ended the outermost entry, with this text:
// all held work is dropped.
void ScriptHost_EndOnError(const std::string& text);
// The game heap failed: nothing of it runs again.
void ScriptHost_HeapFailed();
// The heap's destruction begins (true) or has ended (false).
void ScriptHost_DestroyingHeap(bool destroying);
bool ScriptHost_IsDestroyingHeap();
// After the heap is gone: settles what is still held by how the scripts
// ended.
void ScriptHost_SettleAtShutdown();
// A new game's heap: no error has ended it yet.
void ScriptHost_ForgetOutcome();
