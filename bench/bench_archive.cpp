// Opening the stored members of a packed archive and reading each whole, as
// the engine's readers of small files do: an archive of 5,000 members of 200
// bytes, opened in archive order and in a shuffled order, from the archive
// itself and through a data source as a game opens them (a loose file of
// the name in the current directory first, which here holds only the
// archive). Each member is read whole when opened, and the archive's file
// is measured after the read, so that a file cut short or written over in
// place is seen; this shows what that costs. The last case opens them from
// an archive that was written over once (with the same bytes): every member
// is then checked against its CRC-32 and read from the file, past the
// shared buffer.
//
// The archive is scanned before the timing starts. Items are members opened.
// Steadier figures: --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/CCompoundFolder.h"
#include "data/CDataBin.h"
#include "data/CZIPFile.h"
#include "pzpack/ArchiveWriter.h"

namespace {

constexpr int kMembers = 5000;
constexpr size_t kMemberSize = 200;

// GAME.DAT in a directory of its own, the current directory while the
// program runs, removed at exit.
class BenchArchive {
 public:
  BenchArchive() {
    dir_ = std::filesystem::temp_directory_path() / ("pze_bench_archive_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    pzpack::ArchiveWriter writer(pzpack::kTxmbSignature);
    pzpack::ArchiveMemberOptions stored;
    stored.method = 0;
    for (int i = 0; i < kMembers; ++i) {
      const std::string name = "texts/member" + std::to_string(i) + ".txt";
      std::vector<uint8_t> data(kMemberSize);
      for (size_t j = 0; j < data.size(); ++j) data[j] = static_cast<uint8_t>('a' + (i + j) % 26);
      writer.Add(name, data, stored);
      names_.push_back(name);
    }
    const std::vector<uint8_t> bytes = writer.Finish();
    std::ofstream(path(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
  }
  ~BenchArchive() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string path() const { return (dir_ / "GAME.DAT").string(); }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> names_;
};

const BenchArchive& Archive() {
  static const BenchArchive archive;
  return archive;
}

std::vector<std::string> Order(bool shuffled) {
  std::vector<std::string> order = Archive().names();
  if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(12345));
  return order;
}

CZIPFile* ScannedArchive() {
  auto* zip = new CZIPFile(Archive().path());
  zip->SetSignature(ZIP_TXMB_SIGNATURE);
  if (zip->GetEntries().size() != Archive().names().size()) throw std::runtime_error("the bench archive does not read");
  return zip;
}

template <class Folder>
void OpenAll(benchmark::State& state, Folder& folder, CDataBin* (Folder::*open)(const std::string&)) {
  const std::vector<std::string> order = Order(state.range(0) != 0);
  uint8_t buffer[kMemberSize + 1];
  for (auto _ : state) {
    for (const std::string& name : order) {
      std::unique_ptr<CDataBin> member((folder.*open)(name));
      const uint32_t got = member->Read(buffer, member->GetSize());
      benchmark::DoNotOptimize(got);
      benchmark::DoNotOptimize(buffer);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(order.size()));
  state.SetLabel(state.range(0) != 0 ? "shuffled order" : "archive order");
}

void BM_OpenStoredMembers(benchmark::State& state) {
  std::unique_ptr<CZIPFile> zip(ScannedArchive());
  OpenAll<CZIPFile>(state, *zip, &CZIPFile::Open);
}
BENCHMARK(BM_OpenStoredMembers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenStoredMembersThroughTheDataSource(benchmark::State& state) {
  CCompoundFolder source;
  source.AddFolder(ScannedArchive());
  struct Opener {
    CCompoundFolder* source;
    CDataBin* Open(const std::string& name) { return source->OpenFile(name); }
  } opener{&source};
  OpenAll<Opener>(state, opener, &Opener::Open);
}
BENCHMARK(BM_OpenStoredMembersThroughTheDataSource)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenStoredMembersOfAnArchiveWrittenOver(benchmark::State& state) {
  std::unique_ptr<CZIPFile> zip(ScannedArchive());
  // The same bytes copied over the archive: its times move, and the next
  // open sees the change.
  std::ifstream in(Archive().path(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fstream(Archive().path(), std::ios::binary | std::ios::in | std::ios::out)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  delete zip->Open(Archive().names().front());
  OpenAll<CZIPFile>(state, *zip, &CZIPFile::Open);
}
BENCHMARK(BM_OpenStoredMembersOfAnArchiveWrittenOver)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
