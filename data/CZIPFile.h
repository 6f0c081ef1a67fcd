// CZIPFile: the packed archive as a folder. It reads the local file headers
// front to back and never the central directory, so an archive whose local
// headers carry "TXMB" in place of the ZIP signature (the game archives)
// reads like any other. Members may be stored, Deflate or Deflate64 and
// encrypted with the traditional PKWARE cipher under the archive password.
// Sizes a header marks 0xFFFFFFFF come from its zip64 field (Info-ZIP writes
// them so for "zip -fz" and for data read from standard input).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/CFileFolder.h"
#include "data/CSharedFile.h"
#include "data/Inflate.h"

constexpr uint32_t ZIP_LOCAL_HEADER_SIGNATURE = 0x04034B50;
constexpr uint32_t ZIP_CENTRAL_HEADER_SIGNATURE = 0x02014B50;
// The four bytes "TXMB" in file order.
constexpr uint32_t ZIP_TXMB_SIGNATURE = 'T' | 'X' << 8 | 'M' << 16 | static_cast<uint32_t>('B') << 24;

// No reader of the engine uses more of one file (the largest picture takes
// 256 MiB): a member that declares more is refused before it is read.
constexpr uint32_t ZIP_MAX_MEMBER_SIZE = 512u << 20;

enum ZIPMethod : uint32_t {
  ZIP_METHOD_STORED = 0,
  ZIP_METHOD_DEFLATE = 8,
  ZIP_METHOD_DEFLATE64 = 9,
};

// Local-header flag bits.
enum ZIPFlags : uint32_t {
  ZIP_FLAG_ENCRYPTED = 1,
  ZIP_FLAG_DATA_DESCRIPTOR = 8,
};

struct SZIPEntry {
  std::string name;  // normalised
  uint32_t dataOffset;
  uint32_t compressedSize;
  uint32_t uncompressedSize;
  uint32_t crc32;
  bool encrypted;
  uint32_t method;
  uint32_t checkByte;
};

class CZIPFile : public CFileFolder {
 public:
  // Opens the archive's file now (a relative path from the current
  // directory of now) and keeps it open; nothing is read until the first
  // Exists or Open. Every member is read from that file, so neither a later
  // "SetCurrentDirectory", nor a rename of the file or of its folder, nor a
  // new file renamed into its place changes what is read.
  explicit CZIPFile(const std::string& path);

  // A local-header signature accepted besides the ZIP one.
  void SetSignature(uint32_t signature) { m_signature = signature; }
  void SetPassword(const std::string& password) { m_password = password; }

  // After an unknown header signature, or a member of more than 4 GiB or
  // without the sizes its header marks as zip64, the archive is dead:
  // nothing exists.
  bool Exists(const std::string& path) override;
  // Stored members stream from the archive's open file (which the stream
  // shares, so it may outlive the archive), cut where the file ends when the
  // member is opened, which it says on stderr (a file cut short in place
  // after the scan is measured as it is then); compressed ones come inflated
  // in memory, cut at their declared size. Null for a missing member, one
  // that declares more than ZIP_MAX_MEMBER_SIZE, a wrong password (check
  // byte) or damaged or cut data; all but the first print one line on
  // stderr naming the archive and the member.
  CDataBin* Open(const std::string& path) override;
  std::string GetName() override { return m_name; }

  // The members in archive order (scans first).
  const std::vector<SZIPEntry>& GetEntries();

  // '\' becomes '/' and ASCII letters upper case: look-ups ignore both.
  static std::string NormaliseName(std::string name);

 private:
  // After an unknown signature, or sizes it cannot have, the archive prints
  // one line on stderr; so does an archive that ends inside a member.
  bool Scan();
  // position follows the header being read.
  void ReadHeaders(uint64_t& position);
  void ReportMember(const SZIPEntry& entry, const std::string& problem);
  // The archive ends inside `where`; `lost` says which members are missing.
  void ReportCutShort(const std::string& where, const char* lost);

  std::vector<SZIPEntry> m_entries;
  std::unordered_map<std::string, size_t> m_index;  // name -> first entry
  bool m_scanned = false;
  bool m_complete = false;
  std::string m_path;  // as given, for the messages
  std::shared_ptr<CSharedFile> m_file;  // null when it did not open: an empty archive
  std::string m_name;
  uint32_t m_signature = ZIP_LOCAL_HEADER_SIGNATURE;
  std::string m_password;
  std::set<std::string> m_reported;  // members told on stderr already
};

// Method 8 through Inflate, 9 through Inflate64; any other method fails.
// maxOutput bounds the inflated size as limit says.
bool ZIPDecompress(CDataBin* in, CDataBin* out, uint32_t method, uint32_t maxOutput = UINT32_MAX,
                   InflateLimit limit = InflateLimit::Refuse);
