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

uint32_t CSharedFile::GetSize() {
  struct stat status;
  if (fstat(fileno(m_file), &status) != 0 || status.st_size < 0) return 0;
  // A file too large for 32-bit positions reads as long as they can reach.
  return status.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(status.st_size);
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
  auto* out = static_cast<uint8_t*>(data);
  uint32_t done = 0;
  while (done < n) {
    const uint64_t at = static_cast<uint64_t>(position) + done;
    if (at >= m_bufferStart && at < m_bufferStart + m_bufferLength) {
      const uint32_t offset = static_cast<uint32_t>(at - m_bufferStart);
      const uint32_t count = std::min(n - done, m_bufferLength - offset);
      std::memcpy(out + done, m_buffer + offset, count);
      done += count;
      continue;
    }
    // A large read goes straight to the reader.
    if (n - done >= BUFFER_SIZE) return done + ReadFromFile(at, out + done, n - done);
    m_bufferStart = at;
    m_bufferLength = ReadFromFile(at, m_buffer, BUFFER_SIZE);
    if (m_bufferLength == 0) break;  // the end of the file
  }
  return done;
}

uint32_t CSharedFileStream::Read(void* data, uint32_t n) {
  if (!m_file) return 0;
  const uint32_t got = m_file->ReadAt(m_position, data, n);
  m_position += got;
  return got;
}
