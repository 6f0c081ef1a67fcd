// The FileReader and FileWriter script classes: typed record files on disk
// (saved games, settings) at a path the script gives, optionally through the
// archive cipher under a password the script gives. A writer replaces its
// file only when it is closed (or collected): until then, and when the save
// fails, the previous file stays whole. A writer that the game's scripts
// leave open when they end on an error is not saved.
#pragma once

bool JSFileReader_Register();
bool JSFileWriter_Register();
// Before the heap is destroyed: when the scripts ended on an error, every
// writer still open is discarded, with a line on stderr naming its file.
void JSFileWriter_Shutdown();
