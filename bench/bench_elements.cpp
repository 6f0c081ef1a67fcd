// A game whose script makes many rectangles, or many sprites (every second
// one placed relative to the one before it): the four steps whose cost once
// grew with the square of the number of elements, timed alone at 100,000
// and 200,000 elements: making them ("Make"), the first frame that queues
// and draws them all ("FirstFrame"), destroying every second one, which
// puts the sprites placed on them back on the screen ("DestroyHalf"), and
// quitting, when the script heap's finalizers destroy the rest ("Quit").
// Each iteration builds the whole game afresh (headless); only its own step
// is timed, in the CPU time of the thread, which a busy machine disturbs
// less than the wall clock. Linear steps give ratios near 2 between the two
// sizes.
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
    "function MakeRectangles(n) {\n"
    "  for (var i = 0; i < n; i++) {\n"
    "    var r = new Rectangle();\n"
    "    r.x1 = i % 317; r.y1 = (i >> 8) % 237; r.x2 = r.x1 + 3; r.y2 = r.y1 + 3;\n"
    "    r.border = 0; r.fill = 0xFF0000; r.priority = i % 16;\n"
    "    elements.push(r);\n"
    "  }\n"
    "}\n"
    "function MakeSprites(n) {\n"
    "  var image = new Image(4, 4);\n"
    "  image.FillRect(0, 0, 4, 4, RGBA8(255, 0, 0, 255));\n"
    "  var view = new View();\n"
    "  view.NewLoop();\n"
    "  view.NewCel(image, 0, 0, 4, 4);\n"
    "  for (var i = 0; i < n; i++) {\n"
    "    var s = new Sprite();\n"
    "    s.view = view; s.x = i % 317; s.y = (i >> 8) % 237;\n"
    "    if (i % 2 == 1) s.SetPlacement(elements[i - 1]);\n"
    "    elements.push(s);\n"
    "  }\n"
    "}\n"
    "function DestroyHalf(destroy) {\n"
    "  for (var i = 0; i < elements.length; i += 2) { destroy(elements[i]); elements[i] = null; }\n"
    "}\n";

enum class Kind { Rectangles, Sprites };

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
double RunUpTo(Kind kind, Step timed, int count) {
  GameFolder folder;
  auto game = std::make_unique<CGame>();
  if (!game->Init() || !game->InitGame("")) {
    std::fprintf(stderr, "bench_elements: the game did not start\n");
    std::exit(1);
  }
  const bool sprites = kind == Kind::Sprites;
  const std::string make = (sprites ? "MakeSprites(" : "MakeRectangles(") + std::to_string(count) + ")";
  const char* const destroyHalf = sprites ? "DestroyHalf(DestroySprite)" : "DestroyHalf(DestroyRectangle)";
  double seconds = 0;
  auto step = [&](Step which, auto&& body) {
    const double start = ThreadSeconds();
    body();
    if (which == timed) seconds = ThreadSeconds() - start;
  };
  step(Step::Make, [&] { ScriptHost_Eval(make.c_str(), "bench"); });
  if (timed != Step::Make) step(Step::FirstFrame, [&] { game->Display(); });
  if (timed == Step::DestroyHalf || timed == Step::Quit)
    step(Step::DestroyHalf, [&] { ScriptHost_Eval(destroyHalf, "bench"); });
  step(Step::Quit, [&] { game.reset(); });
  return seconds;
}

template <Kind kind, Step timed>
void BM_Elements(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(RunUpTo(kind, timed, static_cast<int>(state.range(0))));
  state.counters["elements"] = static_cast<double>(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_Elements<Kind::Rectangles, Step::Make>)->Name("BM_Rectangles_Make")->Apply(Sizes);
BENCHMARK(BM_Elements<Kind::Rectangles, Step::FirstFrame>)->Name("BM_Rectangles_FirstFrame")->Apply(Sizes);
BENCHMARK(BM_Elements<Kind::Rectangles, Step::DestroyHalf>)->Name("BM_Rectangles_DestroyHalf")->Apply(Sizes);
BENCHMARK(BM_Elements<Kind::Rectangles, Step::Quit>)->Name("BM_Rectangles_Quit")->Apply(Sizes);
BENCHMARK(BM_Elements<Kind::Sprites, Step::Make>)->Name("BM_Sprites_Make")->Apply(Sizes);
BENCHMARK(BM_Elements<Kind::Sprites, Step::FirstFrame>)->Name("BM_Sprites_FirstFrame")->Apply(Sizes);
BENCHMARK(BM_Elements<Kind::Sprites, Step::DestroyHalf>)->Name("BM_Sprites_DestroyHalf")->Apply(Sizes);
BENCHMARK(BM_Elements<Kind::Sprites, Step::Quit>)->Name("BM_Sprites_Quit")->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  setenv("PZE_HEADLESS", "1", 1);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios, 200,000 elements over 100,000 (one run; 2 is linear):\n");
  for (const char* step : {"BM_Rectangles_Make", "BM_Rectangles_FirstFrame", "BM_Rectangles_DestroyHalf",
                           "BM_Rectangles_Quit", "BM_Sprites_Make", "BM_Sprites_FirstFrame", "BM_Sprites_DestroyHalf",
                           "BM_Sprites_Quit"}) {
    double small = 0, large = 0;
    for (const auto& [name, time] : reporter.times) {
      if (name.rfind(std::string(step) + "/100000", 0) == 0) small = time;
      if (name.rfind(std::string(step) + "/200000", 0) == 0) large = time;
    }
    std::printf("  %-26s %.2f\n", step, small > 0 ? large / small : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}
