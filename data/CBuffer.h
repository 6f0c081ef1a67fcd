// CBuffer: a growable block of memory as a stream. Reads and writes are
// always allowed; a write past the end grows the buffer.
#pragma once

#include <memory>
#include <vector>

#include "data/CDataBin.h"

// Grows a byte vector without zeroing the new bytes: every byte a CBuffer
// holds is written before it can be read.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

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

  // For a writer that fills the bytes in place (the inflater): the buffer
  // holds size bytes from now on, those past the old size not yet written;
  // the position stays, or moves back to the new end. False when memory
  // runs out, leaving the buffer as it was.
  bool SetSize(uint32_t size);
  // The bytes the buffer can hold before it must grow its memory.
  uint64_t GetCapacity() const { return m_bytes.capacity(); }
  // Frees the memory reserved beyond the bytes held.
  void ReleaseSpare() { m_bytes.shrink_to_fit(); }

 private:
  uint32_t m_position = 0;
  std::vector<uint8_t, UninitializedAllocator<uint8_t>> m_bytes;
};
