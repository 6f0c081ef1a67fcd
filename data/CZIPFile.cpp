#include "data/CZIPFile.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <thread>

#include "data/GameDataFailure.h"
#include "data/Inflate.h"
#include "data/ZIPMemberRead.h"

namespace {

constexpr uint32_t LOCAL_HEADER_SIZE = 30;
constexpr uint32_t DATA_DESCRIPTOR_SIZE = 16;
// With a zip64 field the descriptor's sizes take 8 bytes each.
constexpr uint32_t ZIP64_DATA_DESCRIPTOR_SIZE = 24;
constexpr uint32_t ZIP64_FIELD_ID = 0x0001;
// A size of 0xFFFFFFFF in the header says the size is in the zip64 field.
constexpr uint32_t ZIP64_MARK = 0xFFFFFFFF;
constexpr uint32_t DATA_DESCRIPTOR_SIGNATURE = 0x08074B50;

uint32_t U16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
uint64_t U64(const uint8_t* p) { return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32; }

// The data of the extra field's zip64 record, null when there is none.
const uint8_t* FindZip64Field(const std::string& extra, uint32_t& length) {
  const auto* p = reinterpret_cast<const uint8_t*>(extra.data());
  for (size_t at = 0; at + 4 <= extra.size();) {
    const uint32_t id = U16(p + at), size = U16(p + at + 2);
    if (at + 4 + size > extra.size()) return nullptr;
    if (id == ZIP64_FIELD_ID) {
      length = size;
      return p + at + 4;
    }
    at += 4 + size;
  }
  return nullptr;
}

}  // namespace

CZIPFile::CZIPFile(const std::string& path)
    : m_path(path), m_file(CSharedFile::Open(path)), m_name("[ZIP:" + path + "]") {}

std::string CZIPFile::NormaliseName(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
    else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

void CZIPFile::Tell(const std::string& line) {
  if (!line.empty() && m_told.insert(line).second) ReportGameDataFailure(line);
}

void CZIPFile::AddEntry(SZIPEntry entry) {
  m_index.emplace(entry.name, m_entries.size());  // the first of duplicate names wins
  m_entries.push_back(std::move(entry));
}

void CZIPFile::Scan() {
  // Read again, the headers tell of a change; read first, of none unless
  // the file changed while they were read, which the next use sees.
  const bool again = m_scanned;
  if (again) m_changed = true;
  m_scanned = true;
  // A file that changed may change again in ways no measure sees: what the
  // buffer holds of it may be older than the file.
  if (m_changed) m_file->DropBuffer();
  std::vector<SZIPEntry> before = std::move(m_entries);
  m_entries.clear();
  m_index.clear();
  const uint32_t archiveSize = m_file->GetSize();
  m_scanStamp = m_file->LastMeasure();
  uint64_t position = 0;
  std::string cut;
  bool central = false;
  const char* failure = nullptr;
  try {
    central = ReadHeaders(position, archiveSize, cut);
  } catch (const char* message) {
    failure = message;
  }
  m_complete = failure == nullptr;
  m_scanLine.clear();
  m_endLine.clear();
  m_scanDoubtful = false;
  // Headers read while the file changed are of no one version: nothing is
  // said of them, and the next use reads them again.
  if (ChangedSinceScan()) return;
  if (failure) {
    OutputDebugStringA((m_name + " " + failure + "\n").c_str());
    m_scanLine = "Couldn't read archive " + m_path + (again ? " after it changed: " : ": ") + failure + " at byte " +
                 std::to_string(position) + "; none of its members can be read" + (again ? " while it stays so" : "");
  } else if (!cut.empty() && !(again && KeepMembersPastTheCut(before, archiveSize))) {
    m_scanLine = cut;
  }
  // Members after the end are said missing only when one is asked for: an
  // archive may end at a member's end, without a central directory.
  if (m_changed && !central && !failure && cut.empty()) {
    m_endLine = "Couldn't read archive " + m_path + " after it changed: it ends at byte " + std::to_string(position) +
                ", before its central directory; members from there on cannot be read while it stays so";
  }
  // A file that changed may be halfway through a writer's work: cut short,
  // or not yet at its central directory (cp cuts the file to nothing before
  // it writes), its members are unwritten, not missing. What is wrong with
  // it is told once it stands (AcceptScan).
  m_scanDoubtful = m_changed && (!m_scanLine.empty() || !central);
  if (!m_scanDoubtful) Tell(m_scanLine);
}

CZIPFile::State CZIPFile::AcceptScan(State state) {
  if (state != State::Doubtful) return state;
  GiveUp();
  m_scanDoubtful = false;
  Tell(m_scanLine);
  return m_complete ? State::Read : State::Unreadable;
}

bool CZIPFile::KeepMembersPastTheCut(std::vector<SZIPEntry>& before, uint32_t archiveSize) {
  if (before.size() < m_entries.size() || !std::equal(m_entries.begin(), m_entries.end(), before.begin())) return false;
  const auto past = before.begin() + static_cast<long>(m_entries.size());
  if (!std::all_of(past, before.end(), [archiveSize](const SZIPEntry& e) { return e.dataOffset >= archiveSize; }))
    return false;
  for (auto e = past; e != before.end(); ++e) AddEntry(std::move(*e));
  return true;
}

bool CZIPFile::ChangedSinceScan() {
  if (!m_file) return false;
  m_file->GetSize();
  return !(m_file->LastMeasure() == m_scanStamp);
}

CZIPFile::State CZIPFile::Refresh(bool measure, bool force) {
  if (!m_file) {
    m_scanned = m_complete = true;
    return State::Read;
  }
  if (measure && m_scanned) m_file->GetSize();
  if (force || !m_scanned || !(m_file->LastMeasure() == m_scanStamp) || (m_changed && !m_complete)) Scan();
  if (!(m_file->LastMeasure() == m_scanStamp)) return State::Changing;
  if (m_scanDoubtful) return State::Doubtful;
  return m_complete ? State::Read : State::Unreadable;
}

namespace {

// Reads of a file that changed while they were read are made again a few
// times, a little later each time: a writer that is another program gets
// the time to finish (real time: the game's clock may be a test's).
constexpr int READ_ATTEMPTS = 7;
// Where the last use ran out of them under the measure the file still has,
// no writer showed itself since: a read, and one after reading the headers
// again (a check that fails may be of a change the measures missed).
constexpr int READ_ATTEMPTS_AFTER_GIVING_UP = 2;

void PauseBefore(int attempt) {
  // The first read again follows a change made before the last one; the
  // next ones wait 1, 2, 4, 8 and 16 ms, some ticks of a file system's clock.
  if (attempt >= 2) std::this_thread::sleep_for(std::chrono::milliseconds(1 << (attempt - 2)));
}

}  // namespace

int CZIPFile::Attempts() const {
  return m_file && m_file->LastMeasure() == m_gaveUpUnder ? READ_ATTEMPTS_AFTER_GIVING_UP : READ_ATTEMPTS;
}

void CZIPFile::GiveUp() { m_gaveUpUnder = m_file->LastMeasure(); }

CZIPFile::State CZIPFile::Settle() {
  State state = State::Changing;
  for (int attempt = 0; attempt < Attempts() && (state == State::Changing || state == State::Doubtful); ++attempt) {
    PauseBefore(attempt);
    state = Refresh(true, state == State::Doubtful);
  }
  if (state == State::Changing) GiveUp();
  return AcceptScan(state);
}

bool CZIPFile::ReadHeaders(uint64_t& position, uint64_t archiveSize, std::string& cut) {
  const auto cutShort = [this](const std::string& where, const char* lost) {
    OutputDebugStringA((m_name + " cut short inside " + where + "\n").c_str());
    return "Archive " + m_path + " is cut short: it ends inside " + where + "; any members " + lost + " are missing";
  };
  CSharedFileStream archive(m_file);
  for (;;) {
    uint8_t header[LOCAL_HEADER_SIZE] = {};
    const uint32_t got = archive.Read(header, LOCAL_HEADER_SIZE);
    const uint32_t signature = U32(header);
    const bool local = signature == ZIP_LOCAL_HEADER_SIGNATURE || signature == m_signature;
    if (got < LOCAL_HEADER_SIZE) {
      // Fewer bytes than a header are no header, unless they begin as one.
      if (got >= 4 && local) cut = cutShort("the header at byte " + std::to_string(position), "from there on");
      return false;
    }
    if (signature == ZIP_CENTRAL_HEADER_SIGNATURE) return true;
    if (!local) throw "Unknown format";

    const uint32_t flags = U16(header + 6);
    const uint32_t method = U16(header + 8);
    const uint32_t modificationTime = U16(header + 10);
    uint32_t crc = U32(header + 14);
    uint64_t compressedSize = U32(header + 18);
    uint64_t uncompressedSize = U32(header + 22);
    const uint32_t nameLength = U16(header + 26);
    const uint32_t extraLength = U16(header + 28);

    const uint64_t dataOffset = position + LOCAL_HEADER_SIZE + nameLength + extraLength;
    // The archive ends inside the header's name or extra field.
    if (dataOffset > archiveSize) {
      cut = cutShort("the header at byte " + std::to_string(position), "from there on");
      return false;
    }

    std::string name(nameLength, '\0');
    archive.Read(name.data(), nameLength);
    name.resize(std::strlen(name.c_str()));
    std::string extra(extraLength, '\0');
    archive.Read(extra.data(), extraLength);

    // Sizes marked 0xFFFFFFFF are in the zip64 field, which in a local
    // header holds both, the uncompressed size first.
    uint32_t zip64Length = 0;
    const uint8_t* zip64 = FindZip64Field(extra, zip64Length);
    if (compressedSize == ZIP64_MARK || uncompressedSize == ZIP64_MARK) {
      if (!zip64 || zip64Length < 16) throw "sizes 0xFFFFFFFF without a zip64 field giving them";
      if (uncompressedSize == ZIP64_MARK) uncompressedSize = U64(zip64);
      if (compressedSize == ZIP64_MARK) compressedSize = U64(zip64 + 8);
      // Entries, and positions in the archive, are 32-bit.
      if (compressedSize > UINT32_MAX || uncompressedSize > UINT32_MAX) throw "a member of more than 4 GiB";
    }

    const bool descriptor = (flags & ZIP_FLAG_DATA_DESCRIPTOR) != 0;
    // A writer that sets the descriptor flag may leave the header's CRC-32 0
    // and give it in the descriptor only; a member read after a change is
    // compared with it.
    if (descriptor && dataOffset + compressedSize + 8 <= archiveSize) {
      uint8_t start[8] = {};
      archive.Seek(static_cast<uint32_t>(dataOffset + compressedSize));
      if (archive.Read(start, sizeof start) == sizeof start && U32(start) == DATA_DESCRIPTOR_SIGNATURE)
        crc = U32(start + 4);
    }
    if (method == ZIP_METHOD_STORED || method == ZIP_METHOD_DEFLATE || method == ZIP_METHOD_DEFLATE64) {
      SZIPEntry entry{NormaliseName(name),
                      static_cast<uint32_t>(dataOffset),
                      static_cast<uint32_t>(compressedSize),
                      static_cast<uint32_t>(uncompressedSize),
                      crc,
                      (flags & ZIP_FLAG_ENCRYPTED) != 0,
                      method,
                      descriptor ? modificationTime >> 8 : crc >> 24};
      AddEntry(std::move(entry));
    }

    const uint64_t next = dataOffset + compressedSize +
                          (descriptor ? (zip64 ? ZIP64_DATA_DESCRIPTOR_SIZE : DATA_DESCRIPTOR_SIZE) : 0);
    // A member whose data run past the end is kept (its stream is cut where
    // the archive ends); what would have followed it is missing.
    if (next > archiveSize) {
      cut = cutShort("its member [" + NormaliseName(name) + "] at byte " + std::to_string(position), "after it");
      return false;
    }
    position = next;
    if (position == archiveSize) return false;
    archive.Seek(static_cast<uint32_t>(position));
  }
}

const std::vector<SZIPEntry>& CZIPFile::GetEntries() {
  Settle();
  return m_entries;
}

bool CZIPFile::Exists(const std::string& path) {
  return Settle() == State::Read && m_index.count(NormaliseName(path)) != 0;
}

void CZIPFile::ReportMember(const std::string& name, const std::string& problem) {
  // Once: a script that asks again gets no second line.
  Tell("Archive member [" + name + "] in " + m_path + ": " + problem);
}

CDataBin* CZIPFile::Open(const std::string& path) {
  const std::string name = NormaliseName(path);
  std::string doubt;  // why the last attempt failed, when not that the file changed
  bool force = false;
  for (int attempt = 0; attempt < Attempts(); ++attempt) {
    PauseBefore(attempt);
    doubt.clear();
    // The measure after the last read tells whether the entries still hold;
    // an archive that did not read is measured now.
    State state = Refresh(!m_complete, force);
    force = false;
    if (state == State::Changing) continue;
    if (state == State::Doubtful && attempt + 1 < Attempts()) {
      force = true;
      continue;
    }
    if (AcceptScan(state) == State::Unreadable) return nullptr;
    const auto found = m_index.find(name);
    if (found == m_index.end()) {
      if (ChangedSinceScan()) continue;
      Tell(m_endLine);
      return nullptr;
    }
    const SZIPEntry& entry = m_entries[found->second];

    // A member is read into memory whole, its data before they are
    // inflated too: past what any reader can use either is refused before.
    const uint32_t declared = std::max(entry.compressedSize, entry.uncompressedSize);
    if (declared > ZIP_MAX_MEMBER_SIZE) {
      if (ChangedSinceScan()) continue;
      char text[160];
      std::snprintf(text, sizeof text, "refused: it declares %" PRIu32 " bytes, more than the %" PRIu32
                    " MiB any reader of the engine can use", declared, ZIP_MAX_MEMBER_SIZE >> 20);
      ReportMember(entry.name, text);
      return nullptr;
    }

    if (m_changed) m_file->DropBuffer();
    ZIPMemberRead read = ReadZIPMember(*m_file, m_scanStamp.ReachableSize(), entry, m_password, m_changed, m_name);
    // Bytes read between two measures of one stamp are of one version.
    if (ChangedSinceScan()) continue;
    if (read.outcome == ZIPMemberRead::Outcome::Doubtful) {
      // The headers too may be of a change the measures missed.
      doubt = read.problem;
      force = true;
      continue;
    }
    if (!read.problem.empty()) ReportMember(entry.name, read.problem);
    return read.bytes.release();
  }
  GiveUp();
  ReportMember(name, doubt.empty() ? "cannot be read: the archive kept changing while it was read" : doubt);
  return nullptr;
}

bool ZIPDecompress(CDataBin* in, CDataBin* out, uint32_t method, uint32_t maxOutput, InflateLimit limit) {
  switch (method) {
    case ZIP_METHOD_DEFLATE:
      return Inflate(in, out, maxOutput, limit);
    case ZIP_METHOD_DEFLATE64:
      return Inflate64(in, out, maxOutput, limit);
    default:
      return false;
  }
}
