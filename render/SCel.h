// One cel of a view: where its pixels lie in a texture page, its drawing
// offset and size, and the texture coordinates of its edges.
#pragma once

#include <cstdint>

#include "render/CRenderer.h"

// Alignment of a cel to its anchor point, for x and y alike: the anchor is
// the cel's left (top) edge, its centre, or its last column (row).
enum : int { CEL_ALIGN_START = 0, CEL_ALIGN_CENTRE = 1, CEL_ALIGN_END = 2 };

struct SCel {
  int32_t pageX = 0;  // top-left pixel inside the page, rows counted from the top
  int32_t pageY = 0;
  int32_t xshift = 0;  // drawing offset relative to the anchor
  int32_t yshift = 0;
  int32_t width = 0;
  int32_t height = 0;
  float leftU = 0.0f;
  float topV = 0.0f;
  float rightU = 0.0f;
  float bottomV = 0.0f;
  float texelU = 0.0f;  // the renderer's texel offset over the page's width and height
  float texelV = 0.0f;
  RenderTexture texture = nullptr;  // the page's texture

  // Texture coordinates from the page size and the current texel offset.
  void ComputeUV(int pageWidth, int pageHeight);
  // The same pixels drawn mirrored left to right about the anchor.
  SCel MirrorCopy() const;
  // A point relative to the anchor in cel pixel coordinates.
  void PointToCel(int& x, int& y, int xalign, int yalign) const;
  bool HitTest(int x, int y, int xalign, int yalign) const;
  // x, y, u and v of a quad of width x height relative to the anchor, corners
  // top-left, top-right, bottom-right, bottom-left; the caller adds the
  // position and fills z, rhw and colour.
  void BuildQuad(SVertex* vertices, int xalign, int yalign, int width, int height) const;
};
