// Inflate throughput of the engine's inflater against zlib and libdeflate on
// the same raw Deflate streams (zlib level 6), printed at the end as ratios.
//
// Data: text is Duktape's amalgamated source (several MiB of C), binary is
// this program's own executable; each falls back to generated data of the
// same kind when the file is missing. Throughput counts uncompressed bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>
#if __has_include(<libdeflate.h>)
#include <libdeflate.h>
#define PZE_HAVE_LIBDEFLATE 1
#endif

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/CBuffer.h"
#include "data/Inflate.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kMinSize = 1 << 20;
constexpr size_t kMaxSize = 8 << 20;

Bytes ReadUpTo(const char* path, size_t limit) {
  std::ifstream f(path, std::ios::binary);
  Bytes data(limit);
  f.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(limit));
  data.resize(static_cast<size_t>(f.gcount()));
  return data;
}

Bytes Generated(bool text, size_t size) {
  static const char* const words[] = {"sprite ", "walk ", "the ", "window\n", "of ", "frame ", "cel "};
  Bytes out;
  uint32_t x = 1;
  while (out.size() < size) {
    x = x * 214013u + 2531011u;
    if (text) {
      for (const char* w = words[(x >> 16) % 7]; *w; ++w) out.push_back(static_cast<uint8_t>(*w));
    } else {
      out.push_back(static_cast<uint8_t>((x >> 16) & ((x >> 28) ? 0x0F : 0xFF)));
    }
  }
  out.resize(size);
  return out;
}

struct Sample {
  Bytes plain;
  Bytes compressed;
};

Bytes DeflateRaw(const Bytes& data) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&z, data.size()));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

const Sample& GetSample(const std::string& kind) {
  static std::map<std::string, Sample> samples;
  auto it = samples.find(kind);
  if (it != samples.end()) return it->second;
  Bytes plain = kind == "text" ? ReadUpTo("/usr/share/duktape/duktape.c", kMaxSize)
                               : ReadUpTo("/proc/self/exe", kMaxSize);
  if (plain.size() < kMinSize) plain = Generated(kind == "text", 4 << 20);
  Sample s{plain, DeflateRaw(plain)};
  return samples.emplace(kind, std::move(s)).first->second;
}

void BM_Engine(benchmark::State& state, const std::string& kind) {
  const Sample& s = GetSample(kind);
  CBuffer in;
  in.Write(s.compressed.data(), static_cast<uint32_t>(s.compressed.size()));
  CBuffer out;
  for (auto _ : state) {
    in.Seek(0);
    out.Seek(0);
    if (!Inflate(&in, &out)) state.SkipWithError("Inflate failed");
    benchmark::DoNotOptimize(out.GetData());
  }
  if (out.GetSize() != s.plain.size()) state.SkipWithError("wrong size");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.plain.size()));
}

void BM_Zlib(benchmark::State& state, const std::string& kind) {
  const Sample& s = GetSample(kind);
  Bytes out(s.plain.size());
  for (auto _ : state) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(s.compressed.data());
    z.avail_in = static_cast<uInt>(s.compressed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("zlib failed");
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.plain.size()));
}

#ifdef PZE_HAVE_LIBDEFLATE
void BM_Libdeflate(benchmark::State& state, const std::string& kind) {
  const Sample& s = GetSample(kind);
  Bytes out(s.plain.size());
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    size_t n = 0;
    if (libdeflate_deflate_decompress(d, s.compressed.data(), s.compressed.size(), out.data(), out.size(), &n) !=
        LIBDEFLATE_SUCCESS)
      state.SkipWithError("libdeflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_decompressor(d);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.plain.size()));
}
#endif

// Keeps each run's time per iteration so the ratios can be printed last.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.iterations > 0 && !run.error_occurred) seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void PrintRatios() const {
    std::printf("\nThroughput of the engine's inflater relative to the references (>1 = faster):\n");
    for (const char* kind : {"text", "binary"}) {
      const Sample& s = GetSample(kind);
      std::printf("  %-6s (%zu bytes, compressed to %zu):", kind, s.plain.size(), s.compressed.size());
      const double engine = Get(std::string("Engine/") + kind);
      for (const char* ref : {"Zlib", "Libdeflate"}) {
        const double other = Get(std::string(ref) + "/" + kind);
        if (engine > 0 && other > 0) std::printf("  vs %s %.2fx", ref, other / engine);
      }
      std::printf("\n");
    }
  }

 private:
  double Get(const std::string& name) const {
    auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : it->second;
  }
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const char* kind : {"text", "binary"}) {
    benchmark::RegisterBenchmark((std::string("Engine/") + kind).c_str(), BM_Engine, std::string(kind));
    benchmark::RegisterBenchmark((std::string("Zlib/") + kind).c_str(), BM_Zlib, std::string(kind));
#ifdef PZE_HAVE_LIBDEFLATE
    benchmark::RegisterBenchmark((std::string("Libdeflate/") + kind).c_str(), BM_Libdeflate, std::string(kind));
#endif
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
