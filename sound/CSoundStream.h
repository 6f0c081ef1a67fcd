// An FMOD stream over sound bytes the stream keeps (compressed audio).
#pragma once

#include <cstdint>
#include <vector>

#include "sound/CSoundFMOD.h"

namespace SoundFMOD {

class CSoundStream : public CSoundFMOD {
 public:
  ~CSoundStream() override;

  // Takes the bytes and opens the stream over them, which the stream then
  // reads (a stream open before is closed).
  void Open(std::vector<uint8_t> data);
  bool IsOpen() const { return m_stream != nullptr; }

  int GetLength() override;
  // Gives the open stream the new mode (it is not decoded again); a stream
  // that was playing starts again from the beginning.
  void SetLoop(bool on) override;
  void Play() override;
  void Stop() override;

 private:
  FSOUND_STREAM* m_stream = nullptr;
  std::vector<uint8_t> m_data;
};

}  // namespace SoundFMOD
