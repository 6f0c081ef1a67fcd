// Record files against plain stdio: writing about 10 MB of mixed records
// (numbers, strings, binary) through a FileWriter's stream and reading them
// back, against fwrite and fread of the very bytes the record file holds,
// without and with a password. A save is complete only once it is on the
// disk, so both sides of the write comparison end with fsync. Also "Apply"
// of a 50-rule substitution table over 1 MB of text, and tables that double
// their text, mostly until it would pass the longest script string, each
// run once in a child process (by a game's script, or by Apply itself):
// its time and peak memory. Ratios at the end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "RatioReporter.h"
#include "data/CFile.h"
#include "data/CSaveFile.h"
#include "data/CZIPCrypt.h"
#include "script/RecordFile.h"
#include "script/ScriptHost.h"
#include "script/SubstitutionTable.h"

namespace {

constexpr size_t kTargetBytes = 10u << 20;
const char* const kPassword = "bench password";

struct Value {
  enum Kind { NUMBER, TEXT, BINARY } kind;
  double number;
  std::string bytes;
};

uint32_t g_seed = 12345;
uint32_t Next() {
  g_seed = g_seed * 214013u + 2531011u;
  return g_seed >> 8;
}

// Numbers most often, strings of ASCII with some accented and euro signs,
// binary blocks of up to 64 KiB: about 10 MB of records.
const std::vector<Value>& Values() {
  static std::vector<Value> values;
  if (!values.empty()) return values;
  size_t bytes = 0;
  while (bytes < kTargetBytes) {
    const uint32_t pick = Next() % 10;
    if (pick < 5) {
      const double n = pick < 3 ? static_cast<double>(static_cast<int32_t>(Next())) : Next() / 7.0;
      values.push_back({Value::NUMBER, n, {}});
      bytes += 9;
    } else if (pick < 9) {
      std::string text;
      for (uint32_t i = 10 + Next() % 500; i > 0; --i) {
        const uint32_t c = Next() % 40;
        text += c == 0 ? "\xC3\xA9" : c == 1 ? "\xE2\x82\xAC" : std::string(1, static_cast<char>('a' + c % 26));
      }
      bytes += 5 + 2 * text.size();
      values.push_back({Value::TEXT, 0, std::move(text)});
    } else {
      std::string blob(100 + Next() % 65536, '\0');
      for (char& b : blob) b = static_cast<char>(Next());
      bytes += 5 + blob.size();
      values.push_back({Value::BINARY, 0, std::move(blob)});
    }
  }
  return values;
}

std::string Folder() {
  static std::string folder = [] {
    std::string pattern = "/tmp/pze_bench_records_XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

std::string PathOf(bool password) { return Folder() + (password ? "/encrypted.dat" : "/plain.dat"); }

void WriteRecords(bool password) {
  auto* save = new CSaveFile(PathOf(password).c_str());
  std::unique_ptr<CDataBin> stream(password ? static_cast<CDataBin*>(new CZIPEncrypt(save, kPassword, 0xFF)) : save);
  CRecordWriter writer(stream.get());
  for (const Value& v : Values()) {
    switch (v.kind) {
      case Value::NUMBER: writer.WriteNumber(v.number); break;
      case Value::TEXT: writer.WriteText(v.bytes.data(), static_cast<uint32_t>(v.bytes.size())); break;
      case Value::BINARY: writer.WriteBinary(v.bytes.data(), static_cast<uint32_t>(v.bytes.size())); break;
    }
  }
  if (!save->Commit()) std::abort();
}

size_t ReadRecords(bool password) {
  auto* file = new CFile(PathOf(password).c_str(), "rb");
  std::unique_ptr<CDataBin> stream(password ? static_cast<CDataBin*>(new CZIPDecrypt(file, kPassword)) : file);
  CRecordReader reader(stream.get());
  size_t count = 0;
  for (Record r = reader.Read(); r.kind != Record::NONE; r = reader.Read()) {
    benchmark::DoNotOptimize(r.data.get());
    ++count;
  }
  return count;
}

// The bytes a record file holds.
const std::string& FileBytes(bool password) {
  static std::string bytes[2];
  std::string& b = bytes[password];
  if (b.empty()) {
    WriteRecords(password);
    FILE* f = std::fopen(PathOf(password).c_str(), "rb");
    char chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) b.append(chunk, n);
    std::fclose(f);
  }
  return b;
}

void BM_RecordWrite(benchmark::State& state, bool password) {
  const size_t bytes = FileBytes(password).size();
  for (auto _ : state) WriteRecords(password);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_FwriteWrite(benchmark::State& state, bool password) {
  const std::string& bytes = FileBytes(password);
  const std::string path = Folder() + "/reference.dat";
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_RecordRead(benchmark::State& state, bool password) {
  const size_t bytes = FileBytes(password).size();
  for (auto _ : state) {
    if (ReadRecords(password) != Values().size()) std::abort();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_FreadRead(benchmark::State& state, bool password) {
  const size_t size = FileBytes(password).size();
  std::string buffer(size, '\0');
  for (auto _ : state) {
    FILE* f = std::fopen(PathOf(password).c_str(), "rb");
    if (std::fread(buffer.data(), 1, size, f) != size) std::abort();
    std::fclose(f);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// 50 rules of the three kinds over 1 MB of words.
void BM_SubstitutionApply(benchmark::State& state) {
  static const char* const kWords[] = {"the", "colour", "of", "Mr", "cat", "very", "good", "sprite", "walks", "to",
                                       "window", "frame", "and", "a", "door", "key", "old", "grey", "path", "room"};
  std::string rules;
  for (int i = 0; i < 50; ++i) {
    const char* from = kWords[i % 20];
    const char op = "~=^"[i % 3];
    rules += std::string(from) + (i % 7 == 0 ? "x" : "") + op + (i % 5 == 0 ? "" : "word" + std::to_string(i)) + "\n";
  }
  SubstitutionTable table;
  table.Parse(rules);
  std::string text;
  while (text.size() < (1u << 20)) text += std::string(kWords[Next() % 20]) + (Next() % 9 ? " " : ". ");
  for (auto _ : state) {
    std::string s = text;
    table.Apply(s);
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["rules"] = static_cast<double>(table.entries.size());
}

// What a growing case did in its child process: how long the rules took,
// the peak memory before they ran, and their outcome.
struct GrowthOutcome {
  double seconds;
  long baseKilobytes;
  char text[200];
};

long PeakKilobytes() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_maxrss;
}

std::string Lines(const char* line, int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += line;
  return lines;
}

// A game's script registers tables of the given files and applies them to
// "a", catching the error.
GrowthOutcome RunScript(const std::map<std::string, std::vector<uint8_t>>& files, const std::string& registering) {
  BenchGame game(files);
  if (!game.game().InitGame("")) std::abort();
  const std::string script = registering +
                             "var outcome; try { outcome = 'made ' + ApplySubstitutionTables('a').length + ' bytes'; }"
                             " catch (e) { outcome = String(e); }";
  GrowthOutcome outcome{0, PeakKilobytes(), {}};
  const auto start = std::chrono::steady_clock::now();
  ScriptHost_Eval(script.c_str(), "bench");
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  duk_context* ctx = ScriptHost_GetContext();
  duk_get_global_string(ctx, "outcome");
  std::snprintf(outcome.text, sizeof outcome.text, "%s", duk_safe_to_string(ctx, -1));
  return outcome;
}

// Tables that double their text at every rule, applied to "a":
//  - Every40: one table of 40 lines "a ~ aa", by a script; the text is
//    2^30 bytes when rule 31 would pass the longest script string and
//    throws a RangeError;
//  - Words40: one table of 40 lines "a = a a" (whole words), by a script;
//    the text is "a a ... a" of 2^31 - 1 bytes when rule 31 throws;
//  - Chained40: 40 tables of the one line "a ~ aa", by a script; table 31
//    throws;
//  - Words29: 29 lines "a = a a" by SubstitutionTable::Apply itself, no
//    script: a text of 2^30 - 1 bytes made, which no string for the script
//    doubles in memory.
GrowthOutcome Every40() {
  return RunScript({{"grow.tbl", BenchGame::Text(Lines("a ~ aa\n", 40))}}, "RegisterSubstitutionTable('grow', 'grow');");
}

GrowthOutcome Words40() {
  return RunScript({{"grow.tbl", BenchGame::Text(Lines("a = a a\n", 40))}}, "RegisterSubstitutionTable('grow', 'grow');");
}

GrowthOutcome Chained40() {
  return RunScript({{"double.tbl", BenchGame::Text("a ~ aa\n")}},
                   "for (var i = 0; i < 40; i++) RegisterSubstitutionTable('double' + i, 'double', i);");
}

GrowthOutcome Words29() {
  SubstitutionTable table;
  table.Parse(Lines("a = a a\n", 29));
  std::string text = "a";
  GrowthOutcome outcome{0, PeakKilobytes(), {}};
  const auto start = std::chrono::steady_clock::now();
  const bool made = table.Apply(text);
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::snprintf(outcome.text, sizeof outcome.text, made ? "made %zu bytes" : "too long at %zu bytes", text.size());
  return outcome;
}

// Runs the case once in a child process, whose maximum resident set is the
// case's peak memory.
void BM_SubstitutionGrowth(benchmark::State& state, GrowthOutcome (*run)()) {
  for (auto _ : state) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::abort();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      const GrowthOutcome outcome = run();
      _exit(write(pipeEnds[1], &outcome, sizeof outcome) == sizeof outcome ? 0 : 3);
    }
    close(pipeEnds[1]);
    GrowthOutcome outcome{};
    const bool reported = read(pipeEnds[0], &outcome, sizeof outcome) == sizeof outcome;
    close(pipeEnds[0]);
    int status = 0;
    rusage use{};
    wait4(child, &status, 0, &use);
    if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the child process failed");
      break;
    }
    state.SetIterationTime(outcome.seconds);
    state.counters["peak_MiB"] = static_cast<double>(use.ru_maxrss) / 1024;
    state.counters["base_MiB"] = static_cast<double>(outcome.baseKilobytes) / 1024;
    state.SetLabel(outcome.text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (bool password : {false, true}) {
    const std::string suffix = password ? "/password" : "/plain";
    benchmark::RegisterBenchmark(("RecordWrite" + suffix).c_str(), BM_RecordWrite, password)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("FwriteWrite" + suffix).c_str(), BM_FwriteWrite, password)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("RecordRead" + suffix).c_str(), BM_RecordRead, password)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("FreadRead" + suffix).c_str(), BM_FreadRead, password)->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("SubstitutionApply/50rules/1MB", BM_SubstitutionApply)->Unit(benchmark::kMillisecond);
  for (const auto& [name, run] : {std::pair{"Every40", &Every40}, {"Words40", &Words40}, {"Chained40", &Chained40},
                                  {"Words29", &Words29}}) {
    benchmark::RegisterBenchmark((std::string("SubstitutionGrowth/") + name).c_str(), BM_SubstitutionGrowth, run)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRecord file time relative to stdio on the same bytes (<2 is the target):\n");
  for (const char* kind : {"plain", "password"}) {
    const auto time = [&](const char* name) { return reporter.times[std::string(name) + "/" + kind]; };
    if (time("FwriteWrite") > 0 && time("FreadRead") > 0) {
      std::printf("  %-8s write %.2fx  read %.2fx\n", kind, time("RecordWrite") / time("FwriteWrite"),
                  time("RecordRead") / time("FreadRead"));
    }
  }
  benchmark::Shutdown();
  std::string cleanup = "rm -rf '" + Folder() + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
