// A list of image frames: bitmaps owned by the list while they are in it.
#pragma once

#include <cstdint>
#include <deque>

#include "image/CBitmapInterface.h"

struct SImageFrame {
  CBitmapInterface* bitmap;
  int32_t a;
  int32_t b;
};

class CImageFrames {
 public:
  explicit CImageFrames(CBitmapInterface* bitmap);
  ~CImageFrames();
  CImageFrames(const CImageFrames&) = delete;
  CImageFrames& operator=(const CImageFrames&) = delete;

  void AddFrame(CBitmapInterface* bitmap, int32_t a, int32_t b);
  // Throws std::out_of_range for an index outside the list; the frame stays listed.
  CBitmapInterface* GetFrame(int index, int32_t& a, int32_t& b) const;
  // Removes the last frame and hands its bitmap to the caller (null when empty).
  CBitmapInterface* PopFrame(int32_t& a, int32_t& b);
  void RemoveBitmap(CBitmapInterface* bitmap, bool deleteIt);
  void RemoveFrame(int index, bool deleteIt);
  void DeleteAll();

  int GetCount() const { return static_cast<int>(m_frames.size()); }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

 private:
  std::deque<SImageFrame> m_frames;
  int32_t m_width = 0;
  int32_t m_height = 0;
};
