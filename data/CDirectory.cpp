/*
 * Wraps a folder handle from PzeWin32_OpenFolder; existence checks and file opens all go through
 * that handle, which the destructor closes.
 */
#include "data/CDirectory.h"

#include <windows.h>

#include <memory>

#include "data/CFile.h"

CDirectory::CDirectory(const std::string& path) {
  std::string root;
  m_folder = PzeWin32_OpenFolder(path.c_str(), &root);
  // A negative handle means the open failed, so the name shows the path as given instead of the
  // root.
  m_name = "[DIR:" + (m_folder < 0 ? path : root) + "]";
}

CDirectory::~CDirectory() { PzeWin32_CloseFolder(m_folder); }

bool CDirectory::Exists(const std::string& path) {
  return PzeWin32_GetFileAttributesIn(m_folder, path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The open decides, as for the loose files; nothing is read.
bool CDirectory::HasFile(const std::string& path) { return std::unique_ptr<CDataBin>(Open(path)) != nullptr; }

CDataBin* CDirectory::Open(const std::string& path) {
  auto* file = new CFile(m_folder, path.c_str(), "rb");
  if (!file->IsOpen()) {
    delete file;
    return nullptr;
  }
  return file;
}
