#include "data/CDirectory.h"

#include <windows.h>

#include <memory>

#include "data/CFile.h"
#include "data/FileSystem.h"

CDirectory::CDirectory(const std::string& path) {
  const std::string saved = GetCurrentDir();
  if (SetCurrentDirectoryA(path.c_str())) {
    m_root = GetCurrentDir();
    SetCurrentDirectoryA(saved.c_str());
  } else {
    m_root = path;
  }
  m_name = "[DIR:" + m_root + "]";
}

bool CDirectory::Exists(const std::string& path) { return FileExists(m_root + "\\" + path); }

// The open decides, as for the loose files; nothing is read.
bool CDirectory::HasFile(const std::string& path) { return std::unique_ptr<CDataBin>(Open(path)) != nullptr; }

CDataBin* CDirectory::Open(const std::string& path) {
  auto* file = new CFile((m_root + "\\" + path).c_str(), "rb");
  if (!file->IsOpen()) {
    delete file;
    return nullptr;
  }
  return file;
}
