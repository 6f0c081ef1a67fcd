// Reading one member of the packed archive whole into memory: its data as
// the archive's file holds them now, decrypted and inflated, and the checks
// that tell whether they are the member its header describes.
#pragma once

#include <memory>
#include <string>

#include "data/CBuffer.h"
#include "data/CSharedFile.h"
#include "data/CZIPFile.h"

struct ZIPMemberRead {
  enum class Outcome {
    Whole,     // bytes holds the member
    Cut,       // the archive ends inside a stored member: bytes holds what it has of it
    Refused,   // no bytes
    Doubtful,  // no bytes: they fail a check that they also fail when the
               // archive changed while they were read, so reading again may mend it
  };
  Outcome outcome = Outcome::Refused;
  std::unique_ptr<CBuffer> bytes;  // at position 0
  std::string problem;             // for the member's line on stderr; empty for Whole
};

// Reads the entry's data from the file, which held archiveSize bytes when
// last measured. checkCRC compares the bytes with the entry's CRC-32 (for an
// encrypted member the bytes decrypted, for a compressed one the bytes
// inflated); a member cut short by the end of the archive is not compared.
// displayName prefixes the debugger output's lines.
ZIPMemberRead ReadZIPMember(CSharedFile& file, uint32_t archiveSize, const SZIPEntry& entry,
                            const std::string& password, bool checkCRC, const std::string& displayName);
