// What the MIDI synthesizer itself makes of a file: the loader asks it
// before a song is taken, on the game's thread, with a player of its own
// whose events go nowhere, at the mixer's rate. Whether the mixer may loop a
// song rests on this reading too, not on a prediction of the synthesizer's
// rules alone: its loop starts a song again where the song ends for it, and
// one that ends at its start for it is started again for ever inside one
// mixing pass, one that ends within a pass several times a pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "SynthesizerWorkload.h"

namespace fmodmixer {

struct SynthesizerReading {
  // Why the synthesizer could not read the file, in its own words; "" when
  // it could.
  std::string failure;
  // The song's length in ticks as the synthesizer measures it (that of its
  // longest track); 0 when it ends at its start.
  int ticks = 0;
  // Played on for a pass as the mixer's loop plays it, the song ended and
  // started again (not asked of a song of no ticks).
  bool endsWithinAPass = false;
};

SynthesizerReading ReadWithSynthesizer(const uint8_t* data, size_t size, const MixerPasses& passes);

}  // namespace fmodmixer
