// Writes packed archives: ZIP files whose local headers carry the ZIP
// signature or "TXMB" (the game archives), with stored and Deflate members
// (zlib) and the traditional PKWARE encryption. Written independently of the
// engine's reader, so tests can check one against the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pzpack {

constexpr uint32_t kZipLocalSignature = 0x04034B50;
constexpr uint32_t kTxmbSignature = 0x424D5854;  // "TXMB" in file order

struct ArchiveMemberOptions {
  uint16_t method = 8;  // 0 stored, 8 Deflate
  int level = 9;        // zlib level for Deflate
  bool encrypt = false;
  // Flag bit 3: CRC and sizes repeated in a data descriptor after the data;
  // the check byte of an encrypted member is then the time's high byte.
  bool dataDescriptor = false;
  // The streamed form: zero CRC and sizes in the local header (only with a
  // data descriptor).
  bool zeroSizesInHeader = false;
  // The zip64 form Info-ZIP writes ("zip -fz", or data from standard input):
  // both sizes 0xFFFFFFFF in the local header and the real ones in a zip64
  // extra field (uncompressed first), written after `extraField`; a data
  // descriptor then gives its sizes in 8 bytes each.
  bool zip64 = false;
  // Raw extra-field records of the local header.
  std::vector<uint8_t> extraField;
  uint16_t modificationTime = 0;
  uint16_t modificationDate = 0x0021;  // 1980-01-01
};

class ArchiveWriter {
 public:
  explicit ArchiveWriter(uint32_t localSignature = kZipLocalSignature) : m_signature(localSignature) {}

  // For encrypted members.
  void SetPassword(const std::string& password) { m_password = password; }

  void Add(const std::string& name, const std::vector<uint8_t>& data, const ArchiveMemberOptions& options = {});
  // A member whose data are written as given, under any method number (data
  // compressed by another tool, or a method the reader does not know).
  void AddRaw(const std::string& name, const std::vector<uint8_t>& data, uint16_t method, uint32_t uncompressedSize,
              uint32_t crc, const ArchiveMemberOptions& options = {});

  // The archive: local headers and data, then (unless left out) the central
  // directory and its end record. Throws std::runtime_error when a member
  // does not fit the 32-bit ZIP format.
  std::vector<uint8_t> Finish(bool centralDirectory = true) const;

 private:
  struct Member {
    std::string name;
    std::vector<uint8_t> data;  // as written, encryption header included
    uint16_t method;
    uint16_t flags;
    uint32_t crc;
    uint32_t uncompressedSize;
    ArchiveMemberOptions options;
  };

  uint32_t m_signature;
  std::string m_password;
  std::vector<Member> m_members;
};

// The traditional PKWARE encryption of data under a password: the 12-byte
// header (11 random bytes and the check byte), then the encrypted data.
std::vector<uint8_t> PkwareEncrypt(const std::vector<uint8_t>& data, const std::string& password, uint8_t check);

// Raw Deflate (no zlib wrapper) at a zlib level.
std::vector<uint8_t> DeflateRaw(const std::vector<uint8_t>& data, int level);

}  // namespace pzpack
