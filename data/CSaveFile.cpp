#include "data/CSaveFile.h"

#include <windows.h>

#include <cstdint>

CSaveFile::CSaveFile(const char* path) {
  m_file = PzeWin32_OpenSaveFile(path, &m_folder, &m_tempName, &m_targetName);
}

CSaveFile::~CSaveFile() {
  if (m_file) PzeWin32_DiscardSaveFile(m_file, m_folder, m_tempName);
}

bool CSaveFile::HasTargetOf(const CSaveFile& other) const {
  return m_file && other.m_file && PzeWin32_SameSaveTarget(m_folder, m_targetName, other.m_folder, other.m_targetName);
}

bool CSaveFile::Commit() {
  if (!m_file) return false;
  FILE* file = m_file;
  m_file = nullptr;
  if (m_failed) {
    PzeWin32_DiscardSaveFile(file, m_folder, m_tempName);
    return false;
  }
  return PzeWin32_CommitSaveFile(file, m_folder, m_tempName, m_targetName);
}

void CSaveFile::Seek(uint32_t position) {
  if (m_file) std::fseek(m_file, static_cast<long>(position), SEEK_SET);
}

uint32_t CSaveFile::Tell() {
  if (!m_file) return 0;
  const long position = std::ftell(m_file);
  return position < 0 ? 0 : static_cast<uint32_t>(position);
}

uint32_t CSaveFile::GetSize() {
  if (!m_file) return 0;
  const long here = std::ftell(m_file);
  std::fseek(m_file, 0, SEEK_END);
  const long size = std::ftell(m_file);
  std::fseek(m_file, here, SEEK_SET);
  if (size < 0) return 0;
  return size > static_cast<long>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(size);
}

uint32_t CSaveFile::Write(const void* data, uint32_t n) {
  if (!m_file || n == 0) return 0;
  const uint32_t written = static_cast<uint32_t>(std::fwrite(data, 1, n, m_file));
  if (written < n) m_failed = true;
  return written;
}
