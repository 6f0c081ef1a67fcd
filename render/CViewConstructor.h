// A view built at run time: a script adds loops and cuts cels out of 32-bit
// images, and each addition is written at once into an in-memory VIEW stream
// of the file format CView reads. Fixating reads that stream once into a view
// named "[generated]" that sprites, tile layers and buttons take like any
// loaded view; from then on the constructor only hands that view out.
#pragma once

#include <cstdint>

class CBitmapInterface;
class CBuffer;
class CView;

class CViewConstructor {
 public:
  CViewConstructor();
  ~CViewConstructor();
  CViewConstructor(const CViewConstructor&) = delete;
  CViewConstructor& operator=(const CViewConstructor&) = delete;

  // Appends an ordinary loop (mirrorOf < 0) or a mirror of loop mirrorOf,
  // which becomes the current loop. Nothing once fixated.
  void NewLoop(int mirrorOf);

  // Appends to the current loop a cel cut from a 32-bit bitmap: the
  // rectangle at (x, y), y counted from the top as the image's pixel
  // operations count it, clipped to the bitmap. False, with nothing written,
  // when there is no such bitmap, the constructor is fixated, there is no
  // current loop or it is a mirror, the clipped rectangle is empty, or the
  // cel is larger than a texture page can be.
  bool NewCel(const CBitmapInterface* bitmap, int x, int y, int w, int h);

  // Reads the stream into the view on the first call; the same view on
  // every call. The constructor holds one reference on it.
  CView* Fixate();

  bool IsFixated() const { return m_pView != nullptr; }
  int GetLoopCount() const { return m_LoopCount; }
  // The VIEW data written so far; null once fixated.
  CBuffer* GetStream() const { return m_pStream; }

 private:
  static constexpr uint32_t kNoCelLoop = UINT32_MAX;

  CBuffer* m_pStream;  // owned; null once fixated
  CView* m_pView;      // one reference held; null before fixation
  int32_t m_LoopCount;
  int32_t m_CelCount;            // cels of the current loop
  uint32_t m_CelCountPosition;   // where the current loop's count is, kNoCelLoop when there is
                                 // none or it is a mirror
};
