// The system module: files and directories on disk, drives, the raw text of
// a file of the game's data, the engine's key-code constants with a test
// whether a key is held, reading and posting keys (JSSystemKeys.h), and the
// game controllers. Its registrar also
// registers FileReader and FileWriter (JSFile.h), and its shutdown hook is
// theirs.
#pragma once

bool JSSystem_Register();
void JSSystem_Shutdown();
