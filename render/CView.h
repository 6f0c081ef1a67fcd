// Views: named sets of loops of cels, read from VIEW and FONT files and
// packed at load time into a few large 32-bit texture pages, each cel with a
// one-pixel duplicated border. Shared and reference counted (CResource).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/CRenderer.h"
#include "render/CResource.h"
#include "render/SLoop.h"

class CBitmap;
class CBitmapInterface;
class CDataBin;
class CScreen;

// A texture page: a 32-bit bitmap filled row by row, first fit, and the
// texture made from it once the view is read.
struct STexturePage {
  CBitmap* bitmap = nullptr;  // owned
  int32_t fillX = 0;          // where the next cel of the current row goes
  int32_t rowTop = 0;         // top of the current row
  int32_t nextRowTop = 0;     // the lowest bottom edge so far plus the border
  RenderTexture texture = nullptr;
};

class CView : public CResource {
 public:
  // Smallest page side; pages have power-of-two sides.
  static constexpr int kMinPageSide = 256;
  // The most cels, and the most cel pixels, one view may hold, the copies of
  // its mirror loops included: a few bytes of mirror records must not make
  // millions of cels.
  static constexpr uint64_t kMaxCels = 65536;
  static constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

  explicit CView(const char* name);
  ~CView() override;

  // Fills an empty view from a VIEW or FONT stream positioned at its tag and
  // makes the page textures through the current screen. A stream of another
  // kind, or a malformed one (a header size that is negative or beyond the
  // data, a depth other than 8, 24 or 32 bits, a negative or oversized cel,
  // a mirror of a loop the file does not have, data that ends early), leaves
  // the view empty and answers false. So does a view beyond kMaxCels or
  // kMaxPixels (mirror copies counted), a cel whose page is larger
  // than the screen's renderer can make a texture of, or a page texture it
  // fails to make (a cel without its texture would draw as a box of the tint
  // colour): then GetReadFailure says why.
  bool Read(CDataBin* stream);
  // Why the last Read left a well-formed view empty; empty otherwise.
  const std::string& GetReadFailure() const { return m_ReadFailure; }

  SLoop* AddLoop();
  int GetLoopCount() const { return static_cast<int>(m_Loops.size()); }
  // Null when the index is out of range.
  SLoop* GetLoop(int index) const {
    return index >= 0 && index < GetLoopCount() ? m_Loops[static_cast<size_t>(index)] : nullptr;
  }

  // Places a bitmap of w x h pixels in the first page that holds it (a new
  // page when none does), copies it there with its border and reports where.
  // Null (nothing placed) for an empty bitmap or one no page can hold.
  STexturePage* AddToPage(const CBitmapInterface* bitmap, int& x, int& y);
  // True when a cel of this size fits a page the bitmap limits allow.
  static bool CanHoldCel(int width, int height);
  // True when the page a cel of this size opens is a texture of at most
  // maxWidth x maxHeight (a limit of 0 or less is none).
  static bool PageFitsTexture(int width, int height, int maxWidth, int maxHeight);
  const std::vector<STexturePage*>& GetPages() const { return m_Pages; }

  // The cel's pixel 0xAARRGGBB, 0 when there is no such cel or pixel. Mirror
  // cels share their source's pixels: callers flip x themselves.
  uint32_t GetPixel(int loop, int cel, int x, int y) const;

  // Gives the page textures back to the current screen ahead of deletion.
  void ReleaseTextures();

  // The screen whose renderer makes the page textures; its texel offset
  // goes into every cel's texture coordinates. Null when there is none.
  static void SetScreen(CScreen* screen);
  static CScreen* GetScreen() { return s_pScreen; }
  static float GetTexelOffset() { return s_TexelOffset; }

  // Null when the view was made without a name.
  const char* GetName() const { return m_Name.empty() ? nullptr : m_Name.c_str(); }
  uint32_t GetBlendMode() const { return m_BlendMode; }
  void SetBlendMode(uint32_t mode) { m_BlendMode = mode; }
  uint8_t GetFilter() const { return m_Filter; }
  void SetFilter(uint8_t filter) { m_Filter = filter; }

 private:
  // False for a malformed stream; also false, with a reason for the game
  // maker, for cels the screen cannot make textures of.
  bool ReadLoops(CDataBin* stream, uint32_t loopCount, uint32_t bitsPerPixel, const uint8_t colourKey[4],
                 std::string& reason);
  void DeleteLoops();
  void DeletePages();

  std::vector<SLoop*> m_Loops;  // owned
  std::string m_Name;
  std::vector<STexturePage*> m_Pages;  // owned
  uint32_t m_BlendMode = 1;
  uint8_t m_Filter = 0;
  std::string m_ReadFailure;

  static CScreen* s_pScreen;
  static float s_TexelOffset;
};
