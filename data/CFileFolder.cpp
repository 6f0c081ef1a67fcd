#include "data/CFileFolder.h"

#include "data/CFile.h"

CDataBin* CFileFolder::Open(const std::string& path) {
  auto* file = new CFile(path.c_str(), "rb");
  if (file->GetSize() == 0) {
    delete file;
    return nullptr;
  }
  return file;
}

CDataBin* CFileFolder::OpenFile(const std::string& path, std::string* resolved) {
  if (m_localFirst) {
    if (CDataBin* loose = CFileFolder::Open(path)) {
      if (resolved) *resolved = path;
      return loose;
    }
  }
  if (CDataBin* own = Open(path)) {
    if (resolved) *resolved = GetName() + path;
    return own;
  }
  if (!m_localFirst) {
    CDataBin* loose = CFileFolder::Open(path);
    if (resolved) *resolved = path;
    return loose;
  }
  return nullptr;
}
