// Sound costs on the main thread, on SDL's dummy audio driver: changing a
// playing stream's loop flag against decoding the stream once; starting WAVE
// sounds of 8, 11 and 22 kHz in turn on the simple back end; loading
// samples of 100 Hz on the main back end (one within the memory bound, one
// refused by it). Ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <fmod.h>
#include <mmsystem.h>
#include <stdlib.h>

#include <cstdio>
#include <vector>

#include "RatioReporter.h"
#include "pzpack/SoundWriter.h"
#include "sound/CSoundStream.h"

namespace {

std::vector<uint8_t> Tone(uint32_t rate, uint32_t frames) {
  const pzpack::WaveFormat format{rate, 1, 8};
  return pzpack::WriteWave(format, pzpack::MakeTonePcm(format, 440, frames, 0.5));
}

// Ten seconds at 22,050 Hz, decoded to the mixer's 44.1 kHz stereo.
const std::vector<uint8_t>& StreamBytes() {
  static const std::vector<uint8_t> bytes = Tone(22050, 220500);
  return bytes;
}

// The main back end's library, open while a benchmark runs (the simple back
// end opens a device of its own).
class OpenMixer {
 public:
  explicit OpenMixer(benchmark::State& state) {
    if (!FSOUND_Init(44100, 32, 0)) state.SkipWithError("no audio device");
  }
  ~OpenMixer() { FSOUND_Close(); }
};

void BM_StreamDecode(benchmark::State& state) {
  OpenMixer mixer(state);
  const std::vector<uint8_t>& bytes = StreamBytes();
  for (auto _ : state) {
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile(reinterpret_cast<const char*>(bytes.data()),
                                                   FSOUND_LOADMEMORY | FSOUND_2D,
                                                   static_cast<int>(bytes.size()));
    if (!stream) state.SkipWithError("the stream does not open");
    FSOUND_Stream_Close(stream);
  }
}

// Each change stops the playing stream and plays it again from the start.
void BM_StreamLoopToggle(benchmark::State& state) {
  OpenMixer mixer(state);
  SoundFMOD::CSoundStream stream;
  stream.Open(StreamBytes());
  if (!stream.IsOpen()) state.SkipWithError("the stream does not open");
  stream.Play();
  for (auto _ : state) stream.SetLoop(!stream.IsLooping());
  if (!stream.IsPlaying()) state.SkipWithError("the stream stopped");
  stream.Stop();
}

void BM_SimpleBackEndRateSwitch(benchmark::State& state) {
  const std::vector<uint8_t> sounds[] = {Tone(8000, 8000), Tone(11025, 11025), Tone(22050, 22050)};
  size_t next = 0;
  for (auto _ : state) {
    const std::vector<uint8_t>& sound = sounds[next++ % 3];
    if (!sndPlaySoundA(reinterpret_cast<LPCSTR>(sound.data()), SND_ASYNC | SND_NODEFAULT | SND_MEMORY))
      state.SkipWithError("the sound does not play");
  }
  PzePlaySound_CloseDevice();
}

void BM_LowRateSampleLoad(benchmark::State& state) {
  OpenMixer mixer(state);
  const std::vector<uint8_t> wave = Tone(100, static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, reinterpret_cast<const char*>(wave.data()),
                                               FSOUND_LOADMEMORY | FSOUND_LOOP_OFF,
                                               static_cast<int>(wave.size()));
    if (sample) FSOUND_Sample_Free(sample);
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  benchmark::RegisterBenchmark("StreamDecode", BM_StreamDecode)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("StreamLoopToggle", BM_StreamLoopToggle)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("SimpleBackEndRateSwitch", BM_SimpleBackEndRateSwitch)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("LowRateSampleLoad", BM_LowRateSampleLoad)
      ->Arg(20'000)
      ->Arg(200'000)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double decode = reporter.times["StreamDecode"];
  const double toggle = reporter.times["StreamLoopToggle"];
  if (decode > 0 && toggle > 0)
    std::printf("\nA loop toggle costs %.5f of a decode (%.0fx less)\n", toggle / decode,
                decode / toggle);
  benchmark::Shutdown();
  return 0;
}
