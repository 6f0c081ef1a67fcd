// The MIDI synthesizer's messages (FluidSynth's panics, errors and warnings).
// It writes them to stderr as they come, and some come at every loop of a
// song (a tune of a hundred tracks fills its event queue at each start:
// tens of thousands of lines a second). They still reach stderr in the
// synthesizer's own form ("fluidsynth: warning: ..."), but each text at most
// three times, the third saying that it repeats, and at most 16 texts in
// all. A 17th text gives one line saying that no more are shown, and from
// then on nothing of the synthesizer's is, not even a text followed before.
#pragma once

#include <string>

namespace fmodmixer {

// Takes the synthesizer's messages from now on, for the whole process (its
// log is global, shared by every song). Calling it again changes nothing.
void InstallSynthesizerLog();

// While it lives, the synthesizer's messages on this thread are kept here
// instead of written: what it says while it reads a song for the loader.
class SynthesizerLogCapture {
 public:
  SynthesizerLogCapture();
  ~SynthesizerLogCapture();
  SynthesizerLogCapture(const SynthesizerLogCapture&) = delete;
  SynthesizerLogCapture& operator=(const SynthesizerLogCapture&) = delete;

  // The first panic or error, "" when there was none.
  const std::string& FirstError() const { return m_firstError; }
  // A message the synthesizer gave on this thread (the log's).
  void Keep(int level, const char* message);

 private:
  SynthesizerLogCapture* m_outer;
  std::string m_firstError;
};

}  // namespace fmodmixer
