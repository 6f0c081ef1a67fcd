// The frame primitives of GUI elements: bevels, buttons, framed and shadowed
// boxes, the classic ring, the system push button and the sunken field. Each
// takes an inclusive rectangle (l, t, r, b) and paints it as a few filled
// rectangles at depth 0, later ones over earlier ones. Colours are
// 0xAARRGGBB, premultiplied on the way to the screen when translucent and
// drawn under the premultiplied blend (the caller sets the blend mode first).
#pragma once

#include <cstdint>

class CScreen;

// Red, green and blue of a moved towards b by t (0 to 255): (a x (255 - t) +
// b x t) / 255, truncated; the alpha is a's.
void GUIDraw_Blend(uint32_t& out, uint32_t a, uint32_t b, int t);

// The colour as the screen draws it under its current blend mode: under
// BLEND_PREMULTIPLIED premultiplied by its alpha (an opaque colour is left
// exactly as it is); under any other mode as given, alpha and all.
uint32_t GUIDraw_ScreenColour(CScreen* screen, uint32_t colour);

// One filled area, inclusive on all sides; an empty or inverted one draws
// nothing.
void GUIDraw_Fill(CScreen* screen, int64_t l, int64_t t, int64_t r, int64_t b, uint32_t colour);

// A 3-pixel bevel with mitred corners around a face of the fill colour, lit
// from the top left (raised) or the bottom right (sunken).
void GUIDraw_BevelRaised(CScreen* screen, int l, int t, int r, int b, uint32_t base, uint32_t fill);
void GUIDraw_BevelSunken(CScreen* screen, int l, int t, int r, int b, uint32_t base, uint32_t fill);
// A 1-pixel bevel around a face.
void GUIDraw_ButtonUp(CScreen* screen, int l, int t, int r, int b, uint32_t base, uint32_t fill);
void GUIDraw_ButtonDown(CScreen* screen, int l, int t, int r, int b, uint32_t base, uint32_t fill);
// The raised bevel with a 2-pixel drop shadow outside the rectangle, right
// and below.
void GUIDraw_BevelShadow(CScreen* screen, int l, int t, int r, int b, uint32_t base, uint32_t fill,
                         uint32_t shadow);
// A 1-pixel border around the fill.
void GUIDraw_FramedBox(CScreen* screen, int l, int t, int r, int b, uint32_t border, uint32_t fill);
// A 1-pixel border with a 1-pixel drop shadow outside the rectangle; when the
// fill is the shadow's colour, a 2-pixel right and bottom edge instead.
void GUIDraw_ShadowBox(CScreen* screen, int l, int t, int r, int b, uint32_t border, uint32_t fill,
                       uint32_t shadow);
// A ring of the ring colour, 2 pixels wide at the sides and 1 at the top and
// bottom, inside a margin of the fill colour, around a face of the fill.
void GUIDraw_ClassicFrame(CScreen* screen, int l, int t, int r, int b, uint32_t ring, uint32_t fill);
// The desktop's push button in the system colours, up or pressed.
void GUIDraw_OSButton(CScreen* screen, int l, int t, int r, int b, bool pressed);
// The desktop's sunken field in the system colours around a face of the
// fill colour; the inner ring of edges only when asked for.
void GUIDraw_SunkenField(CScreen* screen, int l, int t, int r, int b, bool innerEdges, uint32_t fill);
