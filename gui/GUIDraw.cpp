/*
 * Paints GUI frames out of filled rectangles. Every shape goes through GUIDraw_Fill, which turns
 * the inclusive corners into the screen's exclusive right and bottom, clamps them to int and
 * converts the colour for the screen's blend mode. The bevel styles derive four shades from one
 * base colour with GUIDraw_Blend and hand them to Bevel3 or Bevel1, which differ only in which
 * shade goes to which edge. Later fills overdraw earlier ones, so the order of the calls in each
 * function decides which colour wins at corners and overlaps.
 */
#include "gui/GUIDraw.h"

#include <algorithm>
#include <climits>

#include "gui/GUISysColours.h"
#include "render/CScreen.h"
#include "render/PremultipliedColour.h"

namespace {

// Only red, green and blue of these are used: GUIDraw_Blend keeps the alpha of its first argument,
// so their zero alpha never reaches a shade.
constexpr uint32_t kWhite = 0x00FFFFFFu, kBlack = 0x00000000u;

// The shades of a bevel: the base colour towards white or black.
struct SBevelShades {
  uint32_t light;    // towards white by 165
  uint32_t half;     // towards white by 83
  uint32_t dark;     // towards black by 104
  uint32_t shadowy;  // towards black by 52
};

SBevelShades ShadesOf(uint32_t base) {
  SBevelShades shades;
  GUIDraw_Blend(shades.light, base, kWhite, 165);
  GUIDraw_Blend(shades.half, base, kWhite, 83);
  GUIDraw_Blend(shades.dark, base, kBlack, 104);
  GUIDraw_Blend(shades.shadowy, base, kBlack, 52);
  return shades;
}

// Holds a 64-bit coordinate at the int range, so r + 1 on INT_MAX, or an offset past it, reaches
// FillRect as INT_MAX instead of wrapping.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// The 3-pixel bevel: top band, bottom band, then the three columns of each
// side over the bands' ends (mitred corners), then the face.
void Bevel3(CScreen* screen, int64_t l, int64_t t, int64_t r, int64_t b, uint32_t top, uint32_t bottom,
            uint32_t left, uint32_t right, uint32_t fill) {
  // The bands leave out the outermost columns l and r, which the side loops paint: with l = 0 and
  // r = 9 the top band covers x 1 to 8 on rows t to t + 2.
  GUIDraw_Fill(screen, l + 1, t, r - 1, t + 2, top);
  GUIDraw_Fill(screen, l + 1, b - 2, r - 1, b, bottom);
  // Column i starts i rows lower and ends i rows higher, so each side steps inward over the bands'
  // ends and meets them on a diagonal; the sides come after the bands so they win at the corners.
  for (int i = 0; i < 3; ++i) GUIDraw_Fill(screen, l + i, t + i, l + i, b - i, left);
  for (int i = 0; i < 3; ++i) GUIDraw_Fill(screen, r - i, t + i, r - i, b - i, right);
  // The face starts 3 pixels in on every side, so a rectangle narrower or shorter than 7 pixels
  // leaves it inverted and undrawn.
  GUIDraw_Fill(screen, l + 3, t + 3, r - 3, b - 3, fill);
}

// The 1-pixel bevel: top row, left column, right column, bottom row, face.
void Bevel1(CScreen* screen, int64_t l, int64_t t, int64_t r, int64_t b, uint32_t top, uint32_t left,
            uint32_t right, uint32_t bottom, uint32_t fill) {
  // Top and bottom rows span the full width and own the corners; the columns take only the rows
  // between.
  GUIDraw_Fill(screen, l, t, r, t, top);
  GUIDraw_Fill(screen, l, t + 1, l, b - 1, left);
  GUIDraw_Fill(screen, r, t + 1, r, b - 1, right);
  GUIDraw_Fill(screen, l, b, r, b, bottom);
  GUIDraw_Fill(screen, l + 1, t + 1, r - 1, b - 1, fill);
}

}  // namespace

// Example for one channel: a = 100, b = 255, t = 165 gives (100 x 90 + 255 x 165) / 255 = 51075 /
// 255 = 200. The products are taken in 64 bits.
void GUIDraw_Blend(uint32_t& out, uint32_t a, uint32_t b, int t) {
  uint32_t result = a & 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const int64_t ca = a >> shift & 0xFF, cb = b >> shift & 0xFF;
    result |= static_cast<uint32_t>((ca * (255 - t) + cb * t) / 255) << shift;
  }
  out = result;
}

uint32_t GUIDraw_ScreenColour(CScreen* screen, uint32_t colour) {
  // The opaque test comes first, so an opaque colour reaches the screen bit for bit under every
  // mode.
  if (colour >> 24 == 0xFF || screen->GetBlendMode() != BLEND_PREMULTIPLIED) return colour;
  return Colour_Premultiply(colour);
}

void GUIDraw_Fill(CScreen* screen, int64_t l, int64_t t, int64_t r, int64_t b, uint32_t colour) {
  // The +1 turns the inclusive right and bottom into the exclusive ends FillRect takes, so l = r =
  // 10 fills one column; it is added in 64 bits before clamping so r = INT_MAX cannot wrap.
  screen->FillRect(ClampToInt(l), ClampToInt(t), ClampToInt(r + 1), ClampToInt(b + 1),
                   GUIDraw_ScreenColour(screen, colour), 0.0f);
}

void GUIDraw_BevelRaised(CScreen* screen, int l, int t, int r, int b, uint32_t base, uint32_t fill) {
  const SBevelShades s = ShadesOf(base);
  // Bevel3 takes top, bottom, left, right: light top, dark bottom, half-light left and shadowy
  // right, so the light falls from the top left.
  Bevel3(screen, l, t, r, b, s.light, s.dark, s.half, s.shadowy, fill);
}

void GUIDraw_BevelSunken(CScreen* screen, int l, int t, int r, int b, uint32_t base, uint32_t fill) {
  const SBevelShades s = ShadesOf(base);
  // Sunken swaps each pair: dark top, light bottom, shadowy left, half-light right.
  Bevel3(screen, l, t, r, b, s.dark, s.light, s.shadowy, s.half, fill);
}

void GUIDraw_ButtonUp(CScreen* screen, int l, int t, int r, int b, uint32_t base, uint32_t fill) {
  const SBevelShades s = ShadesOf(base);
  // Bevel1 takes top, left, right, bottom in that order, unlike Bevel3's top, bottom, left, right.
  Bevel1(screen, l, t, r, b, s.light, s.half, s.shadowy, s.dark, fill);
}

void GUIDraw_ButtonDown(CScreen* screen, int l, int t, int r, int b, uint32_t base, uint32_t fill) {
  const SBevelShades s = ShadesOf(base);
  Bevel1(screen, l, t, r, b, s.dark, s.shadowy, s.half, s.light, fill);
}

void GUIDraw_BevelShadow(CScreen* screen, int l, int t, int r, int b, uint32_t base, uint32_t fill,
                         uint32_t shadow) {
  GUIDraw_BevelRaised(screen, l, t, r, b, base, fill);
  const int64_t L = l, T = t, R = r, B = b;
  // The shadow column strip is x r + 1 to r + 2 from 3 rows below the top through b + 2, so it
  // covers the outer corner; the row strip is y b + 1 to b + 2 from 3 columns in up to r.
  GUIDraw_Fill(screen, R + 1, T + 3, R + 2, B + 2, shadow);
  GUIDraw_Fill(screen, L + 3, B + 1, R, B + 2, shadow);
}

void GUIDraw_FramedBox(CScreen* screen, int l, int t, int r, int b, uint32_t border, uint32_t fill) {
  const int64_t L = l, T = t, R = r, B = b;
  GUIDraw_Fill(screen, L, T, R, T, border);
  GUIDraw_Fill(screen, L, T + 1, L, B - 1, border);
  GUIDraw_Fill(screen, R, T + 1, R, B - 1, border);
  GUIDraw_Fill(screen, L, B, R, B, border);
  GUIDraw_Fill(screen, L + 1, T + 1, R - 1, B - 1, fill);
}

void GUIDraw_ShadowBox(CScreen* screen, int l, int t, int r, int b, uint32_t border, uint32_t fill,
                       uint32_t shadow) {
  const int64_t L = l, T = t, R = r, B = b;
  GUIDraw_Fill(screen, L, T, R, T, border);
  GUIDraw_Fill(screen, L, T + 1, L, B, border);
  // Fill and shadow are compared exactly, alpha included. When they differ, the left column runs
  // down to b under the bottom row, with a shadow column at r + 1 from t + 1 and a shadow row at b
  // + 1 from l + 2.
  if (fill != shadow) {
    GUIDraw_Fill(screen, R + 1, T + 1, R + 1, B + 1, shadow);
    GUIDraw_Fill(screen, L + 2, B + 1, R, B + 1, shadow);
    GUIDraw_Fill(screen, R, T, R, B, border);
    GUIDraw_Fill(screen, L + 1, B, R - 1, B, border);
  } else {
    // Same colour: the right and bottom edges become 2 pixels of border colour, reaching one pixel
    // past the rectangle where the shadow would have gone.
    GUIDraw_Fill(screen, R, T + 1, R + 1, B + 1, border);
    GUIDraw_Fill(screen, L + 1, B, R - 1, B + 1, border);
  }
  GUIDraw_Fill(screen, L + 1, T + 1, R - 1, B - 1, fill);
}

void GUIDraw_ClassicFrame(CScreen* screen, int l, int t, int r, int b, uint32_t ring, uint32_t fill) {
  const int64_t L = l, T = t, R = r, B = b;
  // Fill over everything, then the ring 2 columns and 1 row in, then the fill again 4 columns and
  // 2 rows in: with l = 0 and r = 19 the ring shows at x 2, 3, 16 and 17.
  GUIDraw_Fill(screen, L, T, R, B, fill);
  GUIDraw_Fill(screen, L + 2, T + 1, R - 2, B - 1, ring);
  GUIDraw_Fill(screen, L + 4, T + 2, R - 4, B - 2, fill);
}

void GUIDraw_OSButton(CScreen* screen, int l, int t, int r, int b, bool pressed) {
  const int64_t L = l, T = t, R = r, B = b;
  GUIDraw_Fill(screen, L, T, R, B, GUI_SysColour(GUI_SYSCOL_3DDKSHADOW));
  if (pressed) {
    // Pressed: dark shadow on the outer ring, button shadow on the second, face inside, and no
    // highlight.
    GUIDraw_Fill(screen, L + 1, T + 1, R - 1, B - 1, GUI_SysColour(GUI_SYSCOL_BTNSHADOW));
    GUIDraw_Fill(screen, L + 2, T + 2, R - 2, B - 2, GUI_SysColour(GUI_SYSCOL_BTNFACE));
  } else {
    // Up: the highlight covers all but the last column and row, which stay dark shadow; the next
    // two fills leave it on the top row and left column, and the button shadow on the
    // second-to-last column and row.
    GUIDraw_Fill(screen, L, T, R - 1, B - 1, GUI_SysColour(GUI_SYSCOL_BTNHIGHLIGHT));
    GUIDraw_Fill(screen, L + 1, T + 1, R - 1, B - 1, GUI_SysColour(GUI_SYSCOL_BTNSHADOW));
    GUIDraw_Fill(screen, L + 1, T + 1, R - 2, B - 2, GUI_SysColour(GUI_SYSCOL_BTNFACE));
  }
}

void GUIDraw_SunkenField(CScreen* screen, int l, int t, int r, int b, bool innerEdges, uint32_t fill) {
  const int64_t L = l, T = t, R = r, B = b;
  const uint32_t shadow = GUI_SysColour(GUI_SYSCOL_BTNSHADOW);
  GUIDraw_Fill(screen, L, T, R, T, shadow);
  GUIDraw_Fill(screen, L, T + 1, L, B - 1, shadow);
  // Without the inner edges the ring 1 pixel in is not drawn and whatever is under it stays, since
  // the face still starts 2 pixels in.
  if (innerEdges) {
    const uint32_t dark = GUI_SysColour(GUI_SYSCOL_3DDKSHADOW), face = GUI_SysColour(GUI_SYSCOL_BTNFACE);
    GUIDraw_Fill(screen, L + 1, T + 1, R - 1, T + 1, dark);
    GUIDraw_Fill(screen, L + 1, T + 2, L + 1, B - 2, dark);
    GUIDraw_Fill(screen, R - 1, T + 2, R - 1, B - 2, face);
    GUIDraw_Fill(screen, L + 1, B - 1, R - 1, B - 1, face);
  }
  const uint32_t highlight = GUI_SysColour(GUI_SYSCOL_BTNHIGHLIGHT);
  // The outer edges do not overlap: shadow on the top row and left column, highlight on the right
  // column and bottom row, so the top-right corner is shadow and the bottom-left highlight.
  GUIDraw_Fill(screen, R, T + 1, R, B - 1, highlight);
  GUIDraw_Fill(screen, L, B, R, B, highlight);
  GUIDraw_Fill(screen, L + 2, T + 2, R - 2, B - 2, fill);
}
