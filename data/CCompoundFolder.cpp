/*
 * Owns its member folders and deletes them with itself. Each query asks the members in the order
 * they were added and stops at the first that answers.
 */
#include "data/CCompoundFolder.h"

#include "data/StringUtils.h"

// The name includes the object's address, so two compound folders never share a name.
CCompoundFolder::CCompoundFolder() : m_name(Format("[CF:%p]", static_cast<void*>(this))) {}

CCompoundFolder::~CCompoundFolder() {
  // Members are deleted here, so a folder must not also be deleted by its adder or added twice.
  for (CFileFolder* member : m_members) delete member;
}

void CCompoundFolder::AddFolder(CFileFolder* folder) {
  if (folder != nullptr) m_members.push_back(folder);
}

bool CCompoundFolder::Exists(const std::string& path) {
  for (CFileFolder* member : m_members) {
    if (member->Exists(path)) return true;
  }
  return false;
}

bool CCompoundFolder::HasFile(const std::string& path) {
  for (CFileFolder* member : m_members) {
    if (member->HasFile(path)) return true;
  }
  return false;
}

CDataBin* CCompoundFolder::Open(const std::string& path) {
  for (CFileFolder* member : m_members) {
    if (CDataBin* stream = member->Open(path)) return stream;
  }
  return nullptr;
}
