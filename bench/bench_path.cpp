// Walking on 640 x 480 walk masks made here: an open room, a maze, a
// U-shaped obstacle around the start, and a river that cuts the room in two
// (the goal cannot be reached: the wave covers the goal's bank, the trace
// fails at once). A whole CWalkMap::FindPath (grid, wave, trace,
// simplification), and the same search repeated, are timed against one plain
// breadth-first pass over the same mask from the same goal, the least any
// search for the walk must do.
//
// The game's walk planner on the river room: a sprite sent to the far bank,
// where no point of the rings around the target can be reached (900 of
// them), is timed against one search for the target alone.
//
// One frame of a sprite's straight move: at the usual step of 4, and at a
// step of 2^31 - 1 on a move across the whole coordinate range, which walks
// two of its segments in that frame.
//
// More figures: register a benchmark under a name and add its pair to
// kRatios; the table at the end prints every pair it finds.
// Steadier figures: --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "data/CBuffer.h"
#include "pzpack/PictureWriter.h"
#include "render/CRunMask.h"
#include "render/CSprite.h"
#include "render/CWalkMap.h"

#include "BenchGame.h"
#include "RatioReporter.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct SRoom {
  const char* name;
  std::vector<uint8_t> values;  // 0 blocked, 1 open
  SWalkPoint start, goal;
  CRunMask mask;
};

void Fill(std::vector<uint8_t>& values, int x0, int y0, int x1, int y1, uint8_t value) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) values[size_t(y) * kWidth + x] = value;
}

// A maze of 40 x 30 cells of 16 pixels: corridors 12 wide between walls 4
// wide, carved depth-first in a fixed order.
std::vector<uint8_t> Maze() {
  constexpr int kCell = 16, kColumns = kWidth / kCell, kRows = kHeight / kCell, kOpen = 12;
  std::vector<uint8_t> values(size_t(kWidth) * kHeight, 0);
  std::vector<bool> visited(size_t(kColumns) * kRows, false);
  std::vector<int> stack = {0};
  visited[0] = true;
  uint32_t seed = 12345;
  auto random = [&] { return (seed = seed * 214013u + 2531011u) >> 16 & 0x7FFF; };
  Fill(values, 2, 2, 2 + kOpen, 2 + kOpen, 1);
  while (!stack.empty()) {
    const int cell = stack.back(), cx = cell % kColumns, cy = cell / kColumns;
    int options[4], count = 0;
    const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    for (int i = 0; i < 4; ++i) {
      const int nx = cx + dx[i], ny = cy + dy[i];
      if (nx >= 0 && ny >= 0 && nx < kColumns && ny < kRows && !visited[size_t(ny) * kColumns + nx]) options[count++] = i;
    }
    if (count == 0) {
      stack.pop_back();
      continue;
    }
    const int i = options[random() % count], nx = cx + dx[i], ny = cy + dy[i];
    visited[size_t(ny) * kColumns + nx] = true;
    stack.push_back(ny * kColumns + nx);
    const int left = std::min(cx, nx) * kCell + 2, top = std::min(cy, ny) * kCell + 2;
    Fill(values, left, top, std::max(cx, nx) * kCell + 2 + kOpen, std::max(cy, ny) * kCell + 2 + kOpen, 1);
  }
  return values;
}

std::vector<SRoom> MakeRooms() {
  const std::vector<uint8_t> open(size_t(kWidth) * kHeight, 1);
  std::vector<SRoom> rooms;
  rooms.push_back({"open", open, {40, 40}, {600, 440}, {}});
  rooms.push_back({"maze", Maze(), {8, 8}, {kWidth - 8, kHeight - 8}, {}});
  // A U open to the left with the start inside; the goal is behind its base.
  std::vector<uint8_t> u = open;
  Fill(u, 200, 100, 420, 112, 0);
  Fill(u, 200, 368, 420, 380, 0);
  Fill(u, 408, 100, 420, 380, 0);
  rooms.push_back({"ushape", u, {380, 240}, {560, 240}, {}});
  // A river 24 pixels wide winding from the top edge to the bottom edge.
  std::vector<uint8_t> river = open;
  for (int y = 0; y < kHeight; ++y) {
    const int centre = 320 + int(std::lround(80.0 * std::sin(y / 50.0)));
    Fill(river, centre - 12, y, centre + 12, y + 1, 0);
  }
  rooms.push_back({"river", river, {100, 240}, {540, 240}, {}});

  for (SRoom& room : rooms) {
    const std::vector<uint32_t> runs = pzpack::EncodeRuns(room.values);
    CBuffer stream;
    auto put = [&](uint32_t v) { stream.Write(&v, 4); };  // little-endian host
    put(uint32_t(kWidth * kHeight));
    put(uint32_t(runs.size()));
    for (uint32_t run : runs) put(run);
    stream.Seek(0);
    room.mask.Read(&stream);
  }
  return rooms;
}

const std::vector<SRoom>& Rooms() {
  static const std::vector<SRoom> rooms = MakeRooms();
  return rooms;
}

// A whole search: the constraint changes before each one ("!=" 0 and ">" 0
// take the same pixels of these masks), so each builds its grid afresh and
// runs its wave, trace and simplification.
void BM_FindPath(benchmark::State& state, const SRoom* room) {
  CWalkMap map;
  map.Create(&room->mask, kWidth, kHeight);
  WalkPath path;
  bool found = false, flip = false;
  for (auto _ : state) {
    map.SetConstraint((flip = !flip) ? WALKOP_NOT : WALKOP_GREATER, 0);
    found = map.FindPath(room->start, room->goal, path);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["found"] = found;
  state.counters["points"] = double(path.size());
}

// The same search again under the same constraint, as a planner trying
// goals one after another: the grid is put back instead of rebuilt, and a
// goal in an area the last wave covered without meeting the start fails at once.
void BM_FindPathAgain(benchmark::State& state, const SRoom* room) {
  CWalkMap map;
  map.Create(&room->mask, kWidth, kHeight);
  WalkPath path;
  bool found = false;
  for (auto _ : state) {
    found = map.FindPath(room->start, room->goal, path);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["found"] = found;
}

// Distances from the goal over the open pixels (4-connected), with a queue
// and a distance array allocated once, as the walk map keeps its own.
void BM_BreadthFirst(benchmark::State& state, const SRoom* room) {
  const std::vector<uint8_t>& values = room->values;
  std::vector<int32_t> distance(values.size()), queue(values.size());
  for (auto _ : state) {
    std::fill(distance.begin(), distance.end(), -1);
    size_t head = 0, tail = 0;
    const int goal = room->goal.y * kWidth + room->goal.x;
    distance[size_t(goal)] = 0;
    queue[tail++] = goal;
    while (head < tail) {
      const int at = queue[head++], x = at % kWidth, y = at / kWidth, next = distance[size_t(at)] + 1;
      auto visit = [&](int to) {
        if (values[size_t(to)] != 0 && distance[size_t(to)] < 0) {
          distance[size_t(to)] = next;
          queue[tail++] = to;
        }
      };
      if (x > 0) visit(at - 1);
      if (x < kWidth - 1) visit(at + 1);
      if (y > 0) visit(at - kWidth);
      if (y < kHeight - 1) visit(at + kWidth);
    }
    benchmark::DoNotOptimize(distance[size_t(room->start.y) * kWidth + room->start.x]);
  }
}

// The river room as a game's backdrop, shown at its natural size.
BenchGame* g_RiverGame = nullptr;

BenchGame* MakeRiverGame(const SRoom& river) {
  pzpack::PictureSource picture;
  picture.width = kWidth;
  picture.height = kHeight;
  picture.pixels.assign(size_t(kWidth) * kHeight, 0xFF406080u);
  picture.walk = river.values;
  auto* game = new BenchGame({{"settings.xml", BenchGame::Text("<settings><game width=\"640\" height=\"480\"/></settings>")},
                              {"river.PZP", pzpack::WritePicture(picture)}});
  game->game().SetBackdrop("river");
  return game;
}

const SRoom& River() {
  for (const SRoom& room : Rooms())
    if (std::string(room.name) == "river") return room;
  std::abort();
}

// WalkTo from the near bank to the far bank. The constraint changes before
// each walk, as for BM_FindPath, so that the walk map searches afresh.
void BM_WalkTo(benchmark::State& state) {
  CGame& game = g_RiverGame->game();
  const SRoom& river = River();
  CSprite* sprite = game.CreateSprite();
  bool walked = false, flip = false;
  for (auto _ : state) {
    sprite->SetPosition(river.start.x, river.start.y);
    sprite->SetWalkConstraint((flip = !flip) ? WALKOP_NOT : WALKOP_GREATER, 0);
    walked = game.WalkTo(sprite, river.goal.x, river.goal.y, 0);
    benchmark::DoNotOptimize(walked);
  }
  state.counters["walked"] = walked;
  game.DestroySprite(sprite);
}

// One frame of a straight move at the given step: from 0 to 1000 at a short
// step, across the range at a step as long as it.
void BM_MoveFrame(benchmark::State& state) {
  CGame& game = g_RiverGame->game();
  CSprite* sprite = game.CreateSprite();
  const int step = int(state.range(0));
  const bool across = step > 1000;
  sprite->SetStep(step);
  uint32_t tick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sprite->SetPosition(across ? INT_MIN : 0, 0);
    if (!sprite->BuildPath(across ? INT_MAX : 1000, 0, game)) std::abort();
    state.ResumeTiming();
    sprite->Step(++tick, game);
  }
  state.counters["x"] = sprite->GetX();
  game.DestroySprite(sprite);
}

struct SRatio {
  std::string label, numerator, denominator;
};

std::vector<SRatio> Ratios() {
  std::vector<SRatio> ratios;
  for (const SRoom& room : Rooms()) {
    for (const char* search : {"FindPath", "FindPathAgain"}) {
      ratios.push_back({std::string(search) + " / breadth-first, " + room.name, std::string(search) + "/" + room.name,
                        std::string("BreadthFirst/") + room.name});
    }
  }
  ratios.push_back({"WalkTo across the river / FindPath", "WalkTo", "FindPath/river"});
  ratios.push_back({"a frame at step 2^31 - 1 / at step 4", "MoveFrame/2147483647", "MoveFrame/4"});
  return ratios;
}

}  // namespace

int main(int argc, char** argv) {
  for (const SRoom& room : Rooms()) {
    benchmark::RegisterBenchmark((std::string("FindPath/") + room.name).c_str(), BM_FindPath, &room)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("FindPathAgain/") + room.name).c_str(), BM_FindPathAgain, &room)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BreadthFirst/") + room.name).c_str(), BM_BreadthFirst, &room)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("WalkTo", BM_WalkTo)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MoveFrame", BM_MoveFrame)->Arg(4)->Arg(INT_MAX)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  g_RiverGame = MakeRiverGame(River());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  delete g_RiverGame;
  std::printf("\nRatios (below 1.00 is faster):\n");
  for (const SRatio& ratio : Ratios()) {
    auto a = reporter.times.find(ratio.numerator), b = reporter.times.find(ratio.denominator);
    if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
      std::printf("  %-40s %.2f\n", ratio.label.c_str(), a->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}
