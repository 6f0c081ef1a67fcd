// Builds a walk map from arbitrary sizes and run masks (smaller or larger
// than the map, runs that end early) and searches it with arbitrary ends and
// constraints, three times on the same map, against the step-by-step finder
// of the tests: the same answer and path, and no search that does not end.
//
// Input: width, height, operator, value (2 bytes), a simplify flag, then
// three searches of four bytes (start x, y, goal x, y; ends may lie outside
// the map), then the mask as a "WALK" chunk holds it (total, count, runs).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../tests/render/WalkMapReference.h"
#include "data/CBuffer.h"
#include "render/CRunMask.h"
#include "render/CWalkMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 18;
  if (size < kHeader) return 0;
  const int width = data[0] % 81, height = data[1] % 61;
  const int op = data[2] % (kWalkOpCount + 1);
  const uint16_t value = uint16_t(data[3] | data[4] << 8);
  const bool simplify = data[5] & 1;

  CBuffer stream;
  stream.Write(data + kHeader, static_cast<uint32_t>(size - kHeader));
  stream.Seek(0);
  CRunMask mask;
  mask.Read(&stream);

  CWalkMap map;
  map.Create(&mask, width, height);
  map.SetConstraint(op, value);
  std::vector<uint8_t> values;
  for (int i = 0; i < map.GetWidth() * map.GetHeight(); ++i) values.push_back(map.GetMaskAt(i));

  for (int search = 0; search < 3; ++search) {
    const uint8_t* ends = data + 6 + 4 * search;
    const SWalkPoint start = {ends[0] % 83 - 1, ends[1] % 63 - 1}, goal = {ends[2] % 83 - 1, ends[3] % 63 - 1};
    map.TestPoint(start.x, start.y);
    map.LineOfSight(start, goal);
    WalkPath path;
    const bool found = map.FindPath(start, goal, path, simplify);
    if (found != !path.empty()) std::abort();
    if (found && (!(path.front() == goal) || !(path.back() == start))) std::abort();

    const bool inside = start.x >= 0 && start.y >= 0 && start.x < width && start.y < height && goal.x >= 0 &&
                        goal.y >= 0 && goal.x < width && goal.y < height;
    if (!map.HasWalkMask() || !inside || !map.TestPoint(start.x, start.y) || !map.TestPoint(goal.x, goal.y)) continue;
    ReferencePathFinder reference(values, width, height, map.GetConstraint());
    WalkPath expected;
    if (reference.FindPath(start, goal, expected, simplify) != found || expected != path) std::abort();
  }
  return 0;
}
