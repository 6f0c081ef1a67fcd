// Script modules: "Import" and "ImportOnce" evaluate another script of the
// game's data in the game heap (its declarations become globals);
// "LoadScript" runs one in a heap of its own and hands back a module object
// holding a copy of what it left in its global object; "ReloadScript"
// replaces a module object's functions from the script's current text.
#pragma once

bool JSModule_Register();
