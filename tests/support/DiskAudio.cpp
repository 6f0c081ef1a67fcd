/*
 * Helpers for tests that listen to or wait on audio. DiskAudioCapture records each environment
 * variable before changing it, so that SDL's disk driver writes into a fresh temporary file, and
 * puts them back in reverse when destroyed; ReadSamples16 turns that file into little-endian
 * 16-bit samples, and FindSound trims the silence from both ends. WaitFor polls a condition
 * against SDL's tick count, and ScopedEnv sets or unsets one variable and restores its old state
 * on destruction.
 */
#include "support/DiskAudio.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pzetest {

DiskAudioCapture::DiskAudioCapture() {
  // mkstemp replaces the six X's in place, so the name must live in a writable array.
  char path[] = "/tmp/pze-disk-audio-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("cannot create a temporary file for the disk audio driver");
  // Only the unique name is kept; the descriptor is closed, leaving the file for the audio driver
  // to write.
  close(fd);
  m_path = path;
  Set("SDL_AUDIODRIVER", "disk");
  Set("SDL_DISKAUDIOFILE", m_path);
  Set("SDL_DISKAUDIODELAY", "1");  // ms between buffers: far faster than real time
}

DiskAudioCapture::~DiskAudioCapture() {
  // Restoring in reverse order leaves a variable set twice with the value it had before the first
  // change.
  for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
    if (it->wasSet)
      setenv(it->name.c_str(), it->value.c_str(), 1);
    else
      unsetenv(it->name.c_str());
  }
  std::remove(m_path.c_str());
}

void DiskAudioCapture::Set(const char* name, const std::string& value) {
  const char* old = std::getenv(name);
  m_saved.push_back({name, old != nullptr, old ? old : ""});
  setenv(name, value.c_str(), 1);
}

std::vector<int16_t> DiskAudioCapture::ReadSamples16() const {
  std::ifstream file(m_path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  return samples;
}

SoundSpan FindSound(const std::vector<int16_t>& samples) {
  SoundSpan span;
  size_t i = 0;
  while (i < samples.size() && samples[i] == 0) ++i;
  if (i == samples.size()) return span;
  span.begin = i;
  size_t end = samples.size();
  while (samples[end - 1] == 0) --end;
  span.end = end;
  return span;
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const Uint64 deadline = SDL_GetTicks64() + timeoutMs;
  while (!condition()) {
    // The condition is always tried once first, and the deadline is checked only after a failed
    // try.
    if (SDL_GetTicks64() > deadline) return false;
    SDL_Delay(1);
  }
  return true;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
  const char* old = std::getenv(name);
  m_wasSet = old != nullptr;
  if (old) m_value = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (m_wasSet)
    setenv(m_name.c_str(), m_value.c_str(), 1);
  else
    unsetenv(m_name.c_str());
}

}  // namespace pzetest
