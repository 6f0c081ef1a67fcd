#include "MidiFileCheck.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "data/StringUtils.h"

namespace fmodmixer {
namespace {

constexpr size_t kHeaderBytes = 14;
constexpr size_t kMaxBytes = 4 << 20;
constexpr int kMaxTracks = 127;
constexpr uint64_t kLargestOffset = 0x7FFFFFFF;  // the synthesizer seeks with signed 32 bits

int Signed(uint8_t byte) { return byte < 0x80 ? byte : byte - 256; }

// As the file declares it: the synthesizer reads the two bytes as signed
// numbers (high * 256 + low), so that it reads no track of a count of 128 to
// 255, and fewer than declared of larger ones; such counts are refused.
int DeclaredTrackCount(const uint8_t* header) { return header[10] << 8 | header[11]; }

// Ticks a beat, or SMPTE timing when the high bit is set.
uint16_t Division(const uint8_t* header) { return static_cast<uint16_t>(header[12] << 8 | header[13]); }

// "1 byte", "200 bytes".
std::string ByteCount(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

uint32_t BigEndian24(const uint8_t* p) { return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Meta events whose data the synthesizer reads, with the only length it takes.
struct FixedMeta {
  uint8_t type;
  uint64_t length;
  const char* name;
};
constexpr FixedMeta kFixedMetas[] = {
    {0x2F, 0, "an End of Track"}, {0x51, 3, "a Set Tempo"},      {0x54, 5, "an SMPTE Offset"},
    {0x58, 4, "a Time Signature"}, {0x59, 2, "a Key Signature"},
};
constexpr uint8_t kEndOfTrack = 0x2F;
constexpr uint8_t kSetTempo = 0x51;
constexpr uint8_t kResetAllControllers = 121;  // a controller
// The meta events the synthesizer keeps (Text, Lyric, End of Track, Set
// Tempo): the others do not make a song longer.
bool IsKeptMeta(uint8_t type) { return type == 0x01 || type == 0x05 || type == 0x2F || type == 0x51; }

// A note on of velocity 0 is a note off. A Reset All Controllers sets every
// voice of its channel anew.
SongEvent::Kind ChannelMessageKind(uint8_t status, const uint8_t data[2]) {
  if ((status & 0xF0) == 0x90 && data[1] != 0) return SongEvent::kNoteOn;
  if ((status & 0xF0) == 0xB0 && data[0] == kResetAllControllers) return SongEvent::kControllerReset;
  return SongEvent::kChannelMessage;
}

class TrackReader {
 public:
  TrackReader(const uint8_t* data, size_t size, SongEvents& song) : m_data(data), m_size(size), m_song(song) {}

  // Reads the tracks after the header; false with the reason when one cannot be read.
  bool ReadTracks(int count) {
    m_count = count;
    m_at = kHeaderBytes;
    for (m_track = 1; m_track <= count; ++m_track)
      if (!ReadTrack()) return false;
    return true;
  }

  const std::string& Failure() const { return m_failure; }
  bool HasTime() const { return m_hasTime; }

 private:
  bool ReadTrack() {
    if (m_at >= m_size || m_size - m_at < 8) {
      return Fail(Format("it is cut short: the file ends at byte %zu, %s track %d of %d", m_size,
                       m_at >= m_size ? "before" : "inside the header of", m_track, m_count));
    }
    if (std::memcmp(m_data + m_at, "MTrk", 4) != 0)
      return Fail(Format("track %d of %d does not begin with \"MTrk\" (at byte %llu)", m_track, m_count,
                       static_cast<unsigned long long>(m_at)));
    const uint32_t declared = BigEndian32(m_data + m_at + 4);
    // A length of 2^31 or more reads as negative: no events.
    const uint64_t length = declared <= kLargestOffset ? declared : 0;
    m_at += 8;
    const uint64_t start = m_at;
    m_tick = 0;
    m_lastKeptTick = 0;
    m_readSinceKept = 0;
    while (m_at - start < length) {
      bool endOfTrack = false;
      if (!ReadEvent(endOfTrack)) return false;
      if (!endOfTrack) continue;
      const uint64_t read = m_at - start;
      if (read < length) {
        if (m_at + (length - read) > kLargestOffset)
          return Fail(Format("track %d of %d is %u bytes long, past the 2 GiB the synthesizer reads",
                           m_track, m_count, declared));
        m_at += length - read;  // may pass the end of the file: a later read says so
      }
      break;
    }
    // The synthesizer measures a track by the sum of its times in a signed
    // 32-bit number: a song whose tracks all measure 0 or less (times that
    // add up to 2^32, say) may be started again without time passing.
    if (static_cast<int32_t>(m_lastKeptTick) > 0) m_hasTime = true;
    m_song.readAfterTheLast += m_readSinceKept;
    m_song.trackEnds.push_back(m_song.events.size());
    return true;
  }

  // An event the synthesizer reads and drops.
  void Drop() { ++m_readSinceKept; }
  void Keep(SongEvent::Kind kind, uint32_t tempo = 0) {
    m_lastKeptTick = m_tick;
    SongEvent event;
    event.tick = m_tick;
    event.read = m_readSinceKept + 1;
    event.tempo = tempo;
    event.kind = kind;
    m_song.events.push_back(event);
    m_readSinceKept = 0;
  }

  bool ReadEvent(bool& endOfTrack) {
    uint64_t delta = 0;
    if (!ReadNumber(delta)) return false;
    m_tick += static_cast<uint32_t>(delta);  // wraps at 2^32, as the synthesizer's count does
    const uint64_t eventAt = m_at;
    uint8_t byte = 0;
    if (!ReadByte(byte)) return false;
    if (byte & 0x80) {
      m_status = byte;
    } else if (m_status == 0) {
      return Fail(Format("track %d of %d has a data byte without a status byte before it, at byte %llu",
                       m_track, m_count, static_cast<unsigned long long>(eventAt)));
    } else {
      --m_at;  // the byte is the event's first data byte
    }
    if (m_status < 0xF0) {
      const int dataBytes = (m_status & 0xE0) == 0xC0 ? 1 : 2;  // program change, pressure: 1
      uint8_t data[2] = {0, 0};
      for (int i = 0; i < dataBytes; ++i)
        if (!ReadByte(data[i])) return false;
      Keep(ChannelMessageKind(m_status, data));
      return true;
    }
    if (m_status == 0xFF) return ReadMeta(eventAt, endOfTrack);
    if (m_status == 0xF0) {
      uint64_t length = 0;
      if (!ReadNumber(length)) return false;
      if (length > m_size - m_at)
        return Fail(Format("track %d of %d has a system exclusive message of %s at byte %llu, past "
                         "the end of the file",
                         m_track, m_count, ByteCount(length).c_str(),
                         static_cast<unsigned long long>(eventAt)));
      m_at += length;
      if (length > 0)
        Keep(SongEvent::kSystemExclusive);
      else
        Drop();
      return true;
    }
    return Fail(Format("track %d of %d has an event of status 0x%02X at byte %llu, which the "
                     "synthesizer does not read",
                     m_track, m_count, m_status, static_cast<unsigned long long>(eventAt)));
  }

  bool ReadMeta(uint64_t eventAt, bool& endOfTrack) {
    uint8_t type = 0;
    uint64_t length = 0;
    if (!ReadByte(type) || !ReadNumber(length)) return false;
    if (length > m_size - m_at)
      return Fail(Format("track %d of %d has a meta event of %s at byte %llu, past the end of the "
                       "file",
                       m_track, m_count, ByteCount(length).c_str(),
                       static_cast<unsigned long long>(eventAt)));
    for (const FixedMeta& meta : kFixedMetas) {
      if (meta.type == type && meta.length != length)
        return Fail(Format("track %d of %d has %s event of %s at byte %llu (it takes %s)", m_track,
                         m_count, meta.name, ByteCount(length).c_str(),
                         static_cast<unsigned long long>(eventAt),
                         ByteCount(meta.length).c_str()));
    }
    const uint32_t tempo = type == kSetTempo ? BigEndian24(m_data + m_at) : 0;
    m_at += length;
    endOfTrack = type == kEndOfTrack;
    if (type == kSetTempo)
      Keep(SongEvent::kSetTempo, tempo);
    else if (type == kEndOfTrack)
      Keep(SongEvent::kEndOfTrack);
    else if (IsKeptMeta(type))
      Keep(SongEvent::kText);
    else
      Drop();
    return true;
  }

  // A number of variable length: 7 bits a byte, high bit = more, 4 bytes at most.
  bool ReadNumber(uint64_t& value) {
    const uint64_t numberAt = m_at;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t byte = 0;
      if (!ReadByte(byte)) return false;
      value = value << 7 | (byte & 0x7F);
      if (!(byte & 0x80)) return true;
    }
    return Fail(Format("track %d of %d has a number of more than 4 bytes at byte %llu", m_track,
                     m_count, static_cast<unsigned long long>(numberAt)));
  }

  bool ReadByte(uint8_t& byte) {
    if (m_at >= m_size)
      return Fail(Format("it is cut short: the file ends at byte %zu, inside track %d of %d", m_size,
                       m_track, m_count));
    byte = m_data[m_at++];
    return true;
  }

  bool Fail(std::string why) {
    m_failure = std::move(why);
    return false;
  }

  const uint8_t* m_data;
  size_t m_size;
  uint64_t m_at = 0;  // may lie past the end after a skip
  int m_track = 0;
  int m_count = 0;
  uint8_t m_status = 0;  // running status, kept from one track to the next
  uint32_t m_tick = 0;   // of the event being read, in its track
  uint32_t m_lastKeptTick = 0;  // of the track's last event that the synthesizer keeps
  uint32_t m_readSinceKept = 0;  // events of the track dropped since the last one kept
  bool m_hasTime = false;
  SongEvents& m_song;
  std::string m_failure;
};

std::string WhyTheHeaderCannotPlay(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes)
    return Format("it is cut short: the file is %zu bytes long, shorter than a MIDI header (14)",
                size);
  if (std::memcmp(data, "MThd", 4) != 0) return "it does not begin with \"MThd\"";
  if (size > kMaxBytes)
    return Format("it is %zu bytes long, more than the %zu (4 MiB) the synthesizer reads in time each "
                "time it starts the song",
                size, kMaxBytes);
  if (data[7] != 6)
    return Format("its header is %u bytes long, where a MIDI header has 6", BigEndian32(data + 4));
  const int format = data[8] << 8 | data[9];
  if (Signed(data[9]) > 2)
    return Format("it is a MIDI file of format %d, where the formats are 0, 1 and 2", format);
  const uint16_t division = Division(data);
  if (division & 0x8000)
    return Format("its timing is in SMPTE frames (division 0x%04X), which the synthesizer does not play",
                division);
  if (DeclaredTrackCount(data) > kMaxTracks)
    return Format("it has %d tracks, more than the %d the synthesizer plays", DeclaredTrackCount(data),
                kMaxTracks);
  return std::string();
}

}  // namespace

bool IsMidiFile(const uint8_t* data, size_t size) {
  return size >= 4 && std::memcmp(data, "MThd", 4) == 0;
}

MidiFileCheck CheckMidiFile(const uint8_t* data, size_t size, const MixerPasses& passes, SongEvents* events) {
  MidiFileCheck check;
  check.failure = WhyTheHeaderCannotPlay(data, size);
  if (!check.failure.empty()) return check;
  SongEvents ownEvents;
  SongEvents& song = events ? *events : ownEvents;
  song = SongEvents();
  song.division = Division(data);
  TrackReader reader(data, size, song);
  if (!reader.ReadTracks(DeclaredTrackCount(data))) {
    check.failure = reader.Failure();
    return check;
  }
  SongWorkload workload = WeighSong(song, passes);
  check.failure = std::move(workload.failure);
  if (!check.failure.empty()) return check;
  check.hasTime = reader.HasTime();
  check.lastsAPass = workload.lastsAPass;
  check.playedMs = workload.playedMs;
  return check;
}

}  // namespace fmodmixer
