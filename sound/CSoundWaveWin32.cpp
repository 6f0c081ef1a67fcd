#include "sound/CSoundWaveWin32.h"

#include <mmsystem.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "sound/SoundData.h"

namespace SoundWin32 {
namespace {

const CSoundWave* g_lastStarted = nullptr;

uint32_t ReadU32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void WriteU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

CSoundWave::CSoundWave(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {
  // sndPlaySoundA gets no length with the image and believes the RIFF
  // header: a header that claims more than the bytes held is cut to them.
  if (m_bytes.size() >= 8 && ReadU32(&m_bytes[4]) > m_bytes.size() - 8)
    WriteU32(&m_bytes[4], static_cast<uint32_t>(m_bytes.size() - 8));
}

CSoundWave::~CSoundWave() {
  // The voice must not go on with a sound that no longer exists (a loop
  // would never end).
  if (g_lastStarted == this) {
    sndPlaySoundA(nullptr, SND_NODEFAULT);
    g_lastStarted = nullptr;
  }
}

int CSoundWave::GetLength() {
  const uint8_t* bytes = m_bytes.data();
  const uint64_t size = m_bytes.size();
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return 0;
  bool haveFormat = false;
  uint32_t bytesPerSecond = 0;
  SoundData::RiffChunk chunk;
  for (uint64_t at = 12; SoundData::NextRiffChunk(m_bytes, at, chunk);) {
    if (!haveFormat && std::memcmp(chunk.id, "fmt ", 4) == 0) {
      if (chunk.size < 12 || chunk.offset + 12 > size) return 0;
      bytesPerSecond = ReadU32(bytes + chunk.offset + 8);
      haveFormat = true;
    } else if (haveFormat && std::memcmp(chunk.id, "data", 4) == 0) {
      if (bytesPerSecond == 0) return 0;
      // Only the audio that is there plays.
      const uint64_t audio = std::min(chunk.size, size - chunk.offset);
      const uint64_t ms = audio * 1000 / bytesPerSecond;
      return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
    }
  }
  return 0;
}

void CSoundWave::Play() {
  sndPlaySoundA(reinterpret_cast<LPCSTR>(m_bytes.data()),
                SND_ASYNC | SND_NODEFAULT | SND_MEMORY | (m_loop ? SND_LOOP : 0));
  g_lastStarted = this;
}

void CSoundWave::Stop() { sndPlaySoundA(nullptr, SND_NODEFAULT); }

}  // namespace SoundWin32
