// Shared between the script host's own files; not for binding modules.
#pragma once

// The registrars of every script module in their fixed order; false at the
// first that fails (the later ones are not run).
bool ScriptHostModules_Register();

// The modules' shutdown hooks in reverse registration order.
void ScriptHostModules_Shutdown();

// Sets the next callback handle back to the first one, 0xCB000000.
void ScriptHost_ResetCallbackCounter();

// Empties the record of bound objects: the heap they lived in is gone.
void ScriptHost_ForgetBoundObjects();
