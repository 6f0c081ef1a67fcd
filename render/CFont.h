// A font: a view whose loop 0 holds one cel per character code; the glyph of
// code c (the byte's unsigned value) is cel c.
#pragma once

#include "render/CView.h"

class CFont : public CView {
 public:
  explicit CFont(const char* name) : CView(name) {}

  // Cels in loop 0; 0 without loop 0.
  int GetGlyphCount() const;
  // Null (and 0 sizes) for a code at or beyond the glyph count.
  SCel* GetGlyph(int code) const;
  RenderTexture GetGlyphTexture(int code) const;
  int GetGlyphWidth(int code) const;
  int GetGlyphHeight(int code) const;
  // Answers the number of bytes before the terminating zero; width is the sum
  // of the glyph widths of the bytes that have a glyph, height that of
  // glyph 0. Each output is written only when given.
  int MeasureString(const char* text, int* width, int* height) const;
};
