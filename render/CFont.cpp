/*
 * Answers glyph lookups and string measurement for a font view, all through the cels of loop 0,
 * with null or zero results when that loop or the glyph is absent.
 */
#include "render/CFont.h"

#include <cstring>

int CFont::GetGlyphCount() const {
  const SLoop* loop = GetLoop(0);
  return loop ? loop->GetCelCount() : 0;
}

SCel* CFont::GetGlyph(int code) const {
  const SLoop* loop = GetLoop(0);
  return loop ? loop->GetCel(code) : nullptr;
}

RenderTexture CFont::GetGlyphTexture(int code) const {
  const SCel* glyph = GetGlyph(code);
  return glyph ? glyph->texture : nullptr;
}

int CFont::GetGlyphWidth(int code) const {
  const SCel* glyph = GetGlyph(code);
  return glyph ? glyph->width : 0;
}

int CFont::GetGlyphHeight(int code) const {
  const SCel* glyph = GetGlyph(code);
  return glyph ? glyph->height : 0;
}

int CFont::MeasureString(const char* text, int* width, int* height) const {
  const size_t count = text ? std::strlen(text) : 0;
  if (width) {
    int sum = 0;
    // Bytes are cast to unsigned char so that codes 128 to 255 index cels 128 to 255. A byte
    // without a glyph adds 0.
    for (size_t i = 0; i < count; ++i) sum += GetGlyphWidth(static_cast<unsigned char>(text[i]));
    *width = sum;
  }
  if (height) *height = GetGlyphHeight(0);
  return static_cast<int>(count);
}
