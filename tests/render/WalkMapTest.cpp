// The walk map: the walk mask expanded at the map's size (masks that end
// early, are smaller or larger than the map, sizes it refuses), point tests
// under the constraint, and the line-of-sight rule over the grid.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "WalkMapReference.h"
#include "WalkMapTestSupport.h"
#include "render/CPicture.h"

namespace {

// A fresh map has no size and no mask and uses != 0, so even (0,0) fails, because its value is 0.
TEST(WalkMap, StartsEmptyWithTheNotZeroConstraint) {
  CWalkMap map;
  EXPECT_EQ(map.GetWidth(), 0);
  EXPECT_EQ(map.GetHeight(), 0);
  EXPECT_FALSE(map.HasWalkMask());
  EXPECT_EQ(map.GetConstraint().GetOp(), WALKOP_NOT);
  EXPECT_EQ(map.GetConstraint().GetValue(), 0);
  EXPECT_FALSE(map.TestPoint(0, 0));
}

TEST(WalkMap, TestPointAppliesTheConstraintToTheMaskValue) {
  AsciiWalkMask ascii({
      "0123",
      "4#.9",
  });
  CWalkMap map;
  ascii.CreateIn(map);
  ASSERT_TRUE(map.HasWalkMask());
  // Row by row the mask values are 0,1,2,3 then 4,0,1,9; index 4 is (0,1), and indexes off either
  // end read as 0.
  EXPECT_EQ(map.GetMaskAtPoint({3, 1}), 9);
  EXPECT_EQ(map.GetMaskAt(4), 4);
  EXPECT_EQ(map.GetMaskAt(8), 0);
  EXPECT_EQ(map.GetMaskAt(-1), 0);

  const struct {
    int op;
    uint16_t value;
    const char* passing;  // one character per pixel, row by row
  } cases[] = {
      {WALKOP_NOT, 0, "01111011"},
      {WALKOP_GEQUAL, 3, "00011001"},
      {WALKOP_EQUAL, 0, "10000100"},
      {WALKOP_MASK, (1 << 1) | (1 << 9), "01000011"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(map.SetConstraint(c.op, c.value));
    std::string got;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) got += map.TestPoint(x, y) ? '1' : '0';
    EXPECT_EQ(got, c.passing) << WalkOpToString(c.op) << c.value;
  }
  // An unknown operator leaves the constraint as it was.
  EXPECT_FALSE(map.SetConstraint(7, 1));
  EXPECT_EQ(map.GetConstraint().GetOp(), WALKOP_MASK);
  // Outside the map the test is of the value 0.
  EXPECT_FALSE(map.TestPoint(4, 0));
  ASSERT_TRUE(map.SetConstraint(WALKOP_EQUAL, 0));
  EXPECT_TRUE(map.TestPoint(-1, 0));
}

// Create with no mask still keeps the size, and every point then has the value 0, so TestPoint
// follows the constraint alone; the line of sight across the whole maskless map is expected to
// hold.
TEST(WalkMap, WithoutAMaskEveryPointTestsTheValueZero) {
  CWalkMap map;
  map.Create(nullptr, 8, 8);
  EXPECT_EQ(map.GetWidth(), 8);
  EXPECT_FALSE(map.HasWalkMask());
  EXPECT_FALSE(map.TestPoint(3, 3));
  map.SetConstraint(WALKOP_LEQUAL, 0);
  EXPECT_TRUE(map.TestPoint(3, 3));
  EXPECT_TRUE(map.LineOfSight({0, 0}, {7, 7}));
}

// The map reads only the pixels that both it and the mask cover; the rest
// are 0, never bytes from beyond the mask or the map.
TEST(WalkMap, MasksOfAnotherSizeAreReadOnlyWhereTheyCoverTheMap) {
  const struct {
    const char* name;
    int32_t total;
    std::vector<uint32_t> runs;
    const char* values;  // the 4 x 3 map's 12 mask values
  } cases[] = {
      {"exact", 12, {CRunMask::MakeRun(5, 4), CRunMask::MakeRun(6, 8)}, "555566666666"},
      {"runs end early", 12, {CRunMask::MakeRun(5, 3), CRunMask::MakeRun(6, 2)}, "555660000000"},
      {"smaller total", 6, {CRunMask::MakeRun(5, 4), CRunMask::MakeRun(6, 8)}, "555566000000"},
      {"larger total", 40, {CRunMask::MakeRun(5, 4), CRunMask::MakeRun(6, 36)}, "555566666666"},
      {"one long run", 0x7FFFFFFF, {CRunMask::MakeRun(7, 0xFFFFFF)}, "777777777777"},
      {"no runs", 12, {}, "000000000000"},
  };
  // In "runs end early" the runs cover only 5 pixels, "smaller total" stops at 6 pixels although
  // the runs go on, and "larger total" is cut at the map's 12 pixels.
  for (const auto& c : cases) {
    CRunMask mask = RunMaskOf(c.total, c.runs);
    CWalkMap map;
    map.Create(&mask, 4, 3);
    std::string got;
    for (int i = 0; i < 12; ++i) got += char('0' + map.GetMaskAt(i));
    EXPECT_EQ(got, c.values) << c.name;
    // Index 12 is one past the map, so it reads 0 even when the mask goes on.
    EXPECT_EQ(map.GetMaskAt(12), 0) << c.name;
  }
}

// Widths and heights at or below 0 are kept as 0, while other refused sizes are kept as given; a
// side of kMaxSide + 1 is already refused.
TEST(WalkMap, SizesBeyondTheLimitsKeepNoMask) {
  CRunMask mask = RunMaskOf(1, {CRunMask::MakeRun(1, 1)});
  const struct {
    int width, height;
    int keptWidth, keptHeight;
  } cases[] = {
      {0, 5, 0, 5},
      {-3, 5, 0, 5},
      {5, INT32_MIN, 5, 0},
      {int(CWalkMap::kMaxSide) + 1, 1, int(CWalkMap::kMaxSide) + 1, 1},
      {20000, 20000, 20000, 20000},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
  };
  for (const auto& c : cases) {
    CWalkMap map;
    map.Create(&mask, c.width, c.height);
    EXPECT_FALSE(map.HasWalkMask()) << c.width << " x " << c.height;
    EXPECT_EQ(map.GetWidth(), c.keptWidth);
    EXPECT_EQ(map.GetHeight(), c.keptHeight);
    EXPECT_FALSE(map.TestPoint(0, 0));
    WalkPath path;
    // Without a mask, FindPath still succeeds with the two-point path, goal first and start last.
    EXPECT_TRUE(map.FindPath({0, 0}, {1, 0}, path));
    EXPECT_EQ(path, (WalkPath{{1, 0}, {0, 0}}));
  }
}

TEST(WalkMap, FollowsAPictureAndForgetsIt) {
  pzpack::PictureSource source;
  source.width = 3;
  source.height = 2;
  source.pixels.assign(6, 0xFF000000u);
  source.walk = pzpack::MaskValues{1, 2, 3, 4, 5, 6};
  const std::vector<uint8_t> bytes = pzpack::WritePicture(source);
  CPicture picture;
  auto stream = StreamOf(bytes);
  ASSERT_TRUE(picture.Load(stream.get()));

  CWalkMap map;
  // The picture's size and walk values carry over, so (2,1) is index 5 with value 6; a null
  // backdrop then empties the map again.
  map.CreateFromBackdrop(&picture);
  EXPECT_EQ(map.GetWidth(), 3);
  EXPECT_EQ(map.GetHeight(), 2);
  EXPECT_EQ(map.GetMaskAtPoint({2, 1}), 6);
  map.CreateFromBackdrop(nullptr);
  EXPECT_EQ(map.GetWidth(), 0);
  EXPECT_FALSE(map.HasWalkMask());
}

// Small maps, '#' blocked.
struct SightCase {
  const char* name;
  std::vector<std::string> rows;
  SWalkPoint from, to;
  bool sees;
};

// The rows are drawn as in AsciiWalkMask, and the map's default != 0 constraint makes '#' blocked;
// the start cell is tested but the end cell is not, and equal ends always see each other, even on
// a blocked cell.
const SightCase kSights[] = {
    {"same row, end blocked", {".....", "....#", "....."}, {0, 1}, {4, 1}, true},
    {"same row, start blocked", {".....", "#....", "....."}, {0, 1}, {4, 1}, false},
    {"same row, cell between", {".....", "..#..", "....."}, {0, 1}, {4, 1}, false},
    {"same column, end blocked", {".....", ".....", "..#.."}, {2, 0}, {2, 2}, true},
    {"same column, cell between", {".....", "..#..", "....."}, {2, 2}, {2, 0}, false},
    {"start on a blocked cell", {"#....", ".....", "....."}, {0, 0}, {0, 0}, true},
    {"diagonal", {".....", ".#...", "....."}, {0, 0}, {2, 2}, false},
    {"diagonal beside a block", {".....", "#....", "....."}, {0, 0}, {2, 2}, true},
    // Division truncates toward zero, so a line and its reverse can differ:
    // (0,0)-(3,1) steps on row 0 only, (3,1)-(0,0) on row 1 only.
    {"shallow, forward", {".....", ".#...", "....."}, {0, 0}, {3, 1}, true},
    {"shallow, backward", {".....", ".#...", "....."}, {3, 1}, {0, 0}, false},
    {"steep, forward", {".....", ".#...", ".....", "....."}, {0, 0}, {1, 3}, true},
    {"steep, backward", {".....", ".#...", ".....", "....."}, {1, 3}, {0, 0}, false},
    {"end outside the map", {".....", ".....", "....."}, {0, 0}, {5, 0}, false},
    {"start outside the map", {".....", ".....", "....."}, {-1, 0}, {2, 0}, false},
};

// "end outside the map" fails although (0,0)-(5,0) steps only on cells 0 to 4, all of them open,
// so the map itself refuses an end beyond its edges.
TEST(WalkMap, LineOfSightTestsTheStartButNotTheEnd) {
  for (const SightCase& c : kSights) {
    AsciiWalkMask ascii(c.rows);
    CWalkMap map;
    ascii.CreateIn(map);
    EXPECT_EQ(map.LineOfSight(c.from, c.to), c.sees) << c.name;
  }
}

TEST(WalkMap, LineOfSightFollowsTheConstraintOfTheLastGrid) {
  AsciiWalkMask ascii({"11211"});
  CWalkMap map;
  ascii.CreateIn(map);
  EXPECT_TRUE(map.LineOfSight({0, 0}, {4, 0}));
  map.SetConstraint(WALKOP_EQUAL, 1);
  EXPECT_TRUE(map.LineOfSight({0, 0}, {4, 0})) << "the grid is rebuilt only when asked";
  // BuildGrid applies the current constraint: cells that pass become kUnreached and the rest
  // kBlocked, like the reference's fresh grid.
  map.BuildGrid();
  EXPECT_FALSE(map.LineOfSight({0, 0}, {4, 0}));
  EXPECT_EQ(map.GetCell(2, 0), CWalkMap::kBlocked);
  EXPECT_EQ(map.GetCell(1, 0), CWalkMap::kUnreached);
}

// Every pair of points of random maps, against the rule's own division.
TEST(WalkMap, LineOfSightMatchesTheDivisionRuleEverywhere) {
  // The fixed seed makes every run check the same maps; sides range from 3 to 31 by 3 to 25, and
  // about one cell in five is '#'.
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    const int width = 3 + int(random() % 29), height = 3 + int(random() % 23);
    std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
    for (auto& row : rows)
      for (char& c : row) c = random() % 5 == 0 ? '#' : '.';
    AsciiWalkMask ascii(rows);
    CWalkMap map;
    ascii.CreateIn(map);
    std::vector<uint8_t> values;
    // The reference gets the map's own values and constraint, and both points stay inside the map,
    // which the reference's unchecked Cell needs.
    for (int i = 0; i < width * height; ++i) values.push_back(map.GetMaskAt(i));
    ReferencePathFinder reference(values, width, height, map.GetConstraint());
    for (int pair = 0; pair < 400; ++pair) {
      const SWalkPoint a = {int(random() % width), int(random() % height)};
      const SWalkPoint b = {int(random() % width), int(random() % height)};
      ASSERT_EQ(map.LineOfSight(a, b), reference.LineOfSight(a, b))
          << "(" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ") round " << round;
    }
  }
}

}  // namespace
