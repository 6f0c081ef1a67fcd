// RIFF images from outside (WAVE sounds of a game) made safe to decode: the
// platform's sound calls use it before SDL reads an image. Not part of the
// Windows API.
#pragma once

#include <cstddef>
#include <cstdint>

// Cuts the RIFF size and every chunk size that claims more bytes than the
// image holds to what it holds, so that a decoder neither reads past the
// image nor allocates for bytes that are not there. Images that are not
// RIFF are left as they are.
void PzeWaveImage_ClampSizes(uint8_t* image, size_t size);

// Sample rates the platform plays (100 Hz to 768 kHz). SDL's resampler
// miscomputes its buffers for rates far outside, and a decoded image must
// not grow without bound when it is resampled to the output rate.
bool PzeWaveImage_RateIsPlayable(int rate);
