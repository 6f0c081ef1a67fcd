// Shared state of the FMOD layer over SDL2_mixer: whether the mixer is open,
// its output format, and the table of channel handles.
#pragma once

#include <SDL2/SDL_mixer.h>

namespace fmodmixer {

// The output format the mixer was opened with; chunks are converted to it.
// The mixer fills the device a pass of passFrames at a time.
struct OutputFormat {
  int frequency = 0;
  SDL_AudioFormat format = 0;
  int channels = 0;
  int passFrames = 0;
  int BytesPerFrame() const { return SDL_AUDIO_BITSIZE(format) / 8 * channels; }
};

bool IsOpen();
const OutputFormat& Output();

// Channel table: sized when the mixer opens, cleared when it closes.
void ResetChannels(int count);
// Starts the chunk on the given channel (FSOUND_FREE: the first free one, or
// when all are busy the one that started longest ago, whose play ends) at a
// volume of 0..255 and returns the new play's handle, or -1.
int PlayChunk(int channel, Mix_Chunk* chunk, bool loop, int volume);
// The mixer channel of a handle, or -1 when the handle is invalid or its
// channel has since been taken by another play.
int ChannelOf(int handle);

// FMOD volume 0..255 to the mixer's 0..128, clamped.
int ToMixerVolume(int volume);

}  // namespace fmodmixer
