// The codec interface every image file format implements. A codec keeps the
// status word of its last call; failures never leave it as exceptions.
#pragma once

#include <cstdint>
#include <new>

#include "data/CDataBin.h"
#include "image/CBitmapInterface.h"
#include "image/CImageFrames.h"
#include "image/ImageStatus.h"

// Deletes the bitmap and nulls the pointer.
void DeleteAndNull(CBitmapInterface** bitmap);

class CImageCodec {
 public:
  CImageCodec() = default;
  virtual ~CImageCodec() = default;
  CImageCodec(const CImageCodec&) = delete;
  CImageCodec& operator=(const CImageCodec&) = delete;

  // The bitmap read from source as a one-frame list, or null.
  virtual CImageFrames* Load(CDataBin* source);
  virtual CBitmapInterface* ReadBitmap(CDataBin* source) = 0;
  // Writes frame 0.
  virtual bool Save(CImageFrames* frames, CDataBin* target);
  virtual bool WriteBitmap(CBitmapInterface* bitmap, CDataBin* target) = 0;
  virtual const char* GetErrorText();

  ImageStatus GetStatus() const { return m_status; }

 protected:
  // Entry-point discipline of every reader and writer: the status becomes 0,
  // body runs; a thrown category v becomes the status v << 16 (a thrown 0
  // keeps the word already stored), an allocation failure becomes category 1,
  // and a bitmap under construction is deleted.
  template <typename Body>
  CBitmapInterface* GuardRead(Body&& body) {
    m_status = 0;
    CBitmapInterface* bitmap = nullptr;
    try {
      body(bitmap);
      return bitmap;
    } catch (int category) {
      if (category) m_status = static_cast<ImageStatus>(category) << 16;
    } catch (const std::bad_alloc&) {
      m_status = static_cast<ImageStatus>(IMGERR_NO_MEMORY) << 16;
    }
    DeleteAndNull(&bitmap);
    return nullptr;
  }
  template <typename Body>
  bool GuardWrite(Body&& body) {
    m_status = 0;
    try {
      body();
      return true;
    } catch (int category) {
      if (category) m_status = static_cast<ImageStatus>(category) << 16;
    } catch (const std::bad_alloc&) {
      m_status = static_cast<ImageStatus>(IMGERR_NO_MEMORY) << 16;
    }
    return false;
  }

  // Reads exactly n bytes or throws the short-read category.
  static void ReadExact(CDataBin* source, void* buffer, uint32_t n);
  // Stores a full status word and throws 0 (the entry point keeps the word).
  [[noreturn]] void FailWith(ImageStatus status);

  int32_t m_unused = 1;
  ImageStatus m_status = 0;
};

// Copies n bytes (fewer when the source runs out) in blocks of at most 512.
bool CopyStream(CDataBin* target, CDataBin* source, uint32_t n);
