// Text label layout: the copy of the text that is drawn and, while the label
// sizes itself, that copy word-wrapped into the box less the insets, cut
// after the last line that fits, and its size as the label's client size.
//
// A line breaks at its last space or line feed before the glyph that
// overflows; a line without one breaks before that glyph; the first glyph of
// a line never moves on, so a glyph wider than the box (or a box of width 0
// or less) stands alone on its line and the walk always ends. Breaking at a
// space walks the word after it again on the next line; the line feeds
// that go before glyphs are put into the copy in one pass at the end, so
// none of them moves the rest of the text.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gui/CTextLabel.h"
#include "render/CFont.h"

namespace {

int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

void CTextLabel::Layout() {
  CFont* font = GetFont();
  if (!font) return;
  const char* text = GetText();
  if (!text) {
    m_HasLaidOut = false;
    m_LaidOut.clear();
    if (m_MaxWidth >= 0 || m_MaxHeight >= 0) SetClientSize(0, 0);
    return;
  }
  m_HasLaidOut = true;
  if (!IsAutoSizing()) {
    m_LaidOut.assign(text);
    return;
  }

  const int64_t availableWidth = int64_t(m_MaxWidth) - GetHorizontalInsets();
  const int64_t availableHeight = int64_t(m_MaxHeight) - GetVerticalInsets();
  const int64_t lineHeight = font->GetGlyphHeight(0);
  const int glyphCount = font->GetGlyphCount();
  // Glyph widths by byte; -1 for a byte without a glyph, which is passed
  // over. Line feeds and bytes without a glyph leave the fast walk.
  int widths[256];
  bool special[256];
  for (int code = 0; code < 256; ++code) {
    widths[code] = code < glyphCount ? font->GetGlyphWidth(code) : -1;
    special[code] = widths[code] < 0 || code == '\n';
  }

  // The copy starts as the text itself (its storage is reused from layout
  // to layout); a break at a space turns that space into a line feed in
  // place, and the line feeds that go before a glyph are noted and put in
  // once at the end.
  const size_t length = std::strlen(text);
  m_LaidOut.assign(text, length);
  char* copy = m_LaidOut.data();
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  std::vector<size_t> inserted;  // text positions a line feed goes before
  int64_t totalHeight = lineHeight;
  int64_t lineWidth = 0;    // the current line's width so far
  int64_t widthAtBreak = 0;  // its width up to its last break
  int64_t widest = 0;
  // Where the line starts and its last break lie in the text; at a line's
  // start its break is the start itself.
  size_t lineStart = 0, breakAt = 0;
  bool glyphOnLine = false;
  // The shown text ends before this position of the text (at a line feed of
  // the text, or at one that was to go in before this byte).
  size_t cutAt = std::string::npos;
  bool cutAtInserted = false;

  // A line feed (one of the text at `at`, or one going in before the byte
  // at `at`) that has a further byte after it ends a line `width` wide: the
  // line counts for the widest, adds its height while it fits (else the
  // shown text ends there), and the next line starts at `next`.
  auto newLine = [&](size_t at, bool insertedFeed, size_t next, int64_t width) {
    widest = std::max(widest, width);
    if (totalHeight + lineHeight <= availableHeight) {
      totalHeight += lineHeight;
    } else if (cutAt == std::string::npos) {
      cutAt = at;
      cutAtInserted = insertedFeed;
    }
    lineWidth = widthAtBreak = 0;
    lineStart = breakAt = next;
    glyphOnLine = false;
  };

  size_t pos = 0;
  while (pos < length) {
    // The fast walk over glyphs and spaces, while the line fits. A space is
    // a break point, taken without a branch: spaces come at no foreseeable
    // place.
    unsigned char code = 0;
    for (; pos < length; ++pos) {
      code = bytes[pos];
      if (special[code]) break;
      const bool space = code == ' ';
      widthAtBreak = space ? lineWidth : widthAtBreak;
      breakAt = space ? pos : breakAt;
      lineWidth += widths[code];
      if (lineWidth > availableWidth) break;
      glyphOnLine = true;
    }
    if (pos >= length) break;

    if (special[code]) {
      if (widths[code] < 0) {
        ++pos;
        continue;
      }
      // A line feed: a break point too.
      widthAtBreak = lineWidth;
      breakAt = pos;
      lineWidth += widths[code];
      if (lineWidth <= availableWidth) {
        ++pos;
        if (pos < length) newLine(pos - 1, false, pos, widthAtBreak);
        continue;
      }
    }

    // The line overflows at this byte.
    if (breakAt == lineStart) {
      if (glyphOnLine) {
        // No break point on this line: a line feed goes before this byte,
        // and the broken line's width counts the glyph that moves on.
        inserted.push_back(pos);
        newLine(pos, true, pos, lineWidth);
        continue;
      }
      // The first glyph of a line stays, however wide it is.
      ++pos;
      if (code == '\n' && pos < length)
        newLine(pos - 1, false, pos, widthAtBreak);
      else
        glyphOnLine = true;
    } else if (breakAt != pos) {
      // Back to the last break, which becomes the line feed; the word after
      // it is walked again on the next line.
      copy[breakAt] = '\n';
      const size_t resume = breakAt + 1;
      newLine(breakAt, false, resume, widthAtBreak);
      pos = resume;
    } else {
      // The break is this very byte, a space or line feed that overflows.
      copy[pos] = '\n';
      ++pos;
      if (pos < length) newLine(pos - 1, false, pos, widthAtBreak);
    }
  }
  widest = std::max(widest, lineWidth);

  const size_t shown = std::min(cutAt, length);
  if (inserted.empty()) {
    m_LaidOut.resize(shown);
  } else {
    std::string out;
    out.reserve(shown + inserted.size());
    size_t from = 0;
    for (size_t at : inserted) {
      if (at > shown || (at == shown && cutAtInserted)) break;
      out.append(m_LaidOut, from, at - from);
      out.push_back('\n');
      from = at;
    }
    out.append(m_LaidOut, from, shown - from);
    m_LaidOut = std::move(out);
  }

  m_MeasuredWidth = Saturate(widest);
  m_MeasuredHeight = Saturate(totalHeight);
  SetClientSize(m_MeasuredWidth, m_MeasuredHeight);
}
