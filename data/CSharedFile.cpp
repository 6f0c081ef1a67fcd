#include "data/CSharedFile.h"

#include <sys/stat.h>
#include <windows.h>

std::shared_ptr<CSharedFile> CSharedFile::Open(const std::string& path) {
  if (path.empty()) return nullptr;
  // Game paths are written the Windows way: '\' and any letter case.
  FILE* file = PzeWin32_OpenFile(path.c_str(), "rb");
  if (!file) return nullptr;
  return std::shared_ptr<CSharedFile>(new CSharedFile(file));
}

uint32_t CSharedFile::GetSize() {
  // fstat, not a seek to the end: that would drop what stdio has buffered,
  // and members read in archive order mostly lie in one buffer.
  struct stat status;
  if (fstat(fileno(m_file), &status) != 0 || status.st_size < 0) return 0;
  // A file too large for 32-bit positions reads as long as they can reach.
  return status.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(status.st_size);
}

CSharedFile::~CSharedFile() { std::fclose(m_file); }

uint32_t CSharedFile::ReadAt(uint32_t position, void* data, uint32_t n) {
  if (n == 0) return 0;
  if (m_position != position) {
    if (std::fseek(m_file, static_cast<long>(position), SEEK_SET) != 0) {
      m_position = UINT64_MAX;
      return 0;
    }
  }
  const size_t got = std::fread(data, 1, n, m_file);
  if (got < n) std::clearerr(m_file);
  m_position = position + static_cast<uint64_t>(got);
  return static_cast<uint32_t>(got);
}

uint32_t CSharedFileStream::Read(void* data, uint32_t n) {
  if (!m_file) return 0;
  const uint32_t got = m_file->ReadAt(m_position, data, n);
  m_position += got;
  return got;
}
