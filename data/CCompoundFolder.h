// CCompoundFolder: several folders asked in the order they were added; the
// first that has a file serves it.
#pragma once

#include <string>
#include <vector>

#include "data/CFileFolder.h"

class CCompoundFolder : public CFileFolder {
 public:
  CCompoundFolder();
  ~CCompoundFolder() override;

  // Takes ownership; a null folder is ignored.
  void AddFolder(CFileFolder* folder);

  bool Exists(const std::string& path) override;
  // Whether a member's own Open gives a stream, asked in the same order.
  bool HasFile(const std::string& path) override;
  // Asks each member's own Open; the members' local-first flags play no part.
  CDataBin* Open(const std::string& path) override;
  std::string GetName() override { return m_name; }

 private:
  std::vector<CFileFolder*> m_members;
  std::string m_name;
};
