// CSegment: a read-only window onto another stream, which it owns. Used for
// the stored members of the packed archive.
#pragma once

#include "data/CDataBin.h"

class CSegment : public CDataBin {
 public:
  // Takes ownership of inner. The window is cut to what the inner stream
  // holds at construction.
  CSegment(CDataBin* inner, uint32_t base, uint32_t length);
  ~CSegment() override;
  CSegment(const CSegment&) = delete;
  CSegment& operator=(const CSegment&) = delete;

  void Seek(uint32_t position) override;
  uint32_t Tell() override;
  uint32_t GetSize() override { return m_length; }
  uint32_t Write(const void* data, uint32_t n) override { return 0; }
  uint32_t Read(void* data, uint32_t n) override;
  bool IsOpen() override { return m_inner != nullptr; }
  bool CanWrite() override { return false; }
  bool CanRead() override { return IsOpen() && m_inner->CanRead(); }

 private:
  CDataBin* m_inner;
  uint32_t m_base = 0;
  uint32_t m_length = 0;
};
