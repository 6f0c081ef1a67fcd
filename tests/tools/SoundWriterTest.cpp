/*
 * Tests the pzpack sound writers against independent checks. WAVE output is read back by SDL and
 * must keep its format, its PCM bytes and a RIFF size that matches the file length. The tone
 * generator must produce the exact rounded sine samples on every channel, and the MIDI writer must
 * produce exact file bytes, including time-sorted events and multi-byte delta times.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pzpack/SoundWriter.h"

namespace {

using pzpack::MidiSequence;
using pzpack::WaveFormat;

// SDL's WAVE reader is the oracle: it must see the format and the very
// PCM bytes that were written.
struct WaveCase {
  WaveFormat format;
  size_t pcmBytes;
};

class WaveWriter : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveWriter, SdlReadsBackFormatAndPcm) {
  const WaveCase c = GetParam();
  std::vector<uint8_t> pcm(c.pcmBytes);
  // Each byte is (i * 7 + 1) mod 256, so neighbouring bytes differ (1, 8, 15, ...) and any
  // shifted, dropped or reordered byte shows in the comparison.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::vector<uint8_t> wave =
      pzpack::WriteWave(c.format, pcm, {{"LIST", {'I', 'N', 'F', 'O', 'z'}}});
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  // Passing 1 as freesrc makes SDL close the memory stream itself, whether loading succeeds or
  // fails.
  ASSERT_TRUE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1,
                             &spec, &data, &length))
      << SDL_GetError();
  EXPECT_EQ(spec.freq, static_cast<int>(c.format.sampleRate));
  EXPECT_EQ(spec.channels, c.format.channels);
  // 8-bit WAVE samples are unsigned and 16-bit samples are signed little-endian, which are the
  // only two sizes the writer accepts.
  EXPECT_EQ(spec.format, c.format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB);
  EXPECT_EQ(std::vector<uint8_t>(data, data + length), pcm);
  SDL_FreeWAV(data);
  // RIFF size: everything after the first 8 bytes; odd chunks padded.
  EXPECT_EQ(wave.size() % 2, 0u);
  // Rebuilds the little-endian 32-bit RIFF size from bytes 4 to 7.
  EXPECT_EQ(wave[4] | wave[5] << 8 | wave[6] << 16 | wave[7] << 24,
            static_cast<int>(wave.size() - 8));
}

// 400 bytes is an even stereo 16-bit payload, 301 odd bytes force a pad byte after the data chunk,
// and 2 bytes is a single mono 16-bit frame.
INSTANTIATE_TEST_SUITE_P(Formats, WaveWriter,
                         ::testing::Values(WaveCase{{44100, 2, 16}, 400},
                                           WaveCase{{22050, 1, 8}, 301},
                                           WaveCase{{8000, 1, 16}, 2}));

TEST(WaveWriter, RefusesSampleSizesItCannotWrite) {
  // A 24-bit sample size and a chunk tag longer than four characters must both throw rather than
  // produce a file.
  EXPECT_THROW(pzpack::WriteWave({44100, 1, 24}, {}), std::invalid_argument);
  EXPECT_THROW(pzpack::WriteWave({44100, 1, 8}, {}, {{"TOOLONG", {}}}), std::invalid_argument);
}

TEST(ToneGenerator, WritesASineOfTheAskedAmplitudeOnEveryChannel) {
  const WaveFormat format{8000, 2, 16};
  const std::vector<uint8_t> pcm = pzpack::MakeTonePcm(format, 1000, 80, 0.5);
  // 80 frames times 2 channels times 2 bytes gives 320 bytes.
  ASSERT_EQ(pcm.size(), 80u * 4);
  int peak = 0;
  for (size_t frame = 0; frame < 80; ++frame) {
    const auto left = static_cast<int16_t>(pcm[frame * 4] | pcm[frame * 4 + 1] << 8);
    const auto right = static_cast<int16_t>(pcm[frame * 4 + 2] | pcm[frame * 4 + 3] << 8);
    EXPECT_EQ(left, right);
    // 1000 Hz sampled at 8000 Hz gives eight samples per period, so frame 2 falls on the crest:
    // 32767 * 0.5 = 16383.5, which rounds to 16384.
    EXPECT_EQ(left, std::lround(32767 * 0.5 * std::sin(2 * M_PI * 1000 * frame / 8000)));
    peak = std::max(peak, std::abs(static_cast<int>(left)));
  }
  EXPECT_EQ(peak, 16384);  // eight samples a period reach the crest
  const std::vector<uint8_t> eightBit = pzpack::MakeTonePcm({8000, 1, 8}, 1000, 8, 1.0);
  // At full amplitude in 8 bits, frame 0 sits at the midpoint, frame 2 at the crest (255) and
  // frame 6 at the trough (1).
  EXPECT_EQ(eightBit[0], 128);  // silence is 128 in unsigned 8-bit
  EXPECT_EQ(eightBit[2], 255);
  EXPECT_EQ(eightBit[6], 1);
}

// The exact bytes of a small file: header, tempo, program, notes in time
// order (a note that ends where another starts is released first).
TEST(MidiWriter, WritesAFormatZeroFile) {
  MidiSequence sequence;
  sequence.ticksPerQuarter = 96;
  sequence.microsecondsPerQuarter = 600000;
  sequence.channel = 2;
  sequence.program = 19;
  // The notes are listed out of time order, so the writer has to sort them before writing.
  sequence.notes = {{64, 90, 96, 96}, {60, 100, 0, 96}};
  // The header declares format 0, one track and 96 ticks per quarter. The track length of 30
  // counts every event byte that follows it, end of track included.
  const std::vector<uint8_t> expected = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,  //
      'M', 'T', 'r', 'k', 0, 0, 0, 30,                    //
      0, 0xFF, 0x51, 3, 0x09, 0x27, 0xC0,                 // tempo 600,000 us
      0, 0xC2, 19,                                        // program
      0, 0x92, 60, 100,                                   //
      0x60, 0x82, 60, 0,                                  // off before the next on
      0, 0x92, 64, 90,                                    //
      0x60, 0x82, 64, 0,                                  //
      0, 0xFF, 0x2F, 0,                                   // end of track
  };
  EXPECT_EQ(pzpack::WriteMidiFile(sequence), expected);
}

TEST(MidiWriter, LongDeltaTimesUseSeveralBytes) {
  MidiSequence sequence;
  // 16384 is 0x4000. Seven bits per byte, with the high bit set on all but the last, gives 0x81
  // 0x80 0x00.
  sequence.notes = {{60, 100, 0, 0x4000}};  // 16384 ticks: 81 80 00
  const std::vector<uint8_t> file = pzpack::WriteMidiFile(sequence);
  // The delta time is followed by a note-off on channel 0 for key 60, at velocity 0.
  const std::vector<uint8_t> noteOff = {0x81, 0x80, 0x00, 0x80, 60, 0};
  EXPECT_NE(std::search(file.begin(), file.end(), noteOff.begin(), noteOff.end()), file.end());
}

}  // namespace
