// Audio tests that listen: SDL's "disk" audio driver writes everything a
// device plays into a file, which the test then reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pzetest {

// While it lives, audio devices opened from then on write into a temporary
// file instead of a sound card (SDL reads these variables when its audio
// starts, so no device may be open when it is made). The device runs many
// times faster than real time. The environment is restored afterwards.
class DiskAudioCapture {
 public:
  DiskAudioCapture();
  ~DiskAudioCapture();
  DiskAudioCapture(const DiskAudioCapture&) = delete;
  DiskAudioCapture& operator=(const DiskAudioCapture&) = delete;

  // What the devices wrote, as signed 16-bit samples (read after the device
  // has been closed, which flushes the file).
  std::vector<int16_t> ReadSamples16() const;

 private:
  struct SavedVariable {
    std::string name;
    bool wasSet = false;
    std::string value;
  };
  void Set(const char* name, const std::string& value);

  std::string m_path;
  std::vector<SavedVariable> m_saved;
};

// The first and one past the last sample that is not silent (both 0 when
// everything is silent).
struct SoundSpan {
  size_t begin = 0;
  size_t end = 0;
  size_t Size() const { return end - begin; }
};
SoundSpan FindSound(const std::vector<int16_t>& samples);

// Polls the condition until it holds or the (generous) timeout passes;
// answers whether it held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

// Replaces an environment variable for a scope (unset when value is null).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  bool m_wasSet;
  std::string m_value;
};

}  // namespace pzetest
