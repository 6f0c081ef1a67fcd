// Inflate throughput of the engine's inflater against zlib and libdeflate on
// the same raw Deflate streams (zlib level 6), printed at the end as ratios:
// "Engine" inflates into a memory buffer as the archive reader does,
// "EngineStream" into another kind of stream, as the PNG decoder does.
//
// Data: text is Duktape's amalgamated source (several MiB of C), binary is
// this program's own executable; each falls back to generated data of the
// same kind when the file is missing. Throughput counts uncompressed bytes.
// Steadier figures: --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <zlib.h>
#if __has_include(<libdeflate.h>)
#include <libdeflate.h>
// This macro turns on both the libdeflate benchmark and its registration in main.
#define PZE_HAVE_LIBDEFLATE 1
#endif

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/CBuffer.h"
#include "data/Inflate.h"

#include "RatioReporter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Files shorter than kMinSize are replaced by generated data. At most kMaxSize bytes of a file are
// read.
constexpr size_t kMinSize = 1 << 20;
constexpr size_t kMaxSize = 8 << 20;

Bytes ReadUpTo(const char* path, size_t limit) {
  std::ifstream f(path, std::ios::binary);
  Bytes data(limit);
  f.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(limit));
  // gcount is the number of bytes actually read, so a missing or unreadable file yields an empty
  // vector, which then falls back.
  data.resize(static_cast<size_t>(f.gcount()));
  return data;
}

Bytes Generated(bool text, size_t size) {
  static const char* const words[] = {"sprite ", "walk ", "the ", "window\n", "of ", "frame ", "cel "};
  Bytes out;
  uint32_t x = 1;
  while (out.size() < size) {
    // Each step advances x. Text picks one of the seven words with (x >> 16) % 7.
    x = x * 214013u + 2531011u;
    if (text) {
      for (const char* w = words[(x >> 16) % 7]; *w; ++w) out.push_back(static_cast<uint8_t>(*w));
    } else {
      // Whenever the top four bits of x are not all zero, about 15 times in 16, the byte is masked
      // to 0 to 15. The other bytes keep all eight bits, giving data that is partly compressible.
      out.push_back(static_cast<uint8_t>((x >> 16) & ((x >> 28) ? 0x0F : 0xFF)));
    }
  }
  // The last word may overrun, so the result is cut to exactly size.
  out.resize(size);
  return out;
}

struct Sample {
  Bytes plain;
  Bytes compressed;
};

Bytes DeflateRaw(const Bytes& data) {
  z_stream z{};
  // Window bits of -15 produce a raw Deflate stream with no zlib header or checksum. Every
  // inflater here is set up to read that form.
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // deflateBound is enough for a single Z_FINISH call to complete. Any other result throws.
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

// Each kind is read and compressed once. References into the map stay valid as later kinds are
// added.
const Sample& GetSample(const std::string& kind) {
  static std::map<std::string, Sample> samples;
  auto it = samples.find(kind);
  if (it != samples.end()) return it->second;
  Bytes plain = kind == "text" ? ReadUpTo("/usr/share/duktape/duktape.c", kMaxSize)
                               : ReadUpTo("/proc/self/exe", kMaxSize);
  // The generated data is 4 MiB, which is between kMinSize and kMaxSize.
  if (plain.size() < kMinSize) plain = Generated(kind == "text", 4 << 20);
  Sample s{plain, DeflateRaw(plain)};
  return samples.emplace(kind, std::move(s)).first->second;
}

// As the archive reader inflates a member: into a new memory buffer, with
// the member's declared size as the limit.
void BM_Engine(benchmark::State& state, const std::string& kind) {
  const Sample& s = GetSample(kind);
  CBuffer in;
  in.Write(s.compressed.data(), static_cast<uint32_t>(s.compressed.size()));
  const auto size = static_cast<uint32_t>(s.plain.size());
  for (auto _ : state) {
    in.Seek(0);
    CBuffer out;
    // The output must also match the uncompressed size exactly, so a short result counts as a
    // failure.
    if (!Inflate(&in, &out, size, InflateLimit::Cut) || out.GetSize() != size) state.SkipWithError("Inflate failed");
    benchmark::DoNotOptimize(out.GetData());
  }
  // Throughput counts uncompressed bytes, as for every benchmark here.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.plain.size()));
}

// A stream that is no memory buffer (the PNG decoder's rows are one): the
// output leaves through the inflater's window; here it lands in memory
// allocated once.
class MemorySink : public CDataBin {
 public:
  explicit MemorySink(size_t size) : m_bytes(size) {}
  void Rewind() { m_position = 0; }
  uint32_t Write(const void* data, uint32_t n) override {
    // A write either fits whole or returns 0 and copies nothing. Since position never passes the
    // size, the subtraction cannot wrap.
    if (n > m_bytes.size() - m_position) return 0;
    std::memcpy(m_bytes.data() + m_position, data, n);
    m_position += n;
    return n;
  }
  uint32_t Read(void*, uint32_t) override { return 0; }
  void Seek(uint32_t) override {}
  uint32_t Tell() override { return 0; }
  // This is the byte count written since the last Rewind, which the benchmark compares with the
  // plain size.
  uint32_t GetSize() override { return static_cast<uint32_t>(m_position); }
  bool IsOpen() override { return true; }
  bool CanWrite() override { return true; }
  bool CanRead() override { return false; }
  const uint8_t* Data() const { return m_bytes.data(); }

 private:
  Bytes m_bytes;
  size_t m_position = 0;
};

void BM_EngineStream(benchmark::State& state, const std::string& kind) {
  const Sample& s = GetSample(kind);
  CBuffer in;
  in.Write(s.compressed.data(), static_cast<uint32_t>(s.compressed.size()));
  // The sink is allocated once at exactly the uncompressed size, so a correct stream fills it and
  // any extra output is refused.
  MemorySink out(s.plain.size());
  for (auto _ : state) {
    in.Seek(0);
    out.Rewind();
    // Unlike BM_Engine, no size limit is passed.
    if (!Inflate(&in, &out) || out.GetSize() != s.plain.size()) state.SkipWithError("Inflate failed");
    benchmark::DoNotOptimize(out.Data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.plain.size()));
}

void BM_Zlib(benchmark::State& state, const std::string& kind) {
  const Sample& s = GetSample(kind);
  Bytes out(s.plain.size());
  for (auto _ : state) {
    z_stream z{};
    // Setup and teardown run in every iteration, so they are timed along with the inflate.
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
  // The decompressor is allocated once, outside the timed loop. The whole output goes to out in
  // one call, so out has exactly the uncompressed size.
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

void PrintRatios(const RatioReporter& reporter) {
  std::printf("\nThroughput of the engine's inflater relative to the references (>1 = faster):\n");
  for (const char* kind : {"text", "binary"}) {
    // GetSample builds the sample here even if its benchmarks were filtered out, so the sizes
    // always print.
    const Sample& s = GetSample(kind);
    std::printf("  %-6s (%zu bytes, compressed to %zu):", kind, s.plain.size(), s.compressed.size());
    std::printf("\n");
    for (const char* ours : {"Engine", "EngineStream"}) {
      const auto engine = reporter.times.find(std::string(ours) + "/" + kind);
      std::printf("    %-13s", ours);
      for (const char* ref : {"Zlib", "Libdeflate"}) {
        const auto other = reporter.times.find(std::string(ref) + "/" + kind);
        if (engine != reporter.times.end() && other != reporter.times.end() && engine->second > 0)
          std::printf("  vs %s %.2fx", ref, other->second / engine->second);
      }
      std::printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* kind : {"text", "binary"}) {
    // The benchmarks are registered before Initialize. The "Engine/text" style names are the ones
    // PrintRatios looks up. Each gets its own copy of the kind string.
    benchmark::RegisterBenchmark((std::string("Engine/") + kind).c_str(), BM_Engine, std::string(kind));
    benchmark::RegisterBenchmark((std::string("EngineStream/") + kind).c_str(), BM_EngineStream, std::string(kind));
    benchmark::RegisterBenchmark((std::string("Zlib/") + kind).c_str(), BM_Zlib, std::string(kind));
#ifdef PZE_HAVE_LIBDEFLATE
    benchmark::RegisterBenchmark((std::string("Libdeflate/") + kind).c_str(), BM_Libdeflate, std::string(kind));
#endif
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
