// A game whose script makes many rectangles: the four steps whose cost once
// grew with the square of the number of elements, timed alone at 100,000
// and 200,000 elements: making them ("Make"), the first frame that queues
// and draws them all ("FirstFrame"), destroying every second one
// ("DestroyHalf") and quitting, when the script heap's finalizers destroy
// the rest ("Quit"). Each iteration builds the whole game afresh (headless);
// only its own step is timed, in the CPU time of the thread, which a busy
// machine disturbs less than the wall clock. Linear steps give ratios near 2
// between the two sizes.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/CGame.h"
#include "script/ScriptHost.h"

#include "RatioReporter.h"

namespace {

const char* const kScript =
    "var elements = [];\n"
    "function Init() {}\n"
    "function Run() {}\n"
    "function Make(n) {\n"
    "  for (var i = 0; i < n; i++) {\n"
    "    var r = new Rectangle();\n"
    "    r.x1 = i % 317; r.y1 = (i >> 8) % 237; r.x2 = r.x1 + 3; r.y2 = r.y1 + 3;\n"
    "    r.border = 0; r.fill = 0xFF0000; r.priority = i % 16;\n"
    "    elements.push(r);\n"
    "  }\n"
    "}\n"
    "function DestroyHalf() {\n"
    "  for (var i = 0; i < elements.length; i += 2) { DestroyRectangle(elements[i]); elements[i] = null; }\n"
    "}\n";

enum class Step { Make, FirstFrame, DestroyHalf, Quit };

// A game folder in a fresh temporary directory, the current directory while
// the game runs.
class GameFolder {
 public:
  GameFolder() {
    char pattern[] = "/tmp/pze-bench-XXXXXX";
    path_ = mkdtemp(pattern);
    std::filesystem::create_directories(path_ / "DATA");
    std::ofstream(path_ / "DATA" / "main.pzs") << kScript;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~GameFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path path_, previous_;
};

double ThreadSeconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs the steps in order up to `timed`, and answers how long that one took.
double RunUpTo(Step timed, int count) {
  GameFolder folder;
  auto game = std::make_unique<CGame>();
  if (!game->Init() || !game->InitGame("")) {
    std::fprintf(stderr, "bench_elements: the game did not start\n");
    std::exit(1);
  }
  const std::string make = "Make(" + std::to_string(count) + ")";
  double seconds = 0;
  auto step = [&](Step which, auto&& body) {
    const double start = ThreadSeconds();
    body();
    if (which == timed) seconds = ThreadSeconds() - start;
  };
  step(Step::Make, [&] { ScriptHost_Eval(make.c_str(), "bench"); });
  if (timed != Step::Make) step(Step::FirstFrame, [&] { game->Display(); });
  if (timed == Step::DestroyHalf || timed == Step::Quit)
    step(Step::DestroyHalf, [&] { ScriptHost_Eval("DestroyHalf()", "bench"); });
  step(Step::Quit, [&] { game.reset(); });
  return seconds;
}

template <Step timed>
void BM_Elements(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(RunUpTo(timed, static_cast<int>(state.range(0))));
  state.counters["elements"] = static_cast<double>(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_Elements<Step::Make>)->Name("BM_Make")->Apply(Sizes);
BENCHMARK(BM_Elements<Step::FirstFrame>)->Name("BM_FirstFrame")->Apply(Sizes);
BENCHMARK(BM_Elements<Step::DestroyHalf>)->Name("BM_DestroyHalf")->Apply(Sizes);
BENCHMARK(BM_Elements<Step::Quit>)->Name("BM_Quit")->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  setenv("PZE_HEADLESS", "1", 1);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios, 200,000 elements over 100,000 (one run; 2 is linear):\n");
  for (const char* step : {"BM_Make", "BM_FirstFrame", "BM_DestroyHalf", "BM_Quit"}) {
    double small = 0, large = 0;
    for (const auto& [name, time] : reporter.times) {
      if (name.rfind(std::string(step) + "/100000", 0) == 0) small = time;
      if (name.rfind(std::string(step) + "/200000", 0) == 0) large = time;
    }
    std::printf("  %-15s %.2f\n", step, small > 0 ? large / small : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}
