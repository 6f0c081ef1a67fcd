// CSharedFile: a file opened once for reading and read at positions of its
// own choosing. The archive keeps its file so: every member reads the very
// file the archive scanned, whatever becomes of its name, its folder or the
// current directory. A new file renamed into its place is not read: the
// descriptor keeps the old inode.
//
// A file written over in place (cp does so: the same inode, cut and written
// again) is told by its measures (GetSize): each one records the file's
// stamp, and bytes read between two measures of the same stamp belong to
// one version of the file. The 4 KiB buffer follows that rule: a measure
// with another stamp than the one it was read under drops it, and no read
// joins bytes of the buffer to bytes read from the file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "data/CDataBin.h"

class CSharedFile {
 public:
  // What a measure tells of the file's changes: each write moves its
  // modification and change times, a cut or a longer file its size. The
  // descriptor keeps its inode for life, so device and inode numbers need
  // no comparing. The times move in ticks of the filesystem's clock (a few
  // milliseconds on Linux's own filesystems, up to 2 seconds on FAT): a
  // change within the tick of the change before it, leaving the size as it
  // was, is not seen.
  struct Stamp {
    off_t size = 0;
    timespec modified{}, changed{};
    bool operator==(const Stamp& other) const;
    // The size as far as 32-bit positions reach.
    uint32_t ReachableSize() const;
  };

  // Null when the path names no file that opens for reading.
  static std::shared_ptr<CSharedFile> Open(const std::string& path);
  ~CSharedFile();
  CSharedFile(const CSharedFile&) = delete;
  CSharedFile& operator=(const CSharedFile&) = delete;

  // The size now, as far as 32-bit positions reach: a file cut short in
  // place since it was opened is measured as it is. Drops the buffer when
  // the file changed since the buffer was read.
  uint32_t GetSize();
  // The stamp of the last measure. Every byte read since came from the file
  // after it, or from a buffer read under a measure of the same stamp: when
  // the next measure gives that stamp again, they are all of one version.
  const Stamp& LastMeasure() const { return m_stamp; }
  // Up to n bytes from position; fewer at the end of the file. They come
  // wholly from the buffer or wholly from the file.
  uint32_t ReadAt(uint32_t position, void* data, uint32_t n);
  // The next reads go to the file: for a reader that doubts the buffer's
  // bytes, which a change the measures did not see leaves in it.
  void DropBuffer() { m_bufferLength = 0; }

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
  // The last measure, and the one the buffer was read after: taken before
  // the read, it can only be older than the buffer's bytes, so a change
  // during the read drops them at the next measure.
  Stamp m_stamp;
  Stamp m_bufferStamp;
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
