// Packing cel bitmaps into the texture pages of a view.
#include <algorithm>
#include <cstring>
#include <memory>

#include "image/CBitmap.h"
#include "image/CBitmapBuffer.h"
#include "render/CView.h"

namespace {

// Doubles from kMinPageSide in 64 bits until the cel side fits: a side of 300 gives 512, and a
// side of 100 gives 256.
int PageSide(int celSide) {
  int64_t side = CView::kMinPageSide;
  while (side < celSide) side *= 2;
  return static_cast<int>(std::min<int64_t>(side, INT32_MAX));
}

uint32_t PixelAt(const CBitmapInterface* bitmap, int x, int y) {
  uint32_t pixel;
  std::memcpy(&pixel, bitmap->Row(y) + 4 * x, 4);
  return pixel;
}

// A cel's pixels with its border: every edge row and column repeated once
// outside the cel, so filtered sampling at an edge never blends in a neighbour.
void CopyWithBorder(CBitmap* page, const CBitmapInterface* cel, int x, int y) {
  const int w = cel->width, h = cel->height;
  for (int r = 0; r < h; ++r) std::memcpy(page->Row(y + r) + 4 * x, cel->Row(r), size_t(w) * 4);
  auto put = [page](int px, int py, uint32_t pixel) {
    if (px >= 0 && py >= 0 && px < page->width && py < page->height) std::memcpy(page->Row(py) + 4 * px, &pixel, 4);
  };
  // The left and top borders are written only when the cel is not at the page's left or top edge;
  // the right and bottom borders and their corners are always tried, and put clips them to the
  // page.
  if (x > 0) {
    for (int r = 0; r < h; ++r) put(x - 1, y + r, PixelAt(cel, 0, r));
    put(x - 1, y + h, PixelAt(cel, 0, h - 1));
  }
  if (y > 0) {
    for (int c = 0; c < w; ++c) put(x + c, y - 1, PixelAt(cel, c, 0));
    if (x > 0) put(x - 1, y - 1, PixelAt(cel, 0, 0));
    put(x + w, y - 1, PixelAt(cel, w - 1, 0));
  }
  for (int r = 0; r < h; ++r) put(x + w, y + r, PixelAt(cel, w - 1, r));
  for (int c = 0; c < w; ++c) put(x + c, y + h, PixelAt(cel, c, h - 1));
  put(x + w, y + h, PixelAt(cel, w - 1, h - 1));
}

}  // namespace

bool CView::CanHoldCel(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // Asks about the page the cel would open, not the cel itself: a 3000 x 10 cel asks about a 4096
  // x 256 page.
  return Bitmap_IsSaneSize(PageSide(width), PageSide(height), 32);
}

bool CView::PageFitsTexture(int width, int height, int maxWidth, int maxHeight) {
  return (maxWidth <= 0 || PageSide(width) <= maxWidth) && (maxHeight <= 0 || PageSide(height) <= maxHeight);
}

STexturePage* CView::AddToPage(const CBitmapInterface* bitmap, int& x, int& y) {
  if (!bitmap || !bitmap->pixels || !CanHoldCel(bitmap->width, bitmap->height)) return nullptr;
  std::unique_ptr<CBitmapBuffer> converted;
  // Other depths are converted to 32 bits first; a conversion that got no pixels places nothing.
  if (bitmap->bitsPerPixel != 32) {
    converted = std::make_unique<CBitmapBuffer>(bitmap, PF_A8R8G8B8);
    if (!converted->pixels) return nullptr;
    bitmap = converted.get();
  }
  const int w = bitmap->width, h = bitmap->height;

  STexturePage* target = nullptr;
  // First fit: a page takes the cel in its current row, or else in a new row below its tallest cel
  // so far, and the first page that can do either wins.
  for (STexturePage* page : m_Pages) {
    const int pageWidth = page->bitmap->width, pageHeight = page->bitmap->height;
    if (page->fillX + int64_t{w} <= pageWidth && page->rowTop + int64_t{h} <= pageHeight) {
      target = page;
    } else if (w <= pageWidth && page->nextRowTop + int64_t{h} <= pageHeight) {
      // A new row only for a cel that also fits the page's width.
      page->fillX = 0;
      page->rowTop = page->nextRowTop;
      target = page;
    }
    if (target) break;
  }
  if (!target) {
    auto page = std::make_unique<STexturePage>();
    // A new page is sized for this cel alone: a 600 x 40 cel opens a 1024 x 256 page.
    page->bitmap = new CBitmap(PageSide(w), PageSide(h), 32, nullptr);
    if (!page->bitmap->pixels) {
      delete page->bitmap;
      return nullptr;
    }
    target = page.release();
    m_Pages.push_back(target);
  }

  x = target->fillX;
  y = target->rowTop;
  CopyWithBorder(target->bitmap, bitmap, x, y);
  // Moves two pixels on, one for this cel's right border and one for the next cel's left border: a
  // 30-wide cel at x 0 moves fillX to 32.
  target->fillX = x + w + 2;
  target->nextRowTop = std::max(target->nextRowTop, y + h + 2);
  return target;
}
