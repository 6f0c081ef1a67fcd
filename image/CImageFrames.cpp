/*
 * Frames are kept in a deque of bitmap pointers, each with two integer values, and the list owns
 * each bitmap while it is listed. Width and height come from the first non-null bitmap added while
 * both are still zero. Removal works by bitmap, not by slot: every frame sharing a bitmap goes at
 * once, which lets DeleteAll delete each distinct bitmap one time.
 */
#include "image/CImageFrames.h"

#include <stdexcept>

CImageFrames::CImageFrames(CBitmapInterface* bitmap) { AddFrame(bitmap, 0, 0); }

CImageFrames::~CImageFrames() { DeleteAll(); }

void CImageFrames::AddFrame(CBitmapInterface* bitmap, int32_t a, int32_t b) {
  if (m_width == 0 && m_height == 0 && bitmap) {
    m_width = bitmap->width;
    m_height = bitmap->height;
  }
  m_frames.push_back({bitmap, a, b});
}

CBitmapInterface* CImageFrames::GetFrame(int index, int32_t& a, int32_t& b) const {
  // Checked here, so a negative index throws just as one past the end does.
  if (index < 0 || static_cast<size_t>(index) >= m_frames.size())
    throw std::out_of_range("invalid deque <T> subscript");
  const SImageFrame& frame = m_frames[static_cast<size_t>(index)];
  a = frame.a;
  b = frame.b;
  return frame.bitmap;
}

CBitmapInterface* CImageFrames::PopFrame(int32_t& a, int32_t& b) {
  if (m_frames.empty()) return nullptr;
  // Copied before pop_back destroys the deque's element.
  SImageFrame frame = m_frames.back();
  m_frames.pop_back();
  a = frame.a;
  b = frame.b;
  return frame.bitmap;
}

void CImageFrames::RemoveBitmap(CBitmapInterface* bitmap, bool deleteIt) {
  for (auto it = m_frames.begin(); it != m_frames.end();) {
    if (it->bitmap == bitmap) it = m_frames.erase(it);
    else ++it;
  }
  // Deleted after the erase loop, and even when no frame held it.
  if (deleteIt) delete bitmap;
}

void CImageFrames::RemoveFrame(int index, bool deleteIt) {
  // An out-of-range index is ignored, whereas GetFrame throws.
  if (index < 0 || static_cast<size_t>(index) >= m_frames.size()) return;
  RemoveBitmap(m_frames[static_cast<size_t>(index)].bitmap, deleteIt);
}

void CImageFrames::DeleteAll() {
  // A bitmap listed in several frames is deleted once.
  while (!m_frames.empty()) {
    // Each pass erases every frame holding the last frame's bitmap, so the loop ends with the list
    // empty.
    CBitmapInterface* bitmap = m_frames.back().bitmap;
    RemoveBitmap(bitmap, true);
  }
}
