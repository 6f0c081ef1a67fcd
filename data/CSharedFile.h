// CSharedFile: a file opened once for reading and read by several streams,
// each at a position of its own. The archive keeps its file so: every member
// reads the very file the archive scanned, whatever becomes of its name, its
// folder or the current directory, and a member's stream keeps the file open
// after the archive is gone.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "data/CDataBin.h"

class CSharedFile {
 public:
  // Null when the path names no file that opens for reading.
  static std::shared_ptr<CSharedFile> Open(const std::string& path);
  ~CSharedFile();
  CSharedFile(const CSharedFile&) = delete;
  CSharedFile& operator=(const CSharedFile&) = delete;

  // The size now, as far as 32-bit positions reach: a file cut short in
  // place since it was opened is measured as it is.
  uint32_t GetSize();
  // Up to n bytes from position; fewer at the end of the file.
  uint32_t ReadAt(uint32_t position, void* data, uint32_t n);

 private:
  explicit CSharedFile(FILE* file) : m_file(file) {}
  // Up to n bytes read from the file at position, with no seek.
  uint32_t ReadFromFile(uint64_t position, uint8_t* data, uint32_t n);

  FILE* m_file;
  // The bytes of one read of the file: the members of an archive read in
  // turn mostly lie in it, so that each one opened costs no system call but
  // its measure. Read at positions (pread), without stdio's buffer, whose
  // seeks each cost system calls even where the buffer holds the bytes.
  static constexpr uint32_t BUFFER_SIZE = 4096;
  uint8_t m_buffer[BUFFER_SIZE];
  uint64_t m_bufferStart = 0;
  uint32_t m_bufferLength = 0;
};

// A read-only stream over a shared file (or over nothing: empty and closed).
class CSharedFileStream : public CDataBin {
 public:
  explicit CSharedFileStream(std::shared_ptr<CSharedFile> file) : m_file(std::move(file)) {}

  void Seek(uint32_t position) override { m_position = position; }
  uint32_t Tell() override { return m_position; }
  uint32_t GetSize() override { return m_file ? m_file->GetSize() : 0; }
  uint32_t Write(const void* data, uint32_t n) override { return 0; }
  uint32_t Read(void* data, uint32_t n) override;
  bool IsOpen() override { return m_file != nullptr; }
  bool CanWrite() override { return false; }
  bool CanRead() override { return IsOpen(); }

 private:
  std::shared_ptr<CSharedFile> m_file;
  uint32_t m_position = 0;
};
