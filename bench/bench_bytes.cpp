// Byte strings: outside bytes pushed as script strings and taken back.
// - 50 MB of ASCII and of random bytes pushed with ScriptHost_PushBytes and
//   taken back with ScriptHost_RequireBytesView, against what natives did
//   before bytes got their forms: duk_push_lstring, then duk_get_lstring and
//   a std::string copy (targets: random at most 2x ASCII; ASCII no slower
//   than the plain push and copy).
// - A script copying a 50 MB file with FileReader.ReadRaw and
//   FileWriter.WriteRaw (files in /dev/shm where there is one, so the disk
//   does not decide), ASCII and random.
// - A text of Thai (three-byte UTF-8) against Latin letters of the same
//   number of bytes, a page (4 KB) and a line (240 bytes): a label's text
//   set and read, DrawTextAt, MeasureText, each from a script (target: Thai
//   at most 1.5x Latin).
// After the times, the peak memory of one run of each 50 MB case, above what
// the process held before it (VmHWM reset through /proc/self/clear_refs).
//
// Steadier figures: --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "pzpack/FontWriter.h"
#include "script/ScriptHost.h"

#include "BenchGame.h"
#include "RatioReporter.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kBigBytes = 50u << 20;
constexpr int kTextRepeats = 200;

uint32_t g_seed = 20240611;
uint32_t Next() {
  g_seed = g_seed * 1103515245u + 12345u;
  return g_seed >> 8;
}

const std::string& Big(bool random) {
  static std::string texts[2];
  std::string& s = texts[random];
  if (s.empty()) {
    s.resize(kBigBytes);
    for (char& c : s) c = static_cast<char>(random ? Next() : 'a' + Next() % 26 + (Next() % 7 == 0 ? ' ' - 'a' : 0));
  }
  return s;
}

// Thai words of about the given bytes (a page: 4 KB; a line: 240), and
// Latin words of exactly as many bytes.
const std::string& Text(bool thai, size_t bytes) {
  static std::map<std::pair<bool, size_t>, std::string> texts;
  std::string& s = texts[{thai, bytes}];
  if (!s.empty()) return s;
  static const char* const kThai[] = {"\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5",
                                      "\xE0\xB8\x84\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\x9A",
                                      "\xE0\xB9\x80\xE0\xB8\x81\xE0\xB8\xA1",
                                      "\xE0\xB8\x9C\xE0\xB8\xB9\xE0\xB9\x89\xE0\xB9\x80\xE0\xB8\xA5\xE0\xB9\x88\xE0\xB8\x99",
                                      "\xE0\xB8\x9B\xE0\xB8\xA3\xE0\xB8\xB0\xE0\xB8\x95\xE0\xB8\xB9"};
  if (thai) {
    while (s.size() < bytes) s += std::string(kThai[Next() % 5]) + " ";
  } else {
    const size_t size = Text(true, bytes).size();
    while (s.size() < size) s += Next() % 6 ? static_cast<char>('a' + Next() % 26) : ' ';
  }
  return s;
}

fs::path Scratch() {
  static const fs::path folder = [] {
    const fs::path shm = "/dev/shm";
    std::string pattern = ((fs::is_directory(shm) ? shm : fs::temp_directory_path()) / "pze_bench_bytes_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return folder;
}

// A font of 256 glyphs of 7 x 12, so that every byte of both texts has one.
std::vector<uint8_t> FontFile() {
  std::vector<pzpack::ViewCel> glyphs;
  for (int g = 0; g < 256; ++g) {
    pzpack::ViewCel cel;
    cel.width = 7;
    cel.height = 12;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 7; ++x) cel.pixels.push_back((x * 7 + y * 3 + g) % 5 < 2 ? 0xFFFFFFFFu : 0x00FFFFFFu);
    glyphs.push_back(cel);
  }
  return pzpack::WriteView(pzpack::FontFromGlyphs(std::move(glyphs), 32));
}

const char* const kScript = R"(
function Init() {}
function Run() {}
var label = new Label(null);
function labelText(s, n) {
  var total = 0;
  for (var i = 0; i < n; ++i) { label.text = s; total += label.text.length; }
  return total;
}
function drawText(s, n) { for (var i = 0; i < n; ++i) { DrawTextAt(0, 0, s); ClearText(); } }
function measureText(s, n) {
  var total = 0;
  for (var i = 0; i < n; ++i) total += MeasureText("0", s).w;
  return total;
}
function copyFile(from, to) {
  var reader = new FileReader(from), writer = new FileWriter(to);
  var written = writer.WriteRaw(reader.ReadRaw(reader.size));
  reader.Close();
  writer.Close();
  return written;
}
)";

// The game the script cases run in, headless, in a folder of its own,
// started by the first case that needs it.
std::unique_ptr<BenchGame> g_game;

void StartGame() {
  if (g_game) return;
  g_game = std::make_unique<BenchGame>(
      std::map<std::string, std::vector<uint8_t>>{{"main.pzs", BenchGame::Text(kScript)}, {"0.PZF", FontFile()}});
  if (!g_game->game().InitGame("")) std::abort();
}

// Calls a function of the game's script with string arguments and a count.
double Call(const char* function, const std::vector<std::string>& strings, int count = -1) {
  StartGame();
  duk_context* ctx = ScriptHost_GetContext();
  duk_get_global_string(ctx, function);
  for (const std::string& s : strings) duk_push_lstring(ctx, s.data(), s.size());
  if (count >= 0) duk_push_int(ctx, count);
  if (duk_pcall(ctx, static_cast<duk_idx_t>(strings.size() + (count >= 0))) != 0) {
    std::fprintf(stderr, "%s: %s\n", function, duk_safe_to_string(ctx, -1));
    std::abort();
  }
  const double result = duk_get_number(ctx, -1);
  duk_pop(ctx);
  return result;
}

// One push and take-back of the bytes, the way natives do now.
void RoundTripNow(const std::string& bytes) {
  duk_context* ctx = ScriptHost_GetContext();
  ScriptHost_PushBytes(ctx, bytes.data(), bytes.size());
  const ScriptBytes back = ScriptHost_RequireBytesView(ctx, -1);
  benchmark::DoNotOptimize(back.data());
  duk_pop(ctx);
}

// The same as natives did before the forms: the bytes as they are, taken
// back as a copy.
void RoundTripBefore(const std::string& bytes) {
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_lstring(ctx, bytes.data(), bytes.size());
  duk_size_t size = 0;
  const char* text = duk_get_lstring(ctx, -1, &size);
  const std::string back(text, size);
  benchmark::DoNotOptimize(back.data());
  duk_pop(ctx);
}

const char* KindName(bool random) { return random ? "random" : "ascii"; }

std::string FileOf(bool random) {
  const std::string path = (Scratch() / (std::string(KindName(random)) + ".bin")).string();
  if (!fs::exists(path)) std::ofstream(path, std::ios::binary) << Big(random);
  return path;
}

void CopyFile(bool random) {
  if (Call("copyFile", {FileOf(random), (Scratch() / "copy.bin").string()}) != kBigBytes) std::abort();
}

void BM_RoundTrip(benchmark::State& state, bool now, bool random) {
  StartGame();
  const std::string& bytes = Big(random);
  for (auto _ : state) now ? RoundTripNow(bytes) : RoundTripBefore(bytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_CopyFile(benchmark::State& state, bool random) {
  FileOf(random);
  for (auto _ : state) CopyFile(random);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigBytes));
}

void BM_Text(benchmark::State& state, const char* function, bool thai, size_t bytes) {
  const std::string& text = Text(thai, bytes);
  const int repeats = static_cast<int>(kTextRepeats * 4096 / bytes);
  for (auto _ : state) benchmark::DoNotOptimize(Call(function, {text}, repeats));
  state.SetBytesProcessed(int64_t(state.iterations()) * repeats * int64_t(text.size()));
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  }
  return -1;
}

// The peak resident memory of one run of the case above what the process
// held before it, in MB; -1 where the peak cannot be reset.
double PeakMegabytes(const std::function<void()>& run) {
  if (!std::ofstream("/proc/self/clear_refs").write("5", 1)) return -1;
  const long before = StatusKilobytes("VmRSS:");
  run();
  return (StatusKilobytes("VmHWM:") - before) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  for (bool random : {false, true}) {
    const std::string kind = KindName(random);
    for (bool now : {false, true}) {
      benchmark::RegisterBenchmark(("RoundTrip/" + std::string(now ? "now/" : "before/") + kind).c_str(), BM_RoundTrip,
                                   now, random)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(("ReadRawWriteRaw/" + kind).c_str(), BM_CopyFile, random)->Unit(benchmark::kMillisecond);
  }
  const char* const kTextCases[][2] = {{"Label", "labelText"}, {"DrawTextAt", "drawText"}, {"MeasureText", "measureText"}};
  const std::pair<const char*, size_t> kTextSizes[] = {{"page", 4096}, {"line", 240}};
  for (const auto& text : kTextCases) {
    for (const auto& [sizeName, bytes] : kTextSizes) {
      for (bool thai : {false, true}) {
        const std::string name = std::string(text[0]) + "/" + sizeName + (thai ? "/thai" : "/latin");
        benchmark::RegisterBenchmark(name.c_str(), BM_Text, text[1], thai, bytes)->Unit(benchmark::kMicrosecond);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto time = [&](const std::string& name) { return reporter.times[name]; };
  const auto ratio = [&](const char* what, const std::string& a, const std::string& b, const char* target) {
    if (time(a) > 0 && time(b) > 0) std::printf("  %-44s %5.2fx  (%s)\n", what, time(a) / time(b), target);
  };
  std::printf("\nRatios:\n");
  ratio("50 MB random / ASCII, push and take back", "RoundTrip/now/random", "RoundTrip/now/ascii", "<= 2");
  ratio("50 MB ASCII, now / before", "RoundTrip/now/ascii", "RoundTrip/before/ascii", "<= 1");
  ratio("50 MB random, now / before", "RoundTrip/now/random", "RoundTrip/before/random", "reported");
  ratio("ReadRaw/WriteRaw copy, random / ASCII", "ReadRawWriteRaw/random", "ReadRawWriteRaw/ascii", "reported");
  for (const auto& text : kTextCases) {
    for (const auto& [sizeName, bytes] : kTextSizes) {
      const std::string name = std::string(text[0]) + "/" + sizeName;
      ratio((name + " (" + std::to_string(Text(true, bytes).size()) + " B), Thai / Latin").c_str(), name + "/thai",
            name + "/latin", "<= 1.5");
    }
  }
  if (time("RoundTrip/now/ascii") > 0) {
    std::printf("\nPeak memory of one run above the process's before it (MB; the bytes are %zu MB):\n", kBigBytes >> 20);
    for (bool random : {false, true}) {
      const std::string& bytes = Big(random);
      std::printf("  %-7s push and take back: before %6.1f  now %6.1f   ReadRaw/WriteRaw copy %6.1f\n",
                  KindName(random), PeakMegabytes([&] { RoundTripBefore(bytes); }),
                  PeakMegabytes([&] { RoundTripNow(bytes); }), PeakMegabytes([&] { CopyFile(random); }));
    }
  }
  benchmark::Shutdown();
  g_game.reset();
  std::error_code ignored;
  fs::remove_all(Scratch(), ignored);
  return 0;
}
