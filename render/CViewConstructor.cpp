#include "render/CViewConstructor.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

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
    : m_pStream(new CBuffer),
      m_pView(nullptr),
      m_LoopCount(0),
      m_CelCount(0),
      m_CelCountPosition(kNoCelLoop),
      m_CurrentCopies(0),
      m_ViewCels(0),
      m_ViewPixels(0) {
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

bool CViewConstructor::WithinBounds(uint64_t cels, uint64_t pixels) {
  if (m_ViewCels + cels > CView::kMaxCels) {
    m_BoundFailure = "a view holds at most " + std::to_string(CView::kMaxCels) +
                     " cels, the copies of its mirror loops included";
    return false;
  }
  if (m_ViewPixels + pixels > CView::kMaxPixels) {
    m_BoundFailure = "the cels of a view hold at most " + std::to_string(CView::kMaxPixels) +
                     " pixels, the copies of its mirror loops included";
    return false;
  }
  return true;
}

bool CViewConstructor::NewLoop(int mirrorOf) {
  m_BoundFailure.clear();
  if (!m_pStream) return false;
  const int32_t index = m_LoopCount;
  SLoopTally tally = {index, 0, 0};
  if (mirrorOf >= 0) tally.shows = mirrorOf < index ? m_Loops[static_cast<size_t>(mirrorOf)].shows : mirrorOf;
  // A mirror whose chain leads to a loop made before adds what that loop
  // holds now: its cels when it is ordinary, none when it is a mirror.
  uint64_t addedCels = 0, addedPixels = 0;
  if (tally.shows < index) {
    addedCels = m_Loops[static_cast<size_t>(tally.shows)].cels;
    addedPixels = m_Loops[static_cast<size_t>(tally.shows)].pixels;
  }
  if (!WithinBounds(addedCels, addedPixels)) return false;

  const bool waits = tally.shows > index;
  try {
    m_Loops.push_back(tally);
    if (waits) ++m_MirrorsWaitingFor[tally.shows];
  } catch (const std::bad_alloc&) {
    m_Loops.resize(static_cast<size_t>(index));
    return false;
  }
  const uint32_t position = m_pStream->Tell();
  uint8_t record[8];
  PutU32(record, mirrorOf < 0 ? kOrdinaryLoop : kMirrorLoop);
  PutU32(record + 4, mirrorOf < 0 ? 0 : static_cast<uint32_t>(mirrorOf));
  // The loop is counted only once its record is in: one that did not fit
  // in memory is not.
  if (m_pStream->Write(record, 8) != 8) {
    m_pStream->Seek(position);
    m_Loops.pop_back();
    if (waits) {
      const auto entry = m_MirrorsWaitingFor.find(tally.shows);
      if (--entry->second == 0) m_MirrorsWaitingFor.erase(entry);
    }
    return false;
  }
  PatchU32(m_pStream, kLoopCountOffset, static_cast<uint32_t>(++m_LoopCount));
  m_CelCount = 0;
  m_CelCountPosition = mirrorOf < 0 ? position + 4 : kNoCelLoop;
  m_ViewCels += addedCels;
  m_ViewPixels += addedPixels;
  // The mirrors made before that wait for this loop show its cels when it
  // is an ordinary one, and nothing when it is a mirror.
  uint64_t waiting = 0;
  const auto entry = m_MirrorsWaitingFor.find(index);
  if (entry != m_MirrorsWaitingFor.end()) {
    waiting = entry->second;
    m_MirrorsWaitingFor.erase(entry);
  }
  m_CurrentCopies = mirrorOf < 0 ? 1 + waiting : 0;
  return true;
}

bool CViewConstructor::NewCel(const CBitmapInterface* bitmap, int x, int y, int w, int h) {
  m_BoundFailure.clear();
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
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (!WithinBounds(m_CurrentCopies, m_CurrentCopies * pixels)) return false;

  const uint64_t rowBytes = static_cast<uint64_t>(width) * 4;
  const uint32_t position = m_pStream->Tell();
  if (position + kCelRecordBytes + rowBytes * static_cast<uint64_t>(height) > std::numeric_limits<uint32_t>::max())
    return false;

  uint8_t record[kCelRecordBytes] = {};
  PutU32(record, static_cast<uint32_t>(width));
  PutU32(record + 4, static_cast<uint32_t>(height));
  // The stream grows by itself, geometrically: a reservation of each cel's
  // exact size would copy the whole stream for every cel.
  bool written = m_pStream->Write(record, kCelRecordBytes) == kCelRecordBytes;
  for (int64_t row = 0; written && row < height; ++row) {
    const uint8_t* rowPixels = bitmap->Row(static_cast<int>(top + row)) + left * 4;
    written = m_pStream->Write(rowPixels, static_cast<uint32_t>(rowBytes)) == rowBytes;
  }
  // A cel that did not fit in memory is not counted; the next addition
  // overwrites what it left.
  if (!written) {
    m_pStream->Seek(position);
    return false;
  }
  PatchU32(m_pStream, m_CelCountPosition, static_cast<uint32_t>(++m_CelCount));
  static_assert(CView::kMaxCels <= UINT32_MAX && CView::kMaxPixels <= UINT32_MAX, "a loop's tally is 32-bit");
  SLoopTally& loop = m_Loops.back();
  ++loop.cels;
  loop.pixels += static_cast<uint32_t>(pixels);
  m_ViewCels += m_CurrentCopies;
  m_ViewPixels += m_CurrentCopies * pixels;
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
  std::vector<SLoopTally>().swap(m_Loops);
  m_MirrorsWaitingFor.clear();
  return m_pView;
}
