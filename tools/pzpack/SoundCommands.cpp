// pzpack wave and pzpack midi: the sounds of the demo and the end-to-end
// games, made from a list of tones or notes.
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pzpack/CommandSupport.h"
#include "pzpack/Commands.h"
#include "pzpack/SoundWriter.h"

namespace pzpack {
namespace {

const char* const kWaveUsage =
    "usage: pzpack wave [OPTIONS] OUTPUT TONE...\n"
    "  A RIFF WAVE file of PCM audio: the tones one after the other. A TONE is\n"
    "  FREQUENCY:MS, a sine of FREQUENCY Hz lasting MS milliseconds (0 Hz is silence).\n"
    "  --rate HZ        sample rate (default 44100)\n"
    "  --channels N     1 or 2 (default 1)\n"
    "  --bits N         8 or 16 (default 16)\n"
    "  --volume PERCENT loudness of the tones, 0 to 100 (default 50)\n";

const char* const kMidiUsage =
    "usage: pzpack midi [OPTIONS] OUTPUT NOTE...\n"
    "  A Standard MIDI File (format 0) playing the notes one after the other. A\n"
    "  NOTE is KEY:SIXTEENTHS, a MIDI key (60 is middle C) or r for a rest, and\n"
    "  its length in sixteenth notes.\n"
    "  --tempo BPM      quarter notes a minute (default 120)\n"
    "  --program N      General MIDI instrument, 0 to 127 (default 0, piano)\n"
    "  --channel N      MIDI channel, 0 to 15 (default 0)\n"
    "  --velocity N     loudness of the notes, 1 to 127 (default 100)\n";

// "A:B" split at its colon; throws naming the argument otherwise.
void SplitPair(const std::string& text, const char* what, std::string& first, std::string& second) {
  // Splits at the first colon; any later colons stay in the second part.
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    throw std::invalid_argument(std::string(what) + " \"" + text + "\" is not of the form A:B");
  }
  first = text.substr(0, colon);
  second = text.substr(colon + 1);
}

// The argument loop of both commands: options, each with a value, go to
// `option`; the other arguments are the output and then the items. Answers
// the exit code when the command stops there.
template <class OptionFn>
std::optional<int> ReadSoundArguments(const char* command, const char* usage, const std::vector<std::string>& args,
                                      OptionFn option, std::string& output, std::vector<std::string>& items) {
  const std::optional<int> done = ReadArguments(command, usage, args, [&](const std::string& a, auto value) {
    // Any argument longer than "--" that starts with it is an option, so every option takes a
    // value. The value is fetched before option runs, and option answers false for names it does
    // not know. A bare "--" or a single-dash argument is taken as a positional.
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) return option(a, value());
    // The first positional is the output path; every later one is an item.
    if (output.empty()) {
      output = a;
    } else {
      items.push_back(a);
    }
    return true;
  });
  // If the argument loop did not stop with an exit code, a missing output or an empty item list
  // prints the usage and gives 2.
  if (!done && (output.empty() || items.empty())) {
    std::fputs(usage, stderr);
    return 2;
  }
  return done;
}

}  // namespace

int RunWaveCommand(const std::vector<std::string>& args) {
  WaveFormat format;
  long volume = 50;
  std::string output;
  std::vector<std::string> tones;
  try {
    auto option = [&](const std::string& name, const std::string& value) {
      if (name == "--rate") {
        format.sampleRate = static_cast<uint32_t>(ParseInteger(name, value, 1000, 192000));
      } else if (name == "--channels") {
        format.channels = static_cast<uint16_t>(ParseInteger(name, value, 1, 2));
      } else if (name == "--bits") {
        format.bitsPerSample = static_cast<uint16_t>(ParseInteger(name, value, 8, 16));
        // The range 8 to 16 still admits 9 to 15; this check leaves only 8 and 16.
        if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
          throw std::invalid_argument("--bits takes 8 or 16");
        }
      } else if (name == "--volume") {
        // The volume is kept as a percent here and becomes a fraction from 0 to 1 when each tone
        // is made.
        volume = ParseInteger(name, value, 0, 100);
      } else {
        return false;
      }
      return true;
    };
    if (const auto done = ReadSoundArguments("wave", kWaveUsage, args, option, output, tones)) return *done;
    std::vector<uint8_t> pcm;
    for (const std::string& tone : tones) {
      std::string frequency, ms;
      SplitPair(tone, "tone", frequency, ms);
      const long hz = ParseInteger("tone frequency", frequency, 0, 20000);
      const long length = ParseInteger("tone length", ms, 1, 600000);
      // Frames are milliseconds times rate over 1000, rounded down; for example, 250 ms at 44100
      // Hz gives 11025 frames. The product is taken in 64 bits because 600000 x 192000 exceeds 32
      // bits.
      const uint32_t frames = static_cast<uint32_t>(int64_t{length} * format.sampleRate / 1000);
      // A frequency of 0 makes a silent tone, as the usage promises.
      const std::vector<uint8_t> part = MakeTonePcm(format, double(hz), frames, volume / 100.0);
      // Tones are joined back to back into one PCM buffer, which WriteWave wraps in a single file.
      pcm.insert(pcm.end(), part.begin(), part.end());
    }
    WriteWholeFile(output, WriteWave(format, pcm));
  } catch (const std::exception& e) {
    return CommandFail("wave", e.what());
  }
  return 0;
}

int RunMidiCommand(const std::vector<std::string>& args) {
  MidiSequence sequence;
  long velocity = 100;
  std::string output;
  std::vector<std::string> notes;
  try {
    auto option = [&](const std::string& name, const std::string& value) {
      if (name == "--tempo") {
        // Converts beats per minute to microseconds per quarter note; for example, 120 gives
        // 500000. The range 4 to 960 keeps the result between 15000000 and 62500.
        sequence.microsecondsPerQuarter =
            static_cast<uint32_t>(60000000 / ParseInteger(name, value, 4, 960));
      } else if (name == "--program") {
        sequence.program = static_cast<uint8_t>(ParseInteger(name, value, 0, 127));
      } else if (name == "--channel") {
        sequence.channel = static_cast<uint8_t>(ParseInteger(name, value, 0, 15));
      } else if (name == "--velocity") {
        velocity = ParseInteger(name, value, 1, 127);
      } else {
        return false;
      }
      return true;
    };
    if (const auto done = ReadSoundArguments("midi", kMidiUsage, args, option, output, notes)) return *done;
    // A quarter note holds four sixteenths, and integer division drops any remainder of
    // ticksPerQuarter.
    const uint32_t sixteenth = sequence.ticksPerQuarter / 4;
    uint32_t tick = 0;
    for (const std::string& note : notes) {
      std::string key, length;
      SplitPair(note, "note", key, length);
      const uint32_t ticks = static_cast<uint32_t>(ParseInteger("note length", length, 1, 1024)) * sixteenth;
      // A rest "r" adds no note but still moves the tick forward by its length.
      if (key != "r") {
        sequence.notes.push_back({static_cast<uint8_t>(ParseInteger("note key", key, 0, 127)),
                                  static_cast<uint8_t>(velocity), tick, ticks});
      }
      // Each note starts where the previous note or rest ended, so the notes never overlap.
      tick += ticks;
    }
    WriteWholeFile(output, WriteMidiFile(sequence));
  } catch (const std::exception& e) {
    return CommandFail("midi", e.what());
  }
  return 0;
}

}  // namespace pzpack
