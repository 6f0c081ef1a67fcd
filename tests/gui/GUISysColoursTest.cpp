#include <gtest/gtest.h>

#include <windows.h>

#include "gui/GUISysColours.h"

namespace {

uint32_t Entry(int index) {
  uint32_t colour = 0;
  GUI_GetSysColour(colour, index);
  return colour;
}

// 0x00BBGGRR -> 0xFFRRGGBB
uint32_t Opaque(DWORD bgr) {
  return 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

}  // namespace

TEST(GUISysColours, EntriesAreTheWin32ColoursInTheirRoles) {
  GUI_InitSysColours();
  const int win32[GUI_SYSCOL_COUNT] = {5, 8, 13, 14, 2, 9, 15, 18, 4, 7, 17, 24, 23, 20, 16, 21};
  for (int i = 0; i < GUI_SYSCOL_COUNT; ++i) {
    // The registry has no accent colour here, so the captions keep theirs too.
    EXPECT_EQ(Entry(i), Opaque(GetSysColor(win32[i]))) << "entry " << i;
  }
}

TEST(GUISysColours, SetSwapsRedAndBlueAndMakesOpaque) {
  const DWORD highlight = GetSysColor(COLOR_HIGHLIGHT);
  GUI_SetSysColour(GUI_SYSCOL_WINDOW, COLOR_HIGHLIGHT);
  EXPECT_EQ(Entry(GUI_SYSCOL_WINDOW) >> 24, 0xFFu);
  EXPECT_EQ(Entry(GUI_SYSCOL_WINDOW) >> 16 & 0xFF, highlight & 0xFF);
  EXPECT_EQ(Entry(GUI_SYSCOL_WINDOW) & 0xFF, highlight >> 16 & 0xFF);
  GUI_InitSysColours();
}

struct AccentCase {
  uint32_t stored;   // as the registry holds it, 0xAABBGGRR
  uint32_t caption;  // expected entry 4
  uint32_t text;     // expected entry 5
};

class AccentColour : public ::testing::TestWithParam<AccentCase> {};

TEST_P(AccentColour, SetsTheCaptionAndAReadableText) {
  GUI_InitSysColours();
  GUI_ApplyAccentColour(GetParam().stored);
  EXPECT_EQ(Entry(GUI_SYSCOL_ACTIVECAPTION), GetParam().caption);
  EXPECT_EQ(Entry(GUI_SYSCOL_CAPTIONTEXT), GetParam().text);
  GUI_InitSysColours();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccentColour,
    ::testing::Values(
        // blue 215, green 120, red 0: luminance 94, white text
        AccentCase{0xFFD77800, 0xFF0078D7, 0xFFFFFFFF},
        // red 215, green 120, blue 0: luminance 135, black text
        AccentCase{0xFF0078D7, 0xFFD77800, 0xFF000000},
        // any alpha but 0 counts, and the caption is made opaque
        AccentCase{0x01000000, 0xFF000000, 0xFFFFFFFF},
        // grey 128 reads exactly 128: black; grey 127: white
        AccentCase{0xFF808080, 0xFF808080, 0xFF000000},
        AccentCase{0xFF7F7F7F, 0xFF7F7F7F, 0xFFFFFFFF}));

TEST(GUISysColours, AccentWithoutAlphaIsIgnored) {
  GUI_InitSysColours();
  const uint32_t caption = Entry(GUI_SYSCOL_ACTIVECAPTION);
  const uint32_t text = Entry(GUI_SYSCOL_CAPTIONTEXT);
  GUI_ApplyAccentColour(0x00D77800);
  EXPECT_EQ(Entry(GUI_SYSCOL_ACTIVECAPTION), caption);
  EXPECT_EQ(Entry(GUI_SYSCOL_CAPTIONTEXT), text);
}
