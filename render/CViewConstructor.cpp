#include "render/CViewConstructor.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <limits>

#include "data/CBuffer.h"
#include "image/CBitmapInterface.h"
#include "render/CView.h"

namespace {

// The VIEW header: tag, header size 17, 32 bits per pixel, no colour key,
// blend mode 1 (alpha), the loop count, no filtering.
constexpr uint32_t kHeaderSize = 17;
constexpr uint32_t kLoopCountOffset = 20;
constexpr uint32_t kHeaderBytes = 8 + kHeaderSize;
constexpr uint32_t kOrdinaryLoop = 0, kMirrorLoop = 1;
constexpr uint32_t kCelRecordBytes = 16;

void PutU32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

bool WriteU32(CBuffer* stream, uint32_t value) {
  uint8_t bytes[4];
  PutU32(bytes, value);
  return stream->Write(bytes, 4) == 4;
}

// Overwrites the u32 at a position and comes back to where the stream was.
void PatchU32(CBuffer* stream, uint32_t position, uint32_t value) {
  const uint32_t end = stream->Tell();
  stream->Seek(position);
  WriteU32(stream, value);
  stream->Seek(end);
}

}  // namespace

CViewConstructor::CViewConstructor()
    : m_pStream(new CBuffer), m_pView(nullptr), m_LoopCount(0), m_CelCount(0), m_CelCountPosition(kNoCelLoop) {
  uint8_t header[kHeaderBytes] = {'V', 'I', 'E', 'W'};
  PutU32(header + 4, kHeaderSize);
  PutU32(header + 8, 32);
  PutU32(header + 16, 1);
  m_pStream->Write(header, kHeaderBytes);
}

CViewConstructor::~CViewConstructor() {
  if (m_pView && --m_pView->refCount <= 0) delete m_pView;
  delete m_pStream;
}

void CViewConstructor::NewLoop(int mirrorOf) {
  if (!m_pStream) return;
  const uint32_t position = m_pStream->Tell();
  uint8_t record[8];
  PutU32(record, mirrorOf < 0 ? kOrdinaryLoop : kMirrorLoop);
  PutU32(record + 4, mirrorOf < 0 ? 0 : static_cast<uint32_t>(mirrorOf));
  // The count is raised only once the record is in: a loop that did not fit
  // in memory is not counted.
  if (m_pStream->Write(record, 8) != 8) {
    m_pStream->Seek(position);
    return;
  }
  PatchU32(m_pStream, kLoopCountOffset, static_cast<uint32_t>(++m_LoopCount));
  m_CelCount = 0;
  m_CelCountPosition = mirrorOf < 0 ? position + 4 : kNoCelLoop;
}

bool CViewConstructor::NewCel(const CBitmapInterface* bitmap, int x, int y, int w, int h) {
  if (!bitmap || !bitmap->pixels || bitmap->bitsPerPixel != 32) return false;
  if (!m_pStream || m_CelCountPosition == kNoCelLoop) return false;

  // Clipped in 64 bits: x + w may pass the int range.
  int64_t left = x, top = y, width = w, height = h;
  if (left < 0) {
    width += left;
    left = 0;
  }
  if (top < 0) {
    height += top;
    top = 0;
  }
  if (left + width > bitmap->width) width = bitmap->width - left;
  if (top + height > bitmap->height) height = bitmap->height - top;
  if (width <= 0 || height <= 0) return false;
  if (!CView::CanHoldCel(static_cast<int>(width), static_cast<int>(height))) return false;

  const uint64_t rowBytes = static_cast<uint64_t>(width) * 4;
  const uint32_t position = m_pStream->Tell();
  if (position + kCelRecordBytes + rowBytes * static_cast<uint64_t>(height) > std::numeric_limits<uint32_t>::max())
    return false;

  uint8_t record[kCelRecordBytes] = {};
  PutU32(record, static_cast<uint32_t>(width));
  PutU32(record + 4, static_cast<uint32_t>(height));
  m_pStream->Reserve(static_cast<uint32_t>(kCelRecordBytes + rowBytes * static_cast<uint64_t>(height)));
  bool written = m_pStream->Write(record, kCelRecordBytes) == kCelRecordBytes;
  for (int64_t row = 0; written && row < height; ++row) {
    const uint8_t* pixels = bitmap->Row(static_cast<int>(top + row)) + left * 4;
    written = m_pStream->Write(pixels, static_cast<uint32_t>(rowBytes)) == rowBytes;
  }
  // A cel that did not fit in memory is not counted; the next addition
  // overwrites what it left.
  if (!written) {
    m_pStream->Seek(position);
    return false;
  }
  PatchU32(m_pStream, m_CelCountPosition, static_cast<uint32_t>(++m_CelCount));
  return true;
}

CView* CViewConstructor::Fixate() {
  if (m_pView) return m_pView;
  m_pStream->Seek(0);
  m_pView = new CView("[generated]");
  // The stream is well formed; what can still fail (a mirror of a loop the
  // view never got, a cel larger than the renderer's textures) leaves the
  // view empty, and the game maker sees why.
  if (!m_pView->Read(m_pStream)) {
    const std::string& why = m_pView->GetReadFailure();
    std::fprintf(stderr, "Couldn't make view [generated]: %s\n",
                 why.empty() ? "a mirror loop names a loop the view does not have" : why.c_str());
  }
  m_pView->refCount = 1;
  delete m_pStream;
  m_pStream = nullptr;
  return m_pView;
}
