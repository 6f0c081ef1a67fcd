// The path finder on walk masks drawn as text ('#' blocked, 'S' start, 'G'
// goal): the straight walk, refusals, the trace's preferences, the corners
// the simplification keeps and how far it slides them, and a comparison
// with a step-by-step finder on random maps.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "WalkMapReference.h"
#include "WalkMapTestSupport.h"

namespace {

struct PathCase {
  const char* name;
  std::vector<std::string> rows;
  bool simplify;
  bool found;
  WalkPath path;  // goal first
};

const std::vector<std::string> kOpenRoom = {
    ".....",
    ".S...",
    ".....",
    "...G.",
};

// A wall between start and goal, open on both ends.
const std::vector<std::string> kWallAcross = {
    "...G...",
    ".......",
    ".#####.",
    ".......",
    "...S...",
};

// A wall between goal (left) and start (right); going round the top and
// round the bottom are equally long.
const std::vector<std::string> kWallBetween = {
    ".......",
    "...#...",
    "G..#..S",
    "...#...",
    ".......",
};

const std::vector<std::string> kHairpin = {
    "S.....",
    "#####.",
    "G.....",
};

// The start's last straight run before the goal is 10 pixels long (the
// corner slides) or 9 (it stays).
std::vector<std::string> BlockInTheWay(int goalX) {
  std::vector<std::string> rows(14, std::string(24, '.'));
  for (int y = 5; y <= 11; ++y) rows[size_t(y)].replace(5, 7, 7, '#');
  rows[2][size_t(goalX)] = 'G';
  rows[9][21] = 'S';
  return rows;
}

const PathCase kPaths[] = {
    {"open room: a straight walk", kOpenRoom, true, true, {{3, 3}, {1, 1}}},
    {"hairpin: every corner", kHairpin, true, true, {{0, 2}, {5, 2}, {5, 0}, {0, 0}}},
    // Left before right, and from the left step the up-left diagonal.
    {"wall across, pixel trace",
     kWallAcross,
     false,
     true,
     {{3, 0}, {2, 0}, {1, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 4}}},
    {"wall across, simplified", kWallAcross, true, true, {{3, 0}, {1, 0}, {0, 3}, {3, 4}}},
    // Up-left before down-left when both are two nearer.
    {"wall between, pixel trace",
     kWallBetween,
     false,
     true,
     {{0, 2}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 2}}},
    {"wall between, simplified", kWallBetween, true, true, {{0, 2}, {4, 0}, {6, 2}}},
    // The corner (14,2) first slides half-way to the goal, to (9,2), which
    // the start sees; then, seen from the goal, half-way back towards the
    // start, to (15,5).
    {"run of 10 slides", BlockInTheWay(4), true, true, {{4, 2}, {15, 5}, {21, 9}}},
    // 9 pixels to the goal, and 7 x 7 diagonally to the start (98 < 100).
    {"run of 9 stays", BlockInTheWay(5), true, true, {{5, 2}, {14, 2}, {21, 9}}},
    {"enclosed start",
     {
         ".....",
         ".###.",
         ".#S#.",
         ".###.",
         "G....",
     },
     true,
     false,
     {}},
    {"enclosed goal",
     {
         "S....",
         ".###.",
         ".#G#.",
         ".###.",
         ".....",
     },
     true,
     false,
     {}},
    {"start in a corner of a room",
     {
         "S..#...",
         "...#...",
         "...#..G",
         ".......",
     },
     true,
     true,
     {{6, 2}, {2, 3}, {0, 0}}},
};

TEST(PathFinding, PathsOnDrawnMasks) {
  for (const PathCase& c : kPaths) {
    AsciiWalkMask ascii(c.rows);
    CWalkMap map;
    ascii.CreateIn(map);
    WalkPath path = {{99, 99}};
    EXPECT_EQ(map.FindPath(ascii.start, ascii.goal, path, c.simplify), c.found) << c.name;
    EXPECT_EQ(PathText(path), PathText(c.path)) << c.name;
  }
}

TEST(PathFinding, AStraightWalkRunsNoWave) {
  AsciiWalkMask ascii(kOpenRoom);
  CWalkMap map;
  ascii.CreateIn(map);
  WalkPath path;
  ASSERT_TRUE(map.FindPath(ascii.start, ascii.goal, path));
  EXPECT_EQ(map.GetCell(ascii.goal.x, ascii.goal.y), CWalkMap::kUnreached);
}

TEST(PathFinding, TheWaveHoldsDistancesFromTheGoal) {
  AsciiWalkMask ascii(kHairpin);
  CWalkMap map;
  ascii.CreateIn(map);
  WalkPath path;
  ASSERT_TRUE(map.FindPath(ascii.start, ascii.goal, path));
  const int32_t expected[3][6] = {
      {12, 11, 10, 9, 8, 7},
      {-1, -1, -1, -1, -1, 6},
      {0, 1, 2, 3, 4, 5},
  };
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(map.GetCell(x, y), expected[y][x]) << x << "," << y;
}

TEST(PathFinding, EndsThatFailTheConstraintFindNothing) {
  AsciiWalkMask ascii({
      "S.#..",
      ".....",
      "2...G",
  });
  CWalkMap map;
  ascii.CreateIn(map);
  const struct {
    const char* name;
    SWalkPoint start, goal;
    bool found;
  } cases[] = {
      {"blocked goal", ascii.start, {2, 0}, false},
      {"blocked start", {2, 0}, ascii.goal, false},
      {"start outside", {-1, 0}, ascii.goal, false},
      {"goal outside", ascii.start, {5, 2}, false},
      // Standing still is always allowed: the sprite is where it is.
      {"blocked start is the goal", {2, 0}, {2, 0}, true},
  };
  for (const auto& c : cases) {
    WalkPath path = {{99, 99}};
    EXPECT_EQ(map.FindPath(c.start, c.goal, path), c.found) << c.name;
    EXPECT_EQ(path.empty(), !c.found) << c.name;
  }
  // Another constraint, another map: only value 2 and the open cells.
  map.SetConstraint(WALKOP_GREATER, 1);
  WalkPath path;
  EXPECT_FALSE(map.FindPath(ascii.start, {0, 2}, path));
  map.SetConstraint(WALKOP_NOT, 0);
  EXPECT_TRUE(map.FindPath(ascii.start, {0, 2}, path));
  EXPECT_EQ(path, (WalkPath{{0, 2}, ascii.start}));
}

TEST(PathFinding, WithoutAMaskEveryWalkIsStraight) {
  CWalkMap map;
  WalkPath path;
  EXPECT_TRUE(map.FindPath({3, 4}, {10, 2}, path));
  EXPECT_EQ(path, (WalkPath{{10, 2}, {3, 4}}));
  EXPECT_TRUE(map.FindPath({3, 4}, {3, 4}, path));
  EXPECT_EQ(path, (WalkPath{{3, 4}, {3, 4}}));
}

TEST(PathFinding, ASecondSearchStartsFromAFreshGrid) {
  AsciiWalkMask ascii(kWallAcross);
  CWalkMap map;
  ascii.CreateIn(map);
  WalkPath first, second;
  ASSERT_TRUE(map.FindPath(ascii.start, ascii.goal, first));
  ASSERT_TRUE(map.FindPath(ascii.goal, ascii.start, second));
  ASSERT_TRUE(map.FindPath(ascii.start, ascii.goal, second));
  EXPECT_EQ(first, second);
}

// Random maps with values 0-3, several searches on each with constraints
// that change now and then: the same success and the same path as the
// step-by-step finder on a fresh grid, and the same distances wherever the
// wave went (it may stop once it reaches the start).
TEST(PathFinding, MatchesTheStepByStepFinderOnRandomMaps) {
  std::mt19937 random(23);
  int found = 0, failed = 0;
  for (int round = 0; round < 600; ++round) {
    const int width = 2 + int(random() % 40), height = 2 + int(random() % 30);
    const int density = 2 + int(random() % 5);
    std::vector<std::string> rows(size_t(height), std::string(size_t(width), '1'));
    for (auto& row : rows)
      for (char& c : row) c = random() % unsigned(density) == 0 ? char('0' + random() % 4) : '1';
    AsciiWalkMask ascii(rows);
    CWalkMap map;
    ascii.CreateIn(map);
    std::vector<uint8_t> values;
    for (int i = 0; i < width * height; ++i) values.push_back(map.GetMaskAt(i));
    for (int search = 0; search < 12; ++search) {
      if (search == 0 || random() % 4 == 0) {
        const int op = int(random() % kWalkOpCount);
        map.SetConstraint(op, op == WALKOP_MASK ? uint16_t(random() % 16) : uint16_t(random() % 4));
      }
      const SWalkPoint start = {int(random() % width), int(random() % height)};
      const SWalkPoint goal = {int(random() % width), int(random() % height)};
      if (!map.TestPoint(start.x, start.y) || !map.TestPoint(goal.x, goal.y)) continue;
      const bool simplify = random() % 4 != 0;
      ReferencePathFinder reference(values, width, height, map.GetConstraint());
      WalkPath path, expected;
      const bool ok = map.FindPath(start, goal, path, simplify);
      const std::string where = "round " + std::to_string(round) + " search " + std::to_string(search);
      ASSERT_EQ(ok, reference.FindPath(start, goal, expected, simplify)) << where;
      ASSERT_EQ(PathText(path), PathText(expected)) << where;
      if (ok && path.size() > 2) {
        ++found;
        const int32_t toStart = reference.Cell(start.x, start.y);
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) {
            const int32_t cell = map.GetCell(x, y), want = reference.Cell(x, y);
            if (cell != CWalkMap::kUnreached || (want >= 0 && want < toStart)) {
              ASSERT_EQ(cell, want) << where << " at " << x << "," << y;
            }
          }
      }
      failed += !ok;
    }
  }
  EXPECT_GT(found, 1000) << "too few searches needed a wave";
  EXPECT_GT(failed, 100) << "too few searches failed";
}

// Goals around one that cannot be reached: after the first wave has covered
// the far bank, the others there fail at once, and goals on the near bank
// and searches under another constraint still find their way.
TEST(PathFinding, GoalsInAnAreaTheStartCannotReach) {
  AsciiWalkMask ascii({
      "...#...",
      ".S.#.G.",
      "...#...",
      "...#...",
  });
  CWalkMap map;
  ascii.CreateIn(map);
  WalkPath path;
  for (SWalkPoint goal : {ascii.goal, SWalkPoint{6, 3}, SWalkPoint{4, 0}}) {
    EXPECT_FALSE(map.FindPath(ascii.start, goal, path)) << goal.x << "," << goal.y;
    EXPECT_TRUE(path.empty());
  }
  EXPECT_TRUE(map.FindPath(ascii.start, {0, 3}, path));
  EXPECT_EQ(path, (WalkPath{{0, 3}, ascii.start}));
  map.SetConstraint(WALKOP_LESS, 2);  // the wall is open now
  EXPECT_TRUE(map.FindPath(ascii.start, ascii.goal, path));
  EXPECT_EQ(path, (WalkPath{ascii.goal, ascii.start}));
  map.SetConstraint(WALKOP_NOT, 0);
  EXPECT_FALSE(map.FindPath(ascii.start, ascii.goal, path));
  EXPECT_FALSE(map.FindPath({5, 3}, {2, 2}, path)) << "the start's side, seen from the far bank";
  EXPECT_TRUE(map.FindPath({5, 3}, ascii.goal, path));
}

}  // namespace
