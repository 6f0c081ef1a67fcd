// Small file-system tests for start-up and the folders. Paths may be written
// the Windows way; they go through the platform's path resolver.
#pragma once

#include <string>

// True for an existing file or directory.
bool FileExists(const std::string& path);
// True for an existing directory only.
bool DirectoryExists(const std::string& path);
