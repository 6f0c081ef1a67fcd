// The copies of each glyph that a text effect draws in the effect colour
// before the glyph itself, as offsets from the glyph's place in drawing order.
#pragma once

#include <cstddef>

struct STextEffectOffset {
  int dx;
  int dy;
};

// The offsets of an effect (EFFECT_NONE and unknown values: none); count
// receives their number.
const STextEffectOffset* GUI_TextEffectOffsets(int effect, size_t& count);
