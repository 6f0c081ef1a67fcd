/*
 * Converts a cel between page pixels, texture coordinates and anchor-relative space. ComputeUV
 * derives the edge coordinates and texel offsets that BuildQuad later copies into vertices, so it
 * must run first for the page's size. PointToCel and HitTest share AnchorToCel, which undoes the
 * shift and alignment in 64 bits; BuildQuad applies the same alignment the other way to place the
 * quad's corners.
 */
#include "render/SCel.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "render/CView.h"

void SCel::ComputeUV(int pageWidth, int pageHeight) {
  const float w = static_cast<float>(pageWidth);
  const float h = static_cast<float>(pageHeight);
  const float t = CView::GetTexelOffset();
  texelU = t / w;
  texelV = t / h;
  // Left and top are the page pixel's own edge, with no inset.
  leftU = static_cast<float>(pageX) / w;
  topV = static_cast<float>(pageY) / h;
  // Just inside the last texel, so point sampling never reaches the border.
  rightU = (static_cast<float>(pageX + width) - 0.01f) / w;
  bottomV = (static_cast<float>(pageY + height) - 0.01f) / h;
}

SCel SCel::MirrorCopy() const {
  SCel copy = *this;
  // Swapping the u edges flips the sampled pixels; negating the shift mirrors the placement about
  // the anchor.
  std::swap(copy.leftU, copy.rightU);
  // The most negative offset has no opposite in 32 bits: it becomes the largest.
  copy.xshift = xshift == std::numeric_limits<int32_t>::min() ? -(xshift + 1) : -xshift;
  return copy;
}

namespace {

// Offsets come from files: the arithmetic is done wide so that no offset
// can overflow it.
int64_t AnchorToCel(int64_t v, int32_t shift, int32_t size, int align) {
  v -= shift;
  // For size 5 and shift 0, anchor point 0 becomes column 2 with centre alignment and column 4
  // with end alignment.
  if (align == CEL_ALIGN_CENTRE) v += size >> 1;
  else if (align == CEL_ALIGN_END) v += int64_t{size} - 1;
  return v;
}

int Saturate(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void SCel::PointToCel(int& x, int& y, int xalign, int yalign) const {
  x = Saturate(AnchorToCel(x, xshift, width, xalign));
  y = Saturate(AnchorToCel(y, yshift, height, yalign));
}

bool SCel::HitTest(int x, int y, int xalign, int yalign) const {
  const int64_t cx = AnchorToCel(x, xshift, width, xalign), cy = AnchorToCel(y, yshift, height, yalign);
  // Half-open on both axes: column width is already outside.
  return cx >= 0 && cx < width && cy >= 0 && cy < height;
}

void SCel::BuildQuad(SVertex* v, int xalign, int yalign, int w, int h) const {
  int64_t x0 = xshift, y0 = yshift;
  // Inverse of AnchorToCel: with w = 5, centre puts column 0 at xshift - 2 and end at xshift - 4,
  // so the anchor falls on the middle or last column.
  if (xalign == CEL_ALIGN_CENTRE) x0 -= w >> 1;
  else if (xalign == CEL_ALIGN_END) x0 += 1 - int64_t{w};
  if (yalign == CEL_ALIGN_CENTRE) y0 -= h >> 1;
  else if (yalign == CEL_ALIGN_END) y0 += 1 - int64_t{h};
  const float left = static_cast<float>(x0) - texelU, right = static_cast<float>(x0 + w) - texelU;
  const float top = static_cast<float>(y0) - texelV, bottom = static_cast<float>(y0 + h) - texelV;
  v[0].x = left, v[0].y = top, v[0].u = leftU, v[0].v = topV;
  v[1].x = right, v[1].y = top, v[1].u = rightU, v[1].v = topV;
  v[2].x = right, v[2].y = bottom, v[2].u = rightU, v[2].v = bottomV;
  v[3].x = left, v[3].y = bottom, v[3].u = leftU, v[3].v = bottomV;
}
