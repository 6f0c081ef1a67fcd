// CSaveFile: a write-only file stream that replaces its target as a whole.
// Every file the engine saves for a game goes through it. The bytes go to a
// temporary file beside the target; Commit flushes it to the disk and renames
// it over the target. Until then, and for good when anything fails, the
// previous file stays as it was and no temporary file is left (the forced
// end of a second SIGINT, SIGTERM or SIGHUP removes them too; only a process
// killed outright, a crash or a power cut can leave one). A stream deleted without
// Commit is discarded. The target is fixed when the stream opens: a
// relative path means the current directory of that moment.
#pragma once

#include <cstdio>
#include <string>

#include "data/CDataBin.h"
#include "data/SaveCommits.h"

class CSaveFile : public CDataBin {
 public:
  explicit CSaveFile(const char* path);
  ~CSaveFile() override;
  CSaveFile(const CSaveFile&) = delete;
  CSaveFile& operator=(const CSaveFile&) = delete;

  // True when every byte written reached the disk and the file took the
  // target's place. The stream is closed afterwards either way.
  bool Commit();

  // True while the stream is open when a save of the same file (its folder,
  // however the path to it was spelled, and its name) that was opened after
  // this stream has already taken the file's place: this one's bytes would
  // be older.
  bool LaterSaveCommitted() const;

  void Seek(uint32_t position) override;
  uint32_t Tell() override;
  uint32_t GetSize() override;
  uint32_t Write(const void* data, uint32_t n) override;
  uint32_t Read(void* data, uint32_t n) override { return 0; }
  bool IsOpen() override { return m_file != nullptr; }
  bool CanWrite() override { return m_file != nullptr; }
  bool CanRead() override { return false; }

 private:
  // Closes the temporary file and removes it.
  void Discard();

  FILE* m_file = nullptr;
  int m_folder = -1;
  std::string m_tempName;
  SSaveTarget m_target;
  uint64_t m_openedAt = 0;
  // Set by a short write: the file would not hold what was written.
  bool m_failed = false;
};
