// CDataBin: the one byte-stream interface. Every reader and writer of a file
// format takes a CDataBin* and never knows whether the bytes come from a file,
// an archive member, a decrypting filter or memory.
//
// Positions, sizes and counts are unsigned 32-bit byte counts from the first
// byte of the stream. No operation throws: a failed open is a stream whose
// IsOpen() is false; short reads return fewer bytes than asked.
#pragma once

#include <cstdint>

class CDataBin {
 public:
  virtual ~CDataBin() = default;

  virtual void Seek(uint32_t position) = 0;
  virtual uint32_t Tell() = 0;
  virtual uint32_t GetSize() = 0;
  virtual uint32_t Write(const void* data, uint32_t n) = 0;
  virtual uint32_t Read(void* data, uint32_t n) = 0;
  virtual bool IsOpen() = 0;
  virtual bool CanWrite() = 0;
  virtual bool CanRead() = 0;
  // A writer announces a large series of writes; streams may ignore it.
  virtual void Reserve(uint32_t n) {}
  // The byte at the position without moving; 0 at the end of the data.
  virtual uint8_t PeekByte();

  void Skip(uint32_t n) { Seek(Tell() + n); }
};
