/*
 * Implements CFile over stdio: the mode text is parsed once into read and write bits that gate
 * Read, Write and the Can queries, and each operation on a file that did not open returns zero or
 * does nothing.
 */
#include "data/CFile.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

uint32_t ParseFileMode(const char* mode) {
  if (mode == nullptr) return 0;
  // Checked in this order: "r+" and "w+" both allow reading and writing, "wb" only writing, "ab"
  // neither.
  if (std::strchr(mode, '+')) return FILEMODE_READ | FILEMODE_WRITE;
  if (std::strchr(mode, 'w')) return FILEMODE_WRITE;
  if (std::strchr(mode, 'r')) return FILEMODE_READ;
  return 0;
}

CFile::CFile(const char* path, const char* mode) : m_mode(ParseFileMode(mode)) {
  // An empty path is refused before any open, so m_file stays null and IsOpen is false.
  if (path != nullptr && path[0] != '\0' && mode != nullptr) {
    // Game paths are written the Windows way: '\' and any letter case.
    m_file = PzeWin32_OpenFile(path, mode);
  }
}

CFile::CFile(int folder, const char* path, const char* mode) : m_mode(ParseFileMode(mode)) {
  if (path != nullptr && mode != nullptr) m_file = PzeWin32_OpenFileIn(folder, path, mode);
}

CFile::~CFile() {
  if (m_file) std::fclose(m_file);
}

void CFile::Seek(uint32_t position) {
  if (m_file) std::fseek(m_file, static_cast<long>(position), SEEK_SET);
}

uint32_t CFile::Tell() {
  if (!m_file) return 0;
  const long position = std::ftell(m_file);
  return position < 0 ? 0 : static_cast<uint32_t>(position);
}

uint32_t CFile::GetSize() {
  if (!m_file) return 0;
  // The position is saved and restored around the seek to the end, so measuring does not move the
  // stream.
  const long here = std::ftell(m_file);
  std::fseek(m_file, 0, SEEK_END);
  const long size = std::ftell(m_file);
  std::fseek(m_file, here, SEEK_SET);
  // A file too large for 32-bit positions reads as long as they can reach.
  if (size < 0) return 0;
  return size > static_cast<long>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(size);
}

uint32_t CFile::Write(const void* data, uint32_t n) {
  if (!m_file || (m_mode & FILEMODE_WRITE) == 0) return 0;
  return static_cast<uint32_t>(std::fwrite(data, 1, n, m_file));
}

uint32_t CFile::Read(void* data, uint32_t n) {
  if (!m_file || (m_mode & FILEMODE_READ) == 0) return 0;
  return static_cast<uint32_t>(std::fread(data, 1, n, m_file));
}

uint8_t CFile::PeekByte() {
  if (!m_file) return 0;
  const int c = std::fgetc(m_file);
  if (c == EOF) {
    // Resets the end-of-file indicator that fgetc set, leaving the stream as before the peek.
    std::clearerr(m_file);
    return 0;
  }
  std::fseek(m_file, -1, SEEK_CUR);
  return static_cast<uint8_t>(c);
}
