// The FileReader and FileWriter script classes: typed record files on disk
// (saved games, settings) at a path the script gives, optionally through the
// archive cipher under a password the script gives. A writer replaces its
// file only when it is closed (or collected): until then, and when the save
// fails, the previous file stays whole.
#pragma once

bool JSFileReader_Register();
bool JSFileWriter_Register();
