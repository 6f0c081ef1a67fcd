// A view built at run time: a script adds loops and cuts cels out of 32-bit
// images, and each addition is written at once into an in-memory VIEW stream
// of the file format CView reads. Fixating reads that stream once into a view
// named "[generated]" that sprites, tile layers and buttons take like any
// loaded view; from then on the constructor only hands that view out.
//
// The view's bounds (CView::kMaxCels, CView::kMaxPixels, the copies its
// mirror loops make counted) are kept as the view grows: the cel or mirror
// loop that would pass one is refused when it is added, before its memory
// is taken, rather than the whole view at fixation.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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
  // which becomes the current loop. False, with nothing written, once
  // fixated, when memory runs out, or when the copies the mirror makes would
  // take the view past a bound (then GetBoundFailure says which).
  bool NewLoop(int mirrorOf);

  // Appends to the current loop a cel cut from a 32-bit bitmap: the
  // rectangle at (x, y), y counted from the top as the image's pixel
  // operations count it, clipped to the bitmap. False, with nothing written,
  // when there is no such bitmap, the constructor is fixated, there is no
  // current loop or it is a mirror, the clipped rectangle is empty, the cel
  // is larger than a texture page can be, memory runs out, or the cel with
  // the copies the mirror loops make of it would take the view past a bound
  // (then GetBoundFailure says which).
  bool NewCel(const CBitmapInterface* bitmap, int x, int y, int w, int h);

  // Why the last NewLoop or NewCel was refused when a bound refused it;
  // empty after any other call.
  const std::string& GetBoundFailure() const { return m_BoundFailure; }

  // Reads the stream into the view on the first call; the same view on
  // every call. The constructor holds one reference on it.
  CView* Fixate();

  bool IsFixated() const { return m_pView != nullptr; }
  int GetLoopCount() const { return m_LoopCount; }
  // The cels and cel pixels the view will hold, the copies of its mirror
  // loops included, as far as the loops made so far tell (a mirror of a
  // loop still to come counts once that loop has its cels).
  uint64_t GetViewCels() const { return m_ViewCels; }
  uint64_t GetViewPixels() const { return m_ViewPixels; }
  // The VIEW data written so far; null once fixated.
  CBuffer* GetStream() const { return m_pStream; }

 private:
  static constexpr uint32_t kNoCelLoop = UINT32_MAX;

  // A loop and the cels it will hold once the view is read: its own when it
  // is ordinary; a mirror holds the cels that loop `shows` holds of its own,
  // none when that is a mirror too. The view reader fills mirror loops in
  // index order, so a mirror of an earlier mirror holds what that one
  // holds (the chain is followed when the mirror is made), and a mirror of
  // itself or of a later mirror holds nothing.
  // Within the view's bounds, a loop's cels and pixels fit 32 bits.
  struct SLoopTally {
    int32_t shows;    // this loop's own index when ordinary
    uint32_t cels;    // the loop's own cels: none for a mirror
    uint32_t pixels;  // and their pixels
  };

  // True when `cels` more cels of `pixels` more pixels keep the view within
  // its bounds; otherwise sets m_BoundFailure.
  bool WithinBounds(uint64_t cels, uint64_t pixels);

  CBuffer* m_pStream;  // owned; null once fixated
  CView* m_pView;      // one reference held; null before fixation
  int32_t m_LoopCount;
  int32_t m_CelCount;            // cels of the current loop
  uint32_t m_CelCountPosition;   // where the current loop's count is, kNoCelLoop when there is
                                 // none or it is a mirror

  std::vector<SLoopTally> m_Loops;
  // Mirror loops that will show the loop of that index, which is still to
  // come, when it is an ordinary loop.
  std::unordered_map<int32_t, uint64_t> m_MirrorsWaitingFor;
  // How many loops show each cel of the current loop: itself and the
  // mirrors that show it.
  uint64_t m_CurrentCopies;
  uint64_t m_ViewCels;
  uint64_t m_ViewPixels;
  std::string m_BoundFailure;
};
