#include "data/CFileFolder.h"

#include <memory>

#include "data/CFile.h"

CDataBin* CFileFolder::OpenLooseFile(const std::string& path) {
  auto* file = new CFile(path.c_str(), "rb");
  // A file that did not open has the size 0 too.
  if (file->GetSize() == 0) {
    delete file;
    return nullptr;
  }
  return file;
}

// The open itself decides: it is what refuses a directory, a FIFO or a file
// that cannot be read, exactly as for the loader. The file's bytes stay unread.
bool CFileFolder::IsLooseFile(const std::string& path) {
  return std::unique_ptr<CDataBin>(OpenLooseFile(path)) != nullptr;
}

CDataBin* CFileFolder::OpenFile(const std::string& path, std::string* resolved) {
  if (m_localFirst) {
    if (CDataBin* loose = OpenLooseFile(path)) {
      if (resolved) *resolved = path;
      return loose;
    }
  }
  if (CDataBin* own = Open(path)) {
    if (resolved) *resolved = GetName() + path;
    return own;
  }
  if (!m_localFirst) {
    CDataBin* loose = OpenLooseFile(path);
    if (resolved) *resolved = path;
    return loose;
  }
  return nullptr;
}
