/*
 * Maps a text effect code to a static table of glyph offsets, setting count to the number of
 * entries; the returned tables live for the whole program and must not be freed.
 */
#include "gui/TextEffects.h"

#include <iterator>

#include "gui/GUIStyle.h"

namespace {

constexpr STextEffectOffset kOutline[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
constexpr STextEffectOffset kRaised[] = {{0, 1}};
// The outline's eight neighbours plus a row of three offsets two pixels below.
constexpr STextEffectOffset kRaisedOutline[] = {{-1, 2}, {0, 2},  {1, 2},  {-1, -1}, {0, -1}, {1, -1},
                                                {-1, 0}, {1, 0}, {-1, 1}, {0, 1},   {1, 1}};
constexpr STextEffectOffset kShadow[] = {{1, 1}};

}  // namespace

const STextEffectOffset* GUI_TextEffectOffsets(int effect, size_t& count) {
  switch (effect) {
    case EFFECT_OUTLINE: count = std::size(kOutline); return kOutline;
    case EFFECT_RAISED: count = std::size(kRaised); return kRaised;
    case EFFECT_RAISED_OUTLINE: count = std::size(kRaisedOutline); return kRaisedOutline;
    case EFFECT_SHADOW: count = std::size(kShadow); return kShadow;
    // Unknown effects yield a null pointer and a count of 0.
    default: count = 0; return nullptr;
  }
}
