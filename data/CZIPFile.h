// CZIPFile: the packed archive as a folder. It reads the local file headers
// front to back and never the central directory, so an archive whose local
// headers carry "TXMB" in place of the ZIP signature (the game archives)
// reads like any other. Members may be stored, Deflate or Deflate64 and
// encrypted with the traditional PKWARE cipher under the archive password.
// Sizes a header marks 0xFFFFFFFF come from its zip64 field (Info-ZIP writes
// them so for "zip -fz" and for data read from standard input).
//
// The archive's file may be written over while the game runs (cp writes the
// same file again, perhaps another archive of another layout). Each member
// is read whole when it is opened, and the file is measured after the read:
// when the measure differs from the one the headers were read under, the
// headers are read again and so is the member. Once the file has been seen
// to change, every member read is also compared with its CRC-32, which
// tells the changes a measure cannot (two within one tick of the file
// system's clock). A member that keeps failing, because the file keeps
// changing, is refused with a line on stderr.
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
  bool operator==(const SZIPEntry& other) const = default;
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
  // nothing exists, until the file changes and reads as an archive again.
  // Measures the file, and reads the headers again when it changed.
  bool Exists(const std::string& path) override;
  // The member as the file holds it now, whole in memory: a stream that
  // never reads the file again, so a later change of the file leaves it as
  // it was. Stored members are cut where the file ends, which they say on
  // stderr (a file cut short in place after the scan is measured as it is
  // then); compressed ones come inflated, cut at their declared size. Null
  // for a missing member, one that declares more than ZIP_MAX_MEMBER_SIZE, a
  // wrong password (check byte), damaged or cut data, and one that could
  // not be read whole from one version of a changing file; all but the
  // first print one line on stderr naming the archive and the member.
  CDataBin* Open(const std::string& path) override;
  std::string GetName() override { return m_name; }

  // The members in archive order (as Exists, it measures the file first).
  const std::vector<SZIPEntry>& GetEntries();

  // '\' becomes '/' and ASCII letters upper case: look-ups ignore both.
  static std::string NormaliseName(std::string name);

 private:
  enum class State {
    Read,        // the entries are those of the file as last measured
    Unreadable,  // the file as last measured is no archive that can be read
    Changing,    // the file changed while its headers were read
    Doubtful,    // the file, which has changed, reads as no archive, or
                 // ends before its central directory: a writer may not be
                 // done with it
  };
  // Reads the headers again when they were read under another measure than
  // the last (measured now, when asked), when forced, and, once the file has
  // changed, while it does not read.
  State Refresh(bool measure, bool force);
  // A doubtful scan stands: what is wrong with the archive is told, and the
  // state is Read or Unreadable as the scan found.
  State AcceptScan(State state);
  // Refresh with a measure, again while the file changes or the scan is
  // doubtful, a few times at most.
  State Settle();
  // How many reads a use of the file makes at most: fewer when the last use
  // ran out of them and the file has not changed since.
  int Attempts() const;
  // A use ran out of reads: what it ends with stands under this measure.
  void GiveUp();
  // Reads the headers between two measures of the file. After an unknown
  // signature, or sizes it cannot have, the archive prints one line on
  // stderr; so does an archive that ends inside a member.
  void Scan();
  // position follows the header being read. The archive's file held
  // archiveSize bytes. cut gets what is said on stderr when the archive
  // ends inside a header or a member. Whether the headers end at the
  // central directory archivers write after them.
  bool ReadHeaders(uint64_t& position, uint64_t archiveSize, std::string& cut);
  void AddEntry(SZIPEntry entry);
  // After a scan that found the archive cut short: when every member it
  // has lies where it lay before, the members of before past the cut are
  // kept, so that each says it is cut when opened.
  bool KeepMembersPastTheCut(std::vector<SZIPEntry>& before, uint32_t archiveSize);
  // Measures the file: whether it changed since its headers were read.
  bool ChangedSinceScan();
  // Once per text.
  void Tell(const std::string& line);
  void ReportMember(const std::string& name, const std::string& problem);

  std::vector<SZIPEntry> m_entries;
  std::unordered_map<std::string, size_t> m_index;  // name -> first entry
  bool m_scanned = false;
  bool m_complete = false;
  // The file changed since its first scan: its members are checked.
  bool m_changed = false;
  CSharedFile::Stamp m_scanStamp;  // the measure the entries were read under
  std::string m_scanLine;          // what the last scan found wrong, for stderr
  std::string m_endLine;           // why members past the end of a changed file are missing, for stderr
  bool m_scanDoubtful = false;     // the last scan may be of a writer's work half done: see State::Doubtful
  CSharedFile::Stamp m_gaveUpUnder;  // the measure the last use that ran out of reads ended under
  std::string m_path;  // as given, for the messages
  std::shared_ptr<CSharedFile> m_file;  // null when it did not open: an empty archive
  std::string m_name;
  uint32_t m_signature = ZIP_LOCAL_HEADER_SIGNATURE;
  std::string m_password;
  std::set<std::string> m_told;  // lines written on stderr already
};

// Method 8 through Inflate, 9 through Inflate64; any other method fails.
// maxOutput bounds the inflated size as limit says.
bool ZIPDecompress(CDataBin* in, CDataBin* out, uint32_t method, uint32_t maxOutput = UINT32_MAX,
                   InflateLimit limit = InflateLimit::Refuse);
