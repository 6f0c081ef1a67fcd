// CDirectory: a directory on disk as a folder. Paths inside it may use '\'
// and any letter case.
#pragma once

#include <string>

#include "data/CFileFolder.h"

class CDirectory : public CFileFolder {
 public:
  // Remembers the directory by its absolute path. A directory that cannot be
  // entered is kept by the path as given, so it never stands for the current
  // directory.
  explicit CDirectory(const std::string& path);

  // True for a sub-directory too.
  bool Exists(const std::string& path) override;
  // Files only, as Open takes them.
  bool HasFile(const std::string& path) override;
  // Unlike the loose-file base, an empty file is a valid stream here.
  CDataBin* Open(const std::string& path) override;
  std::string GetName() override { return m_name; }

 private:
  std::string m_root;
  std::string m_name;
};
