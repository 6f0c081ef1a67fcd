// What the MIDI synthesizer itself makes of a file: the loader asks it
// before a song is taken, on the game's thread, with a player of its own
// whose events go nowhere. Whether the mixer may loop a song rests on this
// reading, not on a prediction of the synthesizer's rules: its loop starts a
// song again where the song ends for it, and one that ends at its start for
// it is started again for ever inside one mixing pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fmodmixer {

struct SynthesizerReading {
  // Why the synthesizer could not read the file, in its own words; "" when
  // it could.
  std::string failure;
  // The song's length in ticks as the synthesizer measures it (that of its
  // longest track); 0 when it ends at its start.
  int ticks = 0;
};

SynthesizerReading ReadWithSynthesizer(const uint8_t* data, size_t size);

}  // namespace fmodmixer
