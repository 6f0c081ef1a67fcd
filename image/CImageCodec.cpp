/*
 * Shared codec code: turning a status word's category into text, wrapping a read bitmap in a
 * one-frame list, handing frame 0 to the writer, and stream and cleanup helpers. Load and Save
 * only route between the frame list and the format's ReadBitmap and WriteBitmap, so the status
 * those set stays in m_status unless Load's own allocation fails. FailWith and ReadExact signal
 * failure by throwing an int, which the GuardRead and GuardWrite bodies of a codec catch.
 */
#include "image/CImageCodec.h"

#include <new>

#include "image/ImageStatus.h"

const char* ImageStatus_CategoryText(ImageStatus status) {
  // Only the upper 16 bits choose the text; the detail bits play no part, so 0x00070003 gives the
  // short-read text. An unknown category falls to the default.
  switch (status >> 16) {
    case IMGERR_OK: return "The operation completed successfully.";
    case IMGERR_NO_MEMORY: return "Insufficient memory.";
    case IMGERR_READ: return "Could not read from input device.";
    case IMGERR_WRITE: return "Could not write to output device.";
    case IMGERR_BAD_HEADER: return "Invalid header.";
    case IMGERR_BAD_FORMAT: return "Invalid file format.";
    case IMGERR_UNSUPPORTED: return "Cannot handle file format.";
    case IMGERR_TRUNCATED: return "File ends prematurely.";
    case IMGERR_NO_BITMAP: return "Could not create bitmap.";
    default: return "No error information available.";
  }
}

CImageFrames* CImageCodec::Load(CDataBin* source) {
  CBitmapInterface* bitmap = ReadBitmap(source);
  if (!bitmap) return nullptr;
  try {
    return new CImageFrames(bitmap);
  } catch (const std::bad_alloc&) {
    delete bitmap;
    m_status = IMGERR_NO_MEMORY << 16;
    return nullptr;
  }
}

bool CImageCodec::Save(CImageFrames* frames, CDataBin* target) {
  CBitmapInterface* bitmap = nullptr;
  // A null or empty list passes a null bitmap on, for WriteBitmap to report. The frame's two extra
  // values are fetched and ignored.
  if (frames && frames->GetCount() > 0) {
    int32_t a, b;
    bitmap = frames->GetFrame(0, a, b);
  }
  return WriteBitmap(bitmap, target);
}

const char* CImageCodec::GetErrorText() { return ImageStatus_CategoryText(m_status); }

void CImageCodec::ReadExact(CDataBin* source, void* buffer, uint32_t n) {
  if (source->Read(buffer, n) < n) throw static_cast<int>(IMGERR_TRUNCATED);
}

void CImageCodec::FailWith(ImageStatus status) {
  m_status = status;
  // Throws 0 so the guard keeps the full word stored here, rather than replacing it with a bare
  // category.
  throw 0;
}

bool CopyStream(CDataBin* target, CDataBin* source, uint32_t n) {
  if (!source || !target || !source->CanRead() || !target->CanWrite()) return false;
  // The length may come from a file: reserve no more than the source still holds.
  uint32_t size = source->GetSize(), position = source->Tell();
  // Clamped at zero when the position is past the size, so the subtraction cannot wrap.
  uint32_t available = size > position ? size - position : 0;
  target->Reserve(n < available ? n : available);
  uint8_t block[512];
  while (n > 0) {
    uint32_t want = n < sizeof(block) ? n : static_cast<uint32_t>(sizeof(block));
    uint32_t got = source->Read(block, want);
    // A zero read ends the copy early. The result is true whether or not all n bytes arrived.
    if (got == 0) break;
    target->Write(block, got);
    n -= got;
  }
  return true;
}

void DeleteAndNull(CBitmapInterface** bitmap) {
  // A null pointer-to-pointer is ignored. Otherwise the slot is cleared, so a second call deletes
  // nothing.
  if (!bitmap) return;
  delete *bitmap;
  *bitmap = nullptr;
}
