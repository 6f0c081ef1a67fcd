#include "data/CSharedFile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

std::shared_ptr<CSharedFile> CSharedFile::Open(const std::string& path) {
  if (path.empty()) return nullptr;
  // Game paths are written the Windows way: '\' and any letter case.
  FILE* file = PzeWin32_OpenFile(path.c_str(), "rb");
  if (!file) return nullptr;
  return std::shared_ptr<CSharedFile>(new CSharedFile(file));
}

bool CSharedFile::Stamp::operator==(const Stamp& other) const {
  const auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
  return size == other.size && same(modified, other.modified) && same(changed, other.changed);
}

uint32_t CSharedFile::Stamp::ReachableSize() const {
  // A file too large for 32-bit positions reads as long as they can reach.
  return size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(size);
}

uint32_t CSharedFile::GetSize() {
  struct stat status;
  if (fstat(fileno(m_file), &status) != 0 || status.st_size < 0) return 0;
  m_stamp = Stamp{status.st_size, status.st_mtim, status.st_ctim};
  if (!(m_stamp == m_bufferStamp)) m_bufferLength = 0;
  return m_stamp.ReachableSize();
}

CSharedFile::~CSharedFile() { std::fclose(m_file); }

uint32_t CSharedFile::ReadFromFile(uint64_t position, uint8_t* data, uint32_t n) {
  uint32_t got = 0;
  while (got < n) {
    const ssize_t r = pread(fileno(m_file), data + got, n - got, static_cast<off_t>(position + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<uint32_t>(r);
  }
  return got;
}

uint32_t CSharedFile::ReadAt(uint32_t position, void* data, uint32_t n) {
  if (n == 0) return 0;
  const uint64_t start = position, end = start + n;
  if (start >= m_bufferStart && end <= m_bufferStart + m_bufferLength) {
    std::memcpy(data, m_buffer + (start - m_bufferStart), n);
    return n;
  }
  // Whatever the buffer holds of it, the read goes to the file whole: the
  // file may have changed since the buffer was read, and one read must not
  // join bytes of two versions.
  if (n >= BUFFER_SIZE) return ReadFromFile(start, static_cast<uint8_t*>(data), n);
  m_bufferStart = start;
  m_bufferStamp = m_stamp;
  m_bufferLength = ReadFromFile(start, m_buffer, BUFFER_SIZE);
  const uint32_t got = std::min(n, m_bufferLength);
  std::memcpy(data, m_buffer, got);
  return got;
}

uint32_t CSharedFileStream::Read(void* data, uint32_t n) {
  if (!m_file) return 0;
  const uint32_t got = m_file->ReadAt(m_position, data, n);
  m_position += got;
  return got;
}
