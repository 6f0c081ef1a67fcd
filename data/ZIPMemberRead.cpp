#include "data/ZIPMemberRead.h"

#include <windows.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "data/CRC32.h"
#include "data/CZIPCrypt.h"
#include "data/Inflate.h"

namespace {

using Outcome = ZIPMemberRead::Outcome;

ZIPMemberRead Failure(Outcome outcome, const char* problem) { return {outcome, nullptr, problem}; }

// The member's data in the archive's file, read where they lie, without a
// measure of the file: the one after the whole member tells whether it
// changed meanwhile. The cipher and the inflater read straight from it, so
// encrypted or compressed data are held once, deciphered or in the
// inflater's input.
class CArchiveSpan : public CDataBin {
 public:
  CArchiveSpan(CSharedFile& file, uint32_t base, uint32_t length) : m_file(file), m_base(base), m_length(length) {}

  void Seek(uint32_t position) override { m_position = std::min(position, m_length); }
  uint32_t Tell() override { return m_position; }
  uint32_t GetSize() override { return m_length; }
  uint32_t Write(const void*, uint32_t) override { return 0; }
  uint32_t Read(void* data, uint32_t n) override {
    const uint32_t got = m_file.ReadAt(m_base + m_position, data, std::min(n, m_length - m_position));
    m_position += got;
    return got;
  }
  bool IsOpen() override { return true; }
  bool CanWrite() override { return false; }
  bool CanRead() override { return true; }

 private:
  CSharedFile& m_file;
  uint32_t m_base;
  uint32_t m_length;
  uint32_t m_position = 0;
};

// Up to n bytes of the file from position; null when memory runs out.
std::unique_ptr<CBuffer> ReadFromArchive(CSharedFile& file, uint32_t position, uint32_t n) {
  auto bytes = std::make_unique<CBuffer>();
  if (!bytes->SetSize(n)) return nullptr;
  bytes->SetSize(file.ReadAt(position, bytes->GetData(), n));
  return bytes;
}

// The rest of the stream; null when memory runs out.
std::unique_ptr<CBuffer> ReadWhole(CDataBin& stream) {
  auto bytes = std::make_unique<CBuffer>();
  const uint32_t size = stream.GetSize();
  if (!bytes->SetSize(size)) return nullptr;
  bytes->SetSize(stream.Read(bytes->GetData(), size));
  return bytes;
}

uint32_t CRC32Of(CBuffer& bytes) { return ~UpdateCRC32Register(0xFFFFFFFF, bytes.GetData(), bytes.GetSize()); }

}  // namespace

ZIPMemberRead ReadZIPMember(CSharedFile& file, uint32_t archiveSize, const SZIPEntry& entry,
                            const std::string& password, bool checkCRC, const std::string& displayName) {
  // What the archive held of the data at its last measure: a file grown or
  // cut since reads otherwise, which the measure after the read tells.
  const uint32_t present =
      archiveSize > entry.dataOffset ? std::min(entry.compressedSize, archiveSize - entry.dataOffset) : 0;
  const bool cut = present < entry.compressedSize;
  // Bytes that fail a check may be those of a change made while they were
  // read; in an archive that never changed they are simply damaged.
  const Outcome doubt = checkCRC ? Outcome::Doubtful : Outcome::Refused;

  // A plain stored member is its data: read straight into its buffer.
  std::unique_ptr<CDataBin> data;
  if (entry.method == ZIP_METHOD_STORED && !entry.encrypted)
    data = ReadFromArchive(file, entry.dataOffset, present);
  else
    data = std::make_unique<CArchiveSpan>(file, entry.dataOffset, present);
  if (!data) return Failure(Outcome::Refused, "cannot be read: there is not enough memory for it");
  if (entry.encrypted) {
    auto decrypt = std::make_unique<CZIPDecrypt>(data.release(), password.c_str());
    // Cut inside the cipher header, the member has no check byte to test.
    const bool headerCut = cut && present < CZIPCrypt::HEADER_SIZE;
    if (!headerCut && decrypt->GetCheckByte() != static_cast<int>(entry.checkByte))
      return Failure(doubt, "cannot be read: wrong archive password or damaged member");
    data = std::move(decrypt);
  }

  std::string cutText;
  if (cut) {
    char text[160];
    std::snprintf(text, sizeof text, "the archive ends %" PRIu32 " bytes into its %" PRIu32 " bytes of data",
                  present, entry.compressedSize);
    cutText = text;
    OutputDebugStringA((displayName + " " + entry.name + ": " + cutText + "\n").c_str());
  }

  std::unique_ptr<CBuffer> plain;
  if (entry.method == ZIP_METHOD_STORED) {
    plain = entry.encrypted ? ReadWhole(*data) : std::unique_ptr<CBuffer>(static_cast<CBuffer*>(data.release()));
    if (!plain) return Failure(Outcome::Refused, "cannot be read: there is not enough memory for it");
    if (cut) return {Outcome::Cut, std::move(plain), "cut: " + cutText};
  } else {
    // The declared size caps the output: an archive cannot make the reader
    // inflate more than it admits to.
    plain = std::make_unique<CBuffer>();
    if (!ZIPDecompress(data.get(), plain.get(), entry.method, entry.uncompressedSize, InflateLimit::Cut)) {
      if (cut) return Failure(Outcome::Refused, "cannot be read: the archive ends inside its compressed data");
      return Failure(doubt, "cannot be read: its compressed data are damaged");
    }
  }
  if (checkCRC && CRC32Of(*plain) != entry.crc32)
    return Failure(Outcome::Doubtful, "cannot be read: its bytes do not match the CRC-32 of its header");
  return {Outcome::Whole, std::move(plain), ""};
}
