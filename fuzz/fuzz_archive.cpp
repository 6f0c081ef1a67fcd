// The packed-archive reader on arbitrary archive files: scan, look-ups and
// every member opened and read (stored, inflated, decrypted).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "data/CDataBin.h"
#include "data/CZIPFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader works on a file path: one scratch file per process.
  static const std::string path = "/tmp/pze_fuzz_archive_" + std::to_string(::getpid()) + ".dat";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  CZIPFile zip(path);
  zip.SetSignature(ZIP_TXMB_SIGNATURE);
  zip.SetPassword("fuzz");
  const std::vector<SZIPEntry> entries = zip.GetEntries();
  uint8_t buffer[4096];
  for (const SZIPEntry& e : entries) {
    zip.Exists(e.name);
    std::unique_ptr<CDataBin> member(zip.Open(e.name));
    if (!member) continue;
    member->GetSize();
    while (member->Read(buffer, sizeof buffer) > 0) {
    }
    member->Seek(1);
    member->PeekByte();
  }
  zip.Exists("main.pzs");
  return 0;
}
