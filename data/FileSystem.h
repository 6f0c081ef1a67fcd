// Small file-system tests for start-up and the folders. Paths may be written
// the Windows way; they go through the platform's path resolver.
#pragma once

#include <string>

// True for an existing file or directory.
bool FileExists(const std::string& path);
// True for an existing directory only.
bool DirectoryExists(const std::string& path);
// The process's current directory.
std::string GetCurrentDir();
// The path from the root: a path already from the root (or from the one
// drive's, "C:\") as it is, any other taken from the current directory.
std::string AbsolutePath(const std::string& path);
