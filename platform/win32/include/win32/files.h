// KERNEL32 files, directories and drives, over POSIX. Every path goes through
// one resolver, so game paths written the Windows way work: '\' is a
// separator, a leading "C:" is the root, and a path component that does not
// exist under its exact name matches an existing one case-insensitively.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "windef.h"

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#ifndef INVALID_HANDLE_VALUE
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#endif

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

// Directory search. The pattern's last component may hold '*' and '?'
// (matched as PzeWin32_MatchWildcard does; "*.*" matches every name); the
// entries come sorted as NTFS lists them ("." and ".." first, then by the
// upper-cased names, so "_u.txt" follows "a.txt").
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE search);

DWORD GetFileAttributesA(LPCSTR path);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryA(LPCSTR path);
BOOL DeleteFileA(LPCSTR path);

// The current directory as a Linux path. With a buffer too small for it, the
// size needed including the NUL; otherwise the length written without it.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);

// One drive: C, the root "/".
DWORD GetLogicalDrives();
// DRIVE_FIXED for C's root (and for null, the current drive); otherwise
// DRIVE_NO_ROOT_DIR.
UINT GetDriveTypeA(LPCSTR root);

// Not part of the Windows API: the Linux path a Windows-style path names,
// as every file function of the layer resolves it. An existing entry is found
// whatever the letter case of the path; the part of the path that does not
// exist (a file about to be created) is kept as written, after the existing
// directories it lies in. Use it wherever a game path reaches the C runtime
// (fopen, rename, stat).
std::string PzeWin32_ResolvePath(const char* path);

// Not part of the Windows API: fopen as the Windows C runtime does it: the
// path resolved as above, and only a regular file can be opened: a
// directory, a FIFO or a device is not found (errno ENOENT), and opening
// never waits.
FILE* PzeWin32_OpenFile(const char* path, const char* mode);

// Not part of the Windows API: a folder held open, whose names keep naming
// its files when the folder is renamed or another directory becomes current.
// PzeWin32_OpenFolder opens the directory the path names (resolved as
// above): -1 when it names no directory. *absolutePath, when given, receives
// the folder's path from the root as the file system spells it (a name with
// '\' in it stays as it is). PzeWin32_CloseFolder closes it (-1 is ignored).
int PzeWin32_OpenFolder(const char* path, std::string* absolutePath);
void PzeWin32_CloseFolder(int folder);

// Not part of the Windows API: the path a Windows-style name inside a folder
// held open names, relative to that folder and resolved as a relative path
// is above ('\' a separator, any letter case). A separator at the start of
// the name does not leave the folder, and the empty name is the folder
// itself ("."). Only the name is read the Windows way, never the folder's
// own path.
std::string PzeWin32_ResolvePathIn(int folder, const char* path);
// GetFileAttributesA and PzeWin32_OpenFile for a name inside a folder held
// open.
DWORD PzeWin32_GetFileAttributesIn(int folder, const char* path);
FILE* PzeWin32_OpenFileIn(int folder, const char* path, const char* mode);

// Not part of the Windows API: rename as the Windows C runtime does it: both
// paths resolved as above, and an existing target is refused rather than
// replaced (a change of letter case only is allowed). 0 on success, else -1
// with errno set.
int PzeWin32_Rename(const char* from, const char* to);

// Not part of the Windows API: the directory search's wildcard test ('*' any
// run of characters, '?' one character, ASCII letters ignore case, a final
// '.' a name without an extension: "*." matches "README", not "a.txt").
bool PzeWin32_MatchWildcard(const char* pattern, const char* name);

// Not part of the Windows API: a file that replaces another only once it is
// complete. PzeWin32_OpenSaveFile creates a new temporary file in the folder
// of the target (the path resolved as above, a symbolic link followed), with
// the target's permissions when it exists; null when the target could not be
// written (a directory, a read-only file, a missing folder). The folder stays
// open (its descriptor in *folder) and both names are within it, so a later
// change of the current directory does not move the save. The target is not
// touched until PzeWin32_CommitSaveFile, which flushes the file to the disk,
// closes it and renames it over the target: false, with the temporary file
// removed and the target unchanged, when any step fails.
// PzeWin32_DiscardSaveFile closes and removes it. Both close the folder.
// The forced end of the process (a second SIGINT, SIGTERM or SIGHUP, or a
// first one not taken within 3 seconds) removes the temporary file of every
// save still open, and leaves the targets as they were.
FILE* PzeWin32_OpenSaveFile(const char* path, int* folder, std::string* tempName, std::string* targetName);
bool PzeWin32_CommitSaveFile(FILE* file, int folder, const std::string& tempName, const std::string& targetName);
void PzeWin32_DiscardSaveFile(FILE* file, int folder, const std::string& tempName);
// What tells the folder of an open save file apart from every other folder,
// however its path was spelled (the device and inode of the folder held
// open); false when it cannot be read.
bool PzeWin32_SaveFolderIdentity(int folder, uint64_t* device, uint64_t* inode);
