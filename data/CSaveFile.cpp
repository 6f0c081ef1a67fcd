/*
 * Opens a temporary file beside the target through the platform layer, records the target folder's
 * identity, and registers the open with SaveCommits. Commit discards the file if an earlier write
 * fell short; otherwise it renames the file over the target. Discard, Commit and the destructor
 * each clear m_file, so SaveCommits_Ended is reported at most once for each stream.
 */
#include "data/CSaveFile.h"

#include <windows.h>

#include <cstdint>

CSaveFile::CSaveFile(const char* path) {
  m_file = PzeWin32_OpenSaveFile(path, &m_folder, &m_tempName, &m_target.name);
  if (!m_file) return;
  // If the folder cannot be identified, the stream closes before SaveCommits_Opened, so no Ended
  // call is owed.
  if (!PzeWin32_SaveFolderIdentity(m_folder, &m_target.folderDevice, &m_target.folderInode)) {
    PzeWin32_DiscardSaveFile(m_file, m_folder, m_tempName);
    m_file = nullptr;
    return;
  }
  m_openedAt = SaveCommits_Opened();
}

CSaveFile::~CSaveFile() {
  if (m_file) Discard();
}

void CSaveFile::Discard() {
  PzeWin32_DiscardSaveFile(m_file, m_folder, m_tempName);
  m_file = nullptr;
  SaveCommits_Ended(m_openedAt);
}

bool CSaveFile::LaterSaveCommitted() const { return m_file && SaveCommits_LaterSaveCommitted(m_target, m_openedAt); }

bool CSaveFile::Commit() {
  if (!m_file) return false;
  if (m_failed) {
    Discard();
    return false;
  }
  // m_file is cleared and Ended is reported before the rename, so the stream counts as closed even
  // if the rename fails. The target is recorded as committed only when the rename succeeds.
  FILE* file = m_file;
  m_file = nullptr;
  SaveCommits_Ended(m_openedAt);
  const bool committed = PzeWin32_CommitSaveFile(file, m_folder, m_tempName, m_target.name);
  if (committed) SaveCommits_Committed(m_target, m_openedAt);
  return committed;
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
  // The size is measured by seeking to the end and back. Sizes too large for 32 bits read as
  // UINT32_MAX.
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
  // A short write makes the next Commit discard the file instead of replacing the target.
  if (written < n) m_failed = true;
  return written;
}
