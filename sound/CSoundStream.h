// An FMOD stream over sound bytes the stream keeps (compressed audio).
#pragma once

#include <cstdint>
#include <vector>

#include "sound/CSoundFMOD.h"

namespace SoundFMOD {

class CSoundStream : public CSoundFMOD {
 public:
  ~CSoundStream() override;

  // Takes the bytes and opens the stream over them (again, when it was
  // open: a stream takes its loop mode when it is opened).
  void Open(std::vector<uint8_t> data);
  bool IsOpen() const { return m_stream != nullptr; }

  int GetLength() override;
  // Reopens the stream in the new mode; a stream that was playing starts
  // again from the beginning.
  void SetLoop(bool on) override;
  void Play() override;
  void Stop() override;

 private:
  FSOUND_STREAM* m_stream = nullptr;
  std::vector<uint8_t> m_data;
};

}  // namespace SoundFMOD
