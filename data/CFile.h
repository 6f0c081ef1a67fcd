// CFile: a C stdio file as a stream. The mode text decides what is allowed:
// a '+' allows reading and writing, else 'w' writing, else 'r' reading; any
// other mode (an append mode such as "ab") allows neither.
#pragma once

#include <cstdio>

#include "data/CDataBin.h"

enum FileModeBits : uint32_t {
  FILEMODE_READ = 1,
  FILEMODE_WRITE = 2,
};

uint32_t ParseFileMode(const char* mode);

class CFile : public CDataBin {
 public:
  CFile(const char* path, const char* mode);
  // A file named inside a folder held open (PzeWin32_OpenFolder).
  CFile(int folder, const char* path, const char* mode);
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  void Seek(uint32_t position) override;
  uint32_t Tell() override;
  uint32_t GetSize() override;
  uint32_t Write(const void* data, uint32_t n) override;
  uint32_t Read(void* data, uint32_t n) override;
  bool IsOpen() override { return m_file != nullptr; }
  bool CanWrite() override { return IsOpen() && (m_mode & FILEMODE_WRITE) != 0; }
  bool CanRead() override { return IsOpen() && (m_mode & FILEMODE_READ) != 0; }
  uint8_t PeekByte() override;

 private:
  FILE* m_file = nullptr;
  uint32_t m_mode = 0;
};
