#include "data/CRC32.h"

namespace {

struct CRCTable {
  uint32_t entries[256];
};

constexpr CRCTable BuildStandardTable() {
  CRCTable t{};
  MakeCRCTable(t.entries, 0x04C11DB7);
  return t;
}

constinit const CRCTable kStandardTable = BuildStandardTable();

}  // namespace

constinit const uint32_t* const CRC32Table = kStandardTable.entries;
