// Channel handles: the low 12 bits are the mixer channel, the bits above a
// play counter of that channel. A sound keeps the handles of its plays, and
// the counter makes sure that it cannot stop, change or report a channel
// that another sound has taken since (SDL_mixer itself would also read
// channel -1 as "every channel", so no negative number reaches it). When
// every channel is busy, a free play takes the one that started longest ago.
#include <fmod.h>

#include <cstdint>
#include <vector>

#include "FmodMixer.h"

namespace fmodmixer {
namespace {

constexpr int kIndexBits = 12;
constexpr int kIndexMask = (1 << kIndexBits) - 1;
constexpr unsigned kCounterMask = 0x7FFFF;  // keeps handles positive

std::vector<unsigned> g_playCounters;
std::vector<uint64_t> g_startedAt;  // per channel: the order of its last start
uint64_t g_starts = 0;

// The first channel that is silent, else the one whose play is the oldest.
int ChannelForFreePlay() {
  const int count = static_cast<int>(g_playCounters.size());
  int oldest = -1;
  for (int i = 0; i < count; ++i) {
    if (!Mix_Playing(i)) return i;
    if (oldest < 0 || g_startedAt[i] < g_startedAt[oldest]) oldest = i;
  }
  return oldest;
}

}  // namespace

void ResetChannels(int count) {
  g_playCounters.assign(count, 0);
  g_startedAt.assign(count, 0);
  g_starts = 0;
}

int ToMixerVolume(int volume) {
  if (volume < 0) volume = 0;
  if (volume > 255) volume = 255;
  return (volume * MIX_MAX_VOLUME + 127) / 255;
}

int PlayChunk(int channel, Mix_Chunk* chunk, bool loop, int volume) {
  // A chunk without bytes would never finish a loop in the mixer.
  if (!IsOpen() || !chunk || chunk->alen == 0) return -1;
  const int count = static_cast<int>(g_playCounters.size());
  if (channel == FSOUND_FREE) channel = ChannelForFreePlay();
  if (channel < 0 || channel >= count) return -1;
  // The volume is set before the chunk starts so that the mixer never
  // hears the channel at the volume of its previous sound.
  Mix_Volume(channel, ToMixerVolume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return -1;
  g_startedAt[channel] = ++g_starts;
  unsigned& counter = g_playCounters[channel];
  counter = (counter + 1) & kCounterMask;
  if (counter == 0) counter = 1;
  return static_cast<int>(counter << kIndexBits) | channel;
}

int ChannelOf(int handle) {
  if (handle < 0) return -1;
  const int channel = handle & kIndexMask;
  const unsigned counter = static_cast<unsigned>(handle) >> kIndexBits;
  if (channel >= static_cast<int>(g_playCounters.size())) return -1;
  if (counter == 0 || g_playCounters[channel] != counter) return -1;
  return channel;
}

}  // namespace fmodmixer

using namespace fmodmixer;

signed char FSOUND_StopSound(int channel) {
  if (!IsOpen()) return 0;
  if (channel == FSOUND_ALL) {
    Mix_HaltChannel(-1);
    return 1;
  }
  const int mixerChannel = ChannelOf(channel);
  if (mixerChannel < 0) return 0;
  Mix_HaltChannel(mixerChannel);
  return 1;
}

signed char FSOUND_SetVolume(int channel, int vol) {
  if (!IsOpen()) return 0;
  if (channel == FSOUND_ALL) {
    Mix_Volume(-1, ToMixerVolume(vol));
    return 1;
  }
  const int mixerChannel = ChannelOf(channel);
  if (mixerChannel < 0) return 0;
  Mix_Volume(mixerChannel, ToMixerVolume(vol));
  return 1;
}

signed char FSOUND_IsPlaying(int channel) {
  if (!IsOpen()) return 0;
  const int mixerChannel = ChannelOf(channel);
  return mixerChannel >= 0 && Mix_Playing(mixerChannel) ? 1 : 0;
}
