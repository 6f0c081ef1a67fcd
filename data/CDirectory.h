// CDirectory: a directory on disk as a folder. Paths inside it may use '\'
// and any letter case.
#pragma once

#include <string>

#include "data/CFileFolder.h"

class CDirectory : public CFileFolder {
 public:
  // Holds the directory open: its files are found in it even after it is
  // renamed or another directory becomes current, and the current directory
  // is never changed. A directory that does not open holds nothing, so it
  // never stands for the current directory.
  explicit CDirectory(const std::string& path);
  ~CDirectory() override;

  // True for a sub-directory too.
  bool Exists(const std::string& path) override;
  // Files only, as Open takes them.
  bool HasFile(const std::string& path) override;
  // Unlike the loose-file base, an empty file is a valid stream here.
  CDataBin* Open(const std::string& path) override;
  // "[DIR:" and the directory's absolute path when it was opened (the path
  // as given when it did not open), then "]".
  std::string GetName() override { return m_name; }

 private:
  int m_folder;
  std::string m_name;
};
