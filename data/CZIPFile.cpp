#include "data/CZIPFile.h"

#include <windows.h>

#include <cstring>

#include "data/CBuffer.h"
#include "data/CFile.h"
#include "data/CSegment.h"
#include "data/CZIPCrypt.h"
#include "data/Inflate.h"

namespace {

constexpr uint32_t LOCAL_HEADER_SIZE = 30;
constexpr uint32_t DATA_DESCRIPTOR_SIZE = 16;

uint32_t U16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

}  // namespace

CZIPFile::CZIPFile(const std::string& path) : m_path(path), m_name("[ZIP:" + path + "]") {}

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
  try {
    ReadHeaders();
    m_complete = true;
  } catch (const char* message) {
    OutputDebugStringA(message);
    m_complete = false;
  }
  return m_complete;
}

void CZIPFile::ReadHeaders() {
  CFile archive(m_path.c_str(), "rb");
  const uint64_t archiveSize = archive.GetSize();
  uint64_t position = 0;
  for (;;) {
    uint8_t header[LOCAL_HEADER_SIZE] = {};
    if (archive.Read(header, LOCAL_HEADER_SIZE) < LOCAL_HEADER_SIZE) return;
    const uint32_t signature = U32(header);
    if (signature == ZIP_CENTRAL_HEADER_SIGNATURE) return;
    if (signature != ZIP_LOCAL_HEADER_SIGNATURE && signature != m_signature) throw "Unknown format";

    const uint32_t flags = U16(header + 6);
    const uint32_t method = U16(header + 8);
    const uint32_t modificationTime = U16(header + 10);
    const uint32_t crc = U32(header + 14);
    const uint32_t compressedSize = U32(header + 18);
    const uint32_t uncompressedSize = U32(header + 22);
    const uint32_t nameLength = U16(header + 26);
    const uint32_t extraLength = U16(header + 28);

    const uint64_t dataOffset = position + LOCAL_HEADER_SIZE + nameLength + extraLength;
    const uint64_t dataEnd = dataOffset + compressedSize;
    // A member that runs past the end of the archive is damaged: it is left
    // out, and nothing can follow it.
    if (dataEnd > archiveSize) return;

    std::string name(nameLength, '\0');
    archive.Read(name.data(), nameLength);
    name.resize(std::strlen(name.c_str()));

    if (method == ZIP_METHOD_STORED || method == ZIP_METHOD_DEFLATE || method == ZIP_METHOD_DEFLATE64) {
      const bool descriptor = (flags & ZIP_FLAG_DATA_DESCRIPTOR) != 0;
      SZIPEntry entry{NormaliseName(name),
                      static_cast<uint32_t>(dataOffset),
                      compressedSize,
                      uncompressedSize,
                      crc,
                      (flags & ZIP_FLAG_ENCRYPTED) != 0,
                      method,
                      descriptor ? modificationTime >> 8 : crc >> 24};
      m_index.emplace(entry.name, m_entries.size());  // the first of duplicate names wins
      m_entries.push_back(std::move(entry));
    }

    position = dataEnd + ((flags & ZIP_FLAG_DATA_DESCRIPTOR) ? DATA_DESCRIPTOR_SIZE : 0);
    if (position > archiveSize) return;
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

CDataBin* CZIPFile::Open(const std::string& path) {
  if (!Scan()) return nullptr;
  const auto found = m_index.find(NormaliseName(path));
  if (found == m_index.end()) return nullptr;
  const SZIPEntry& entry = m_entries[found->second];

  CDataBin* stream = new CSegment(new CFile(m_path.c_str(), "rb"), entry.dataOffset, entry.compressedSize);
  if (entry.encrypted) {
    auto* decrypt = new CZIPDecrypt(stream, m_password.c_str());
    stream = decrypt;
    if (decrypt->GetCheckByte() != static_cast<int>(entry.checkByte)) {
      delete stream;
      return nullptr;
    }
  }
  if (entry.method == ZIP_METHOD_STORED) return stream;

  // The declared size bounds the output: an archive cannot make the reader
  // inflate more than it admits to.
  auto* out = new CBuffer;
  const bool ok = ZIPDecompress(stream, out, entry.method, entry.uncompressedSize);
  delete stream;
  if (!ok) {
    delete out;
    return nullptr;
  }
  return out;
}

bool ZIPDecompress(CDataBin* in, CDataBin* out, uint32_t method, uint32_t maxOutput) {
  switch (method) {
    case ZIP_METHOD_DEFLATE:
      return Inflate(in, out, maxOutput);
    case ZIP_METHOD_DEFLATE64:
      return Inflate64(in, out, maxOutput);
    default:
      return false;
  }
}
