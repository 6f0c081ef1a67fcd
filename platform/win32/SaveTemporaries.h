// The temporary files of the saves still open (SaveFile.cpp), each a name in
// a folder the save holds open, so that the forced end (TerminationSignals.h)
// can remove them from its signal handler. Any number of saves may be open:
// the record grows in blocks that are kept, and reused, to the process's end.
//
// Each entry is written whole before the handler can see it, and one store
// takes it away, so a signal that arrives while a save is remembered or
// forgotten finds either the whole entry or none.
#pragma once

#include <cstddef>

namespace win32impl {

// The longest name the record holds.
constexpr size_t kSaveTemporaryNameMax = 31;

// Remembers the file name (at most kSaveTemporaryNameMax bytes) in the open
// folder; the folder stays open until the entry is forgotten, so it tells
// the save apart from every other save open.
void RememberSaveTemporary(int folder, const char* name);

// Forgets the entry of the folder, once its file was removed or renamed to
// the target and before the folder is closed.
void ForgetSaveTemporary(int folder);

// Forgets every entry and removes nothing: in the child of a fork, whose
// copy of the record names the parent's files.
void ForgetEverySaveTemporary();

// Removes the file of every entry (the entries stay). Only async-signal-safe
// calls: the forced end runs it in its signal handler.
void RemoveSaveTemporaries();

}  // namespace win32impl
