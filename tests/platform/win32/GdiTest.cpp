#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// A memory device context with a 32-bit (or 16-bit 5-6-5) DIB section selected.
struct Surface {
  HDC dc = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ previous = nullptr;
  uint8_t* bits = nullptr;
  int width, height, bitCount;

  Surface(int w, int h, int bpp = 32) : width(w), height(h), bitCount(bpp) {
    struct {
      BITMAPINFOHEADER header;
      DWORD masks[3];
    } info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = w;
    info.header.biHeight = h;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bpp);
    if (bpp == 16) {
      info.header.biCompression = BI_BITFIELDS;
      info.masks[0] = 0xF800, info.masks[1] = 0x7E0, info.masks[2] = 0x1F;
    }
    dc = CreateCompatibleDC(nullptr);
    void* p = nullptr;
    dib = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint8_t*>(p);
    if (dib) previous = SelectObject(dc, dib);
  }
  ~Surface() {
    if (dib) {
      SelectObject(dc, previous);
      DeleteObject(dib);
    }
    DeleteDC(dc);
  }
  int Pitch() const { return ((width * bitCount + 31) / 32) * 4; }
  uint8_t* Px(int x, int y) { return bits + (height - 1 - y) * Pitch() + x * (bitCount / 8); }
  void SetGrey(int x, int y, uint8_t v) {
    uint8_t* p = Px(x, y);
    p[0] = p[1] = p[2] = v;
  }
};

TEST(Gdi, DibSectionsAreZeroedAndBounded) {
  Surface s(3, 2);
  ASSERT_NE(s.dib, nullptr);
  for (int i = 0; i < s.Pitch() * 2; ++i) ASSERT_EQ(s.bits[i], 0);
  Surface zero(0, 2);
  EXPECT_EQ(zero.dib, nullptr);
  EXPECT_EQ(zero.bits, nullptr);
  Surface huge(40000, 40000);
  EXPECT_EQ(huge.dib, nullptr);
}

TEST(Gdi, SelectedBitmapCannotBeDeleted) {
  Surface s(2, 2);
  EXPECT_FALSE(DeleteObject(s.dib));
  EXPECT_EQ(SelectObject(s.dc, s.previous), s.dib);
  EXPECT_TRUE(DeleteObject(s.dib));
  s.dib = nullptr;
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(&s)));  // not a GDI object
}

TEST(Gdi, ColourTableOfPaletteSections) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
  } info = {};
  info.header = {sizeof(BITMAPINFOHEADER), 2, 1, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  RGBQUAD table[20] = {};
  EXPECT_EQ(SetDIBColorTable(dc, 0, 16, table), 0u);  // nothing selected yet
  HGDIOBJ previous = SelectObject(dc, dib);
  EXPECT_EQ(SetDIBColorTable(dc, 0, 20, table), 16u);  // cut at the depth's 16 entries
  EXPECT_EQ(SetDIBColorTable(dc, 15, 4, table), 1u);
  SelectObject(dc, previous);
  DeleteObject(dib);
  DeleteDC(dc);
}

// A DIB section is held to the engine's bitmap limits before its memory is taken.
TEST(Gdi, SectionsPastTheBitmapLimitsAreRefused) {
  struct Case {
    LONG width, height;
    WORD bits;
  };
  const Case cases[] = {{0, 1, 8}, {32769, 1, 8}, {1, -32769, 8}, {8192, 8193, 32}};
  for (const Case& c : cases) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), c.width, c.height, 1, c.bits, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.width << "x" << c.height;
  }
}

TEST(Gdi, StretchModesAndBrushOrigin) {
  Surface s(1, 1);
  EXPECT_EQ(SetStretchBltMode(s.dc, HALFTONE), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(s.dc, COLORONCOLOR), HALFTONE);
  EXPECT_EQ(SetStretchBltMode(nullptr, HALFTONE), 0);
  POINT old = {9, 9};
  EXPECT_TRUE(SetBrushOrgEx(s.dc, 3, 4, &old));
  EXPECT_EQ(old.x, 0);
  EXPECT_TRUE(SetBrushOrgEx(s.dc, 0, 0, &old));
  EXPECT_EQ(old.x, 3);
  EXPECT_EQ(old.y, 4);
}

TEST(GdiStretchBlt, HalftoneAveragesTheCoveredArea) {
  Surface src(4, 4), dst(2, 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.SetGrey(x, y, static_cast<uint8_t>((x + 4 * y) * 10));
  SetStretchBltMode(dst.dc, HALFTONE);
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 4, 4, SRCCOPY));
  // Top-left block: 0, 10, 40, 50 -> 25 (rounded); bottom-right: 100, 110, 140, 150 -> 125.
  EXPECT_EQ(dst.Px(0, 0)[0], 25);
  EXPECT_EQ(dst.Px(1, 0)[1], 45);
  EXPECT_EQ(dst.Px(1, 1)[2], 125);
  EXPECT_EQ(dst.Px(1, 1)[3], 0);
}

TEST(GdiStretchBlt, HalftoneWeighsPartialCoverage) {
  Surface src(3, 1), dst(2, 1);
  src.SetGrey(0, 0, 0);
  src.SetGrey(1, 0, 90);
  src.SetGrey(2, 0, 180);
  SetStretchBltMode(dst.dc, HALFTONE);
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 3, 1, SRCCOPY));
  EXPECT_EQ(dst.Px(0, 0)[0], 30);   // 0 * 2/3 + 90 * 1/3
  EXPECT_EQ(dst.Px(1, 0)[0], 150);  // 90 * 1/3 + 180 * 2/3
}

TEST(GdiStretchBlt, NearestWithoutHalftoneAndFromSixteenBits) {
  Surface src(2, 1, 16), dst(4, 1);
  // 5-6-5 pure red and pure blue
  src.Px(0, 0)[0] = 0x00, src.Px(0, 0)[1] = 0xF8;
  src.Px(1, 0)[0] = 0x1F, src.Px(1, 0)[1] = 0x00;
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.Px(0, 0)[2], 255);
  EXPECT_EQ(dst.Px(1, 0)[2], 255);
  EXPECT_EQ(dst.Px(2, 0)[0], 255);
  EXPECT_EQ(dst.Px(3, 0)[2], 0);
}

TEST(GdiStretchBlt, RefusesWhatItCannotDo) {
  Surface src(4, 4), dst(2, 2);
  EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 5, 4, SRCCOPY));  // outside the source
  EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, -2, 2, src.dc, 0, 0, 4, 4, SRCCOPY));
  EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 4, 4, 0x00EE0086u));
  EXPECT_FALSE(StretchBlt(nullptr, 0, 0, 2, 2, src.dc, 0, 0, 4, 4, SRCCOPY));
}

}  // namespace
