#include "data/CZIPFile.h"

#include <windows.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "data/CBuffer.h"
#include "data/CSegment.h"
#include "data/CZIPCrypt.h"
#include "data/GameDataFailure.h"
#include "data/Inflate.h"

namespace {

constexpr uint32_t LOCAL_HEADER_SIZE = 30;
constexpr uint32_t DATA_DESCRIPTOR_SIZE = 16;
// With a zip64 field the descriptor's sizes take 8 bytes each.
constexpr uint32_t ZIP64_DATA_DESCRIPTOR_SIZE = 24;
constexpr uint32_t ZIP64_FIELD_ID = 0x0001;
// A size of 0xFFFFFFFF in the header says the size is in the zip64 field.
constexpr uint32_t ZIP64_MARK = 0xFFFFFFFF;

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

bool CZIPFile::Scan() {
  if (m_scanned) return m_complete;
  m_scanned = true;
  uint64_t position = 0;
  try {
    ReadHeaders(position);
    m_complete = true;
  } catch (const char* message) {
    const std::string text =
        m_path + ": " + message + " at byte " + std::to_string(position) + "; none of its members can be read";
    OutputDebugStringA((m_name + " " + message + "\n").c_str());
    ReportGameDataFailure("Couldn't read archive " + text);
    m_complete = false;
  }
  return m_complete;
}

void CZIPFile::ReportCutShort(const std::string& where, const char* lost) {
  const std::string text = m_path + " is cut short: it ends inside " + where + "; any members " + lost + " are missing";
  OutputDebugStringA((m_name + " cut short inside " + where + "\n").c_str());
  ReportGameDataFailure("Archive " + text);
}

void CZIPFile::ReadHeaders(uint64_t& position) {
  CSharedFileStream archive(m_file);
  const uint64_t archiveSize = archive.GetSize();
  for (;;) {
    uint8_t header[LOCAL_HEADER_SIZE] = {};
    const uint32_t got = archive.Read(header, LOCAL_HEADER_SIZE);
    const uint32_t signature = U32(header);
    const bool local = signature == ZIP_LOCAL_HEADER_SIGNATURE || signature == m_signature;
    if (got < LOCAL_HEADER_SIZE) {
      // Fewer bytes than a header are no header, unless they begin as one.
      if (got >= 4 && local) ReportCutShort("the header at byte " + std::to_string(position), "from there on");
      return;
    }
    if (signature == ZIP_CENTRAL_HEADER_SIGNATURE) return;
    if (!local) throw "Unknown format";

    const uint32_t flags = U16(header + 6);
    const uint32_t method = U16(header + 8);
    const uint32_t modificationTime = U16(header + 10);
    const uint32_t crc = U32(header + 14);
    uint64_t compressedSize = U32(header + 18);
    uint64_t uncompressedSize = U32(header + 22);
    const uint32_t nameLength = U16(header + 26);
    const uint32_t extraLength = U16(header + 28);

    const uint64_t dataOffset = position + LOCAL_HEADER_SIZE + nameLength + extraLength;
    // The archive ends inside the header's name or extra field.
    if (dataOffset > archiveSize) {
      ReportCutShort("the header at byte " + std::to_string(position), "from there on");
      return;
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

    if (method == ZIP_METHOD_STORED || method == ZIP_METHOD_DEFLATE || method == ZIP_METHOD_DEFLATE64) {
      const bool descriptor = (flags & ZIP_FLAG_DATA_DESCRIPTOR) != 0;
      SZIPEntry entry{NormaliseName(name),
                      static_cast<uint32_t>(dataOffset),
                      static_cast<uint32_t>(compressedSize),
                      static_cast<uint32_t>(uncompressedSize),
                      crc,
                      (flags & ZIP_FLAG_ENCRYPTED) != 0,
                      method,
                      descriptor ? modificationTime >> 8 : crc >> 24};
      m_index.emplace(entry.name, m_entries.size());  // the first of duplicate names wins
      m_entries.push_back(std::move(entry));
    }

    const uint64_t next = dataOffset + compressedSize +
                          ((flags & ZIP_FLAG_DATA_DESCRIPTOR) ? (zip64 ? ZIP64_DATA_DESCRIPTOR_SIZE : DATA_DESCRIPTOR_SIZE)
                                                              : 0);
    // A member whose data run past the end is kept (its stream is cut where
    // the archive ends); what would have followed it is missing.
    if (next > archiveSize) {
      ReportCutShort("its member [" + NormaliseName(name) + "] at byte " + std::to_string(position), "after it");
      return;
    }
    position = next;
    if (position == archiveSize) return;
    archive.Seek(static_cast<uint32_t>(position));
  }
}

const std::vector<SZIPEntry>& CZIPFile::GetEntries() {
  Scan();
  return m_entries;
}

bool CZIPFile::Exists(const std::string& path) {
  if (!Scan()) return false;
  return m_index.count(NormaliseName(path)) != 0;
}

void CZIPFile::ReportMember(const SZIPEntry& entry, const std::string& problem) {
  // Once per member: a script that asks again gets no second line.
  if (!m_reported.insert(entry.name).second) return;
  ReportGameDataFailure("Archive member [" + entry.name + "] in " + m_path + ": " + problem);
}

CDataBin* CZIPFile::Open(const std::string& path) {
  if (!Scan()) return nullptr;
  const auto found = m_index.find(NormaliseName(path));
  if (found == m_index.end()) return nullptr;
  const SZIPEntry& entry = m_entries[found->second];

  // A member is read into memory whole or streamed to a reader that keeps
  // it whole: past what any reader can use it is refused before either.
  const uint32_t declared = entry.method == ZIP_METHOD_STORED ? std::max(entry.compressedSize, entry.uncompressedSize)
                                                              : entry.uncompressedSize;
  if (declared > ZIP_MAX_MEMBER_SIZE) {
    char text[160];
    std::snprintf(text, sizeof text, "refused: it declares %" PRIu32 " bytes, more than the %" PRIu32
                  " MiB any reader of the engine can use", declared, ZIP_MAX_MEMBER_SIZE >> 20);
    ReportMember(entry, text);
    return nullptr;
  }

  auto* segment = new CSegment(new CSharedFileStream(m_file), entry.dataOffset, entry.compressedSize);
  const uint32_t present = segment->GetSize();
  const bool cut = present < entry.compressedSize;
  CDataBin* stream = segment;
  if (entry.encrypted) {
    auto* decrypt = new CZIPDecrypt(stream, m_password.c_str());
    stream = decrypt;
    // Cut inside the cipher header, the member has no check byte to test.
    const bool headerCut = cut && present < CZIPCrypt::HEADER_SIZE;
    if (!headerCut && decrypt->GetCheckByte() != static_cast<int>(entry.checkByte)) {
      delete stream;
      ReportMember(entry, "cannot be read: wrong archive password or damaged member");
      return nullptr;
    }
  }
  if (cut) {
    char text[160];
    std::snprintf(text, sizeof text, "the archive ends %" PRIu32 " bytes into its %" PRIu32 " bytes of data",
                  present, entry.compressedSize);
    OutputDebugStringA((m_name + " " + entry.name + ": " + text + "\n").c_str());
    if (entry.method == ZIP_METHOD_STORED) ReportMember(entry, std::string("cut: ") + text);
  }
  if (entry.method == ZIP_METHOD_STORED) return stream;

  // The declared size caps the output: an archive cannot make the reader
  // inflate more than it admits to.
  auto* out = new CBuffer;
  const bool ok = ZIPDecompress(stream, out, entry.method, entry.uncompressedSize, InflateLimit::Cut);
  delete stream;
  if (!ok) {
    delete out;
    ReportMember(entry, cut ? "cannot be read: the archive ends inside its compressed data"
                            : "cannot be read: its compressed data are damaged");
    return nullptr;
  }
  return out;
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
