// CBuffer: a growable block of memory as a stream. Reads and writes are
// always allowed; a write past the end grows the buffer.
#pragma once

#include <vector>

#include "data/CDataBin.h"

class CBuffer : public CDataBin {
 public:
  CBuffer() = default;

  void Seek(uint32_t position) override;
  uint32_t Tell() override { return m_position; }
  uint32_t GetSize() override { return static_cast<uint32_t>(m_bytes.size()); }
  uint32_t Write(const void* data, uint32_t n) override;
  uint32_t Read(void* data, uint32_t n) override;
  bool IsOpen() override { return true; }
  bool CanWrite() override { return IsOpen(); }
  bool CanRead() override { return IsOpen(); }
  void Reserve(uint32_t n) override;
  uint8_t PeekByte() override;

  // The bytes held, for callers that hand the whole buffer on.
  const uint8_t* GetData() const { return m_bytes.data(); }
  uint8_t* GetData() { return m_bytes.data(); }

 private:
  uint32_t m_position = 0;
  std::vector<uint8_t> m_bytes;
};
