// The game's backdrop: pictures set by name through the resource cache, the
// display size and offset, the mapping between backdrop and screen
// coordinates, the mask queries, and the game module's script functions over
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pzpack/PictureWriter.h"
#include "render/CPicture.h"
#include "render/CResourceCache.h"
#include "render/CScreen.h"
#include "render/CWalkMap.h"
#include "support/RunningGame.h"

namespace {

struct MaskRule {
  int (*value)(int x, int y);
};

// Lays the mask out row by row at index y * width + x, one byte per pixel. The cast keeps only the
// low byte, which all three rules here stay within: the largest, ControlAt at row 479, gives 479 /
// 48 + 20 = 29.
pzpack::MaskValues MaskOf(int width, int height, int (*value)(int, int)) {
  pzpack::MaskValues mask;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mask.push_back(static_cast<uint8_t>(value(x, y)));
  return mask;
}

// Walk values step every 64 columns, so column 130 reads 130 / 64 + 1 = 3 and column 639 reads 10,
// the values the walk map and walkability checks expect.
int WalkAt(int x, int y) { return x / 64 + 1; }  // 1..10
// Control values step every 48 rows from 20, so row 470 gives 470 / 48 + 20 = 29.
int ControlAt(int x, int y) { return y / 48 + 20; }
// Hotspot 1 ("door") in the top-left corner, 2 (no name) on the right edge.
int HotspotAt(int x, int y) { return x < 100 && y < 100 ? 1 : x >= 600 ? 2 : 0; }

// Builds the bytes of a picture file filled with one opaque colour. With masks it carries all
// three mask rules, and only hotspot 1 gets a name, so hotspot 2 exists but reads as a null name.
std::vector<uint8_t> Picture(int width, int height, bool masks) {
  pzpack::PictureSource source;
  source.width = width;
  source.height = height;
  source.pixels.assign(size_t(width) * height, 0xFF203040u);
  if (masks) {
    source.walk = MaskOf(width, height, WalkAt);
    source.control = MaskOf(width, height, ControlAt);
    source.hotspots = MaskOf(width, height, HotspotAt);
    source.hotspotNames = {{1, "door"}};
  }
  return pzpack::WritePicture(source);
}

// A picture whose hotspot list holds an attribute that does not exist.
std::vector<uint8_t> BrokenPicture() {
  // The 4 x 4 header at 24 bits carries 4 * 4 * 3 bytes of pixel data, so loading gets past the
  // pixels and fails only in the HOTS chunk, with the error text the load-failure test expects.
  pzpack::PictWriter writer;
  writer.Header(4, 4, 0, 24, std::vector<uint8_t>(4 * 4 * 3, 0x55));
  std::vector<uint8_t> hots = {'H', 'S', 'P', 'T', 1, 0, 0, 0, 0, 0, 0, 0,
                               'S', 'I', 'Z', 'E', 0, 0, 0, 0};
  writer.Chunk("HOTS", hots);
  writer.End();
  return writer.Bytes();
}

// SetUp writes the three pictures before the game starts, and the ASSERT ends any test whose game
// did not start. TearDown turns every message box the run recorded into a failure, so a test
// passes only if nothing raised a box.
class BackdropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.Write("room.PZP", Picture(640, 480, true));
    run.Write("tall.PZP", Picture(300, 400, false));
    run.Write("broken.PZP", BrokenPicture());
    ASSERT_TRUE(run.Start());
  }
  void TearDown() override {
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  CGame& game() { return run.game(); }
  // Returns the pair after the game's conversion has rewritten x and y, so expectations can
  // compare whole points.
  std::pair<int, int> ToScreen(int x, int y) {
    game().BackdropToScreen(x, y);
    return {x, y};
  }
  std::pair<int, int> ToBackdrop(int x, int y) {
    game().ScreenToBackdrop(x, y);
    return {x, y};
  }

  RunningGame run;
};

using Point = std::pair<int, int>;

// At natural size the display dimensions equal the picture's 640 x 480, and the background colour
// reads 0 while a picture is set. ClearBackdrop drops picture and name together and hands the
// screen its colour.
TEST_F(BackdropTest, APictureIsShownAtItsNaturalSizeAndTheScreenGetsIt) {
  game().SetBackdrop("room");
  CPicture* picture = game().GetBackdropPicture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(game().GetBackdropName(), "room");
  EXPECT_EQ(game().GetBackdropWidth(), 640);
  EXPECT_EQ(game().GetBackdropHeight(), 480);
  EXPECT_EQ(game().GetBackdropDisplayWidth(), 640);
  EXPECT_EQ(game().GetBackdropDisplayHeight(), 480);
  EXPECT_EQ(game().GetBackgroundColour(), 0u);
  EXPECT_EQ(game().GetScreen()->GetBackgroundKind(), BACKGROUND_PICTURE);
  game().Display();  // draws with the picture's transform

  game().ClearBackdrop(0xFF112233u);
  EXPECT_EQ(game().GetBackdropPicture(), nullptr);
  EXPECT_EQ(game().GetBackdropName(), "");
  EXPECT_EQ(game().GetBackgroundColour(), 0xFF112233u);
  EXPECT_EQ(game().GetScreen()->GetBackgroundKind(), BACKGROUND_COLOUR);
}

// The walk map is rebuilt from every new backdrop, also a missing one, and
// not when the same name is set again.
TEST_F(BackdropTest, TheWalkMapFollowsTheBackdrop) {
  // The same map object is refilled for each backdrop, which the pointer check at the end relies
  // on; points 130 and 639 give WalkAt values 3 and 10.
  CWalkMap* map = game().GetWalkMap();
  ASSERT_NE(map, nullptr);
  game().SetBackdrop("room");
  EXPECT_EQ(map->GetWidth(), 640);
  EXPECT_EQ(map->GetHeight(), 480);
  EXPECT_EQ(map->GetMaskAtPoint({130, 5}), 3);
  EXPECT_EQ(map->GetMaskAtPoint({639, 479}), 10);

  game().SetBackdrop("tall");  // no masks
  EXPECT_EQ(map->GetWidth(), 300);
  EXPECT_EQ(map->GetHeight(), 400);
  EXPECT_FALSE(map->HasWalkMask());

  game().SetBackdrop("room");
  // Shrinking the map to 1 x 1 by hand lets the next call show that repeating the current name
  // does not rebuild it.
  map->Create(nullptr, 1, 1);
  game().SetBackdrop("room");
  EXPECT_EQ(map->GetWidth(), 1) << "the same backdrop again builds nothing";

  // A name with no file empties the map to zero width, as clearing the backdrop does.
  game().SetBackdrop("missing");
  EXPECT_EQ(map->GetWidth(), 0);
  EXPECT_FALSE(map->HasWalkMask());
  game().SetBackdrop("room");
  game().ClearBackdrop(0);
  EXPECT_EQ(map->GetWidth(), 0);
  EXPECT_EQ(game().GetWalkMap(), map);
}

// Repeating the current name returns the offset to 0, 0 but keeps the 320-wide display size, whose
// height follows the aspect: 320 * 480 / 640 = 240.
TEST_F(BackdropTest, SettingTheSameNameAgainOnlyResetsTheOffset) {
  game().SetBackdrop("room");
  CPicture* picture = game().GetBackdropPicture();
  game().SetBackdropDimensions(320, 0);
  game().SetBackdropOffset(10, 20);
  game().SetBackdrop("room");
  EXPECT_EQ(game().GetBackdropPicture(), picture) << "not loaded again";
  EXPECT_EQ(game().GetBackdropOffsetX(), 0);
  EXPECT_EQ(game().GetBackdropOffsetY(), 0);
  EXPECT_EQ(game().GetBackdropDisplayWidth(), 320);
  EXPECT_EQ(game().GetBackdropDisplayHeight(), 240);
}

// The failed name stays current, so once later.PZP exists the same name is taken as a repeat and
// no load is tried. The message lists each place searched.
TEST_F(BackdropTest, AMissingPictureKeepsItsNameAndIsNotRetried) {
  game().SetBackdrop("room");
  testing::internal::CaptureStderr();
  game().SetBackdrop("later");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(game().GetBackdropPicture(), nullptr);
  EXPECT_EQ(game().GetBackdropName(), "later");
  EXPECT_EQ(game().GetBackdropDisplayWidth(), 0);
  EXPECT_EQ(game().GetBackdropDisplayHeight(), 0);
  EXPECT_EQ(game().GetScreen()->GetBackgroundKind(), BACKGROUND_COLOUR);
  EXPECT_EQ(said,
            "Couldn't load backdrop [later]: no later.PZP in the current directory, DATA/, Library/ (missing), "
            "GAME.DAT (missing)\n");

  run.Write("later.PZP", Picture(8, 8, false));
  game().SetBackdrop("later");
  EXPECT_EQ(game().GetBackdropPicture(), nullptr);
}

TEST_F(BackdropTest, APictureThatFailsToLoadLeavesNoBackdropAndSaysWhy) {
  // Captures debug output so the load error can be checked there as well as on stderr.
  PzeWin32_ScopedDebugCapture debug;
  game().SetBackdrop("room");
  testing::internal::CaptureStderr();
  game().SetBackdrop("broken");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(game().GetBackdropPicture(), nullptr);
  EXPECT_EQ(game().GetBackdropWidth(), 0);
  // With no picture, a hotspot query answers "*".
  EXPECT_EQ(game().GetHotspot(1, 1), std::string("*"));
  EXPECT_EQ(said, "Couldn't load backdrop [broken]: Unknown hotspot attribute\n");
  EXPECT_NE(debug.output.find("Unknown hotspot attribute"), std::string::npos) << debug.output;
  // Display must still run with the backdrop left empty.
  game().Display();
}

struct DimensionCase {
  int width, height;
  int displayWidth, displayHeight;
};

TEST_F(BackdropTest, DisplayDimensionsKeepTheAspectForAZero) {
  // A zero side follows the other through the picture's aspect with integer division. 320 wide
  // gives 320 * 480 / 640 = 240, 240 high gives 240 * 640 / 480 = 320, and one row gives 640 / 480
  // = 1 column. -64 wide passes through as -48. Two nonzero sides are kept as given.
  const DimensionCase cases[] = {
      {0, 0, 640, 480},      {320, 0, 320, 240},  {0, 240, 320, 240},
      {100, 50, 100, 50},    {-64, 0, -64, -48},  {0, 1, 1, 1},
  };
  game().SetBackdrop("room");
  for (const DimensionCase& c : cases) {
    game().SetBackdropDimensions(c.width, c.height);
    EXPECT_EQ(game().GetBackdropDisplayWidth(), c.displayWidth) << c.width << "x" << c.height;
    EXPECT_EQ(game().GetBackdropDisplayHeight(), c.displayHeight) << c.width << "x" << c.height;
  }
  // Without a picture every requested size reads back as 0 x 0.
  game().SetBackdrop(nullptr);
  game().SetBackdropDimensions(320, 200);
  EXPECT_EQ(game().GetBackdropDisplayWidth(), 0) << "without a picture";
  EXPECT_EQ(game().GetBackdropDisplayHeight(), 0);
}

// With 320 of 640 shown, screen = backdrop * 320 / 640 + offset and backdrop = (screen - offset) *
// 640 / 320. At offset 7, -3, 100 becomes 50 + 7 = 57 and 50 - 3 = 47, and 58, 48 returns to 51 *
// 2 = 102 on both axes.
TEST_F(BackdropTest, CoordinatesFollowTheDisplaySizeAndOffset) {
  game().SetBackdrop("room");
  game().SetBackdropDimensions(320, 0);
  EXPECT_EQ(ToScreen(100, 100), Point(50, 50));
  EXPECT_EQ(ToBackdrop(51, 51), Point(102, 102));
  game().SetBackdropOffset(7, -3);
  EXPECT_EQ(ToScreen(100, 100), Point(57, 47));
  EXPECT_EQ(ToBackdrop(58, 48), Point(102, 102));
  EXPECT_EQ(ToBackdrop(6, -4), Point(-2, -2)) << "divisions truncate toward zero";

  // Without a picture only the offset applies.
  game().SetBackdrop(nullptr);
  // Without a picture the mapping is the offset alone: 10 + 5 = 15 one way, 10 - 6 = 4 the other.
  game().SetBackdropOffset(5, 6);
  EXPECT_EQ(ToScreen(10, 10), Point(15, 16));
  EXPECT_EQ(ToBackdrop(10, 10), Point(5, 4));
  // Sums beyond the integer range stop at its ends.
  EXPECT_EQ(ToScreen(2147483647, -2147483647 - 1), Point(2147483647, -2147483647 + 5));
}

// 300 * 1 / 400 truncates to 0, leaving the width axis with nothing to divide by. Both conversions
// must still answer, and Display must not fail.
TEST_F(BackdropTest, AZeroDisplaySizeNeverDivides) {
  game().SetBackdrop("tall");                // 300 x 400
  game().SetBackdropDimensions(0, 1);         // 300 * 1 / 400 = 0 wide
  ASSERT_EQ(game().GetBackdropDisplayWidth(), 0);
  ASSERT_EQ(game().GetBackdropDisplayHeight(), 1);
  EXPECT_EQ(ToBackdrop(123, 0), Point(0, 0)) << "the collapsed axis maps onto the left edge";
  EXPECT_EQ(ToScreen(299, 399), Point(0, 0));
  EXPECT_EQ(game().GetHotspot(50, 50), std::string("*"));
  game().Display();
}

// Compares floats exactly; operator<< below prints all four values when a comparison fails.
struct Transform {
  float scaleX, scaleY, offsetX, offsetY;
  bool operator==(const Transform& o) const {
    return scaleX == o.scaleX && scaleY == o.scaleY && offsetX == o.offsetX && offsetY == o.offsetY;
  }
};

std::ostream& operator<<(std::ostream& out, const Transform& t) {
  return out << t.scaleX << "," << t.scaleY << " +" << t.offsetX << "," << t.offsetY;
}

// Scale is display size over picture size on each axis, and offset is the backdrop offset. Without
// a picture the 9, 9 offset is not passed on.
TEST_F(BackdropTest, EachFrameGivesTheScreenTheBackdropsScaleAndOffset) {
  CScreen* screen = game().GetScreen();
  auto displayed = [&] {
    game().Display();
    return Transform{screen->GetBackgroundScaleX(), screen->GetBackgroundScaleY(),
                     screen->GetBackgroundOffsetX(), screen->GetBackgroundOffsetY()};
  };
  game().SetBackdropOffset(9, 9);
  EXPECT_EQ(displayed(), (Transform{1, 1, 0, 0})) << "without a picture";
  game().SetBackdrop("room");
  game().SetBackdropDimensions(320, 0);
  game().SetBackdropOffset(7, -3);
  EXPECT_EQ(displayed(), (Transform{0.5f, 0.5f, 7, -3}));
  game().SetBackdropDimensions(100, 0);
  // 100 wide gives a height of 100 * 480 / 640 = 75, hence the scales 100 / 640 and 75 / 480.
  EXPECT_EQ(displayed(), (Transform{100.0f / 640, 75.0f / 480, 7, -3}));
  // A new name resets the offset, so the collapsed tall picture has offset 0, 0 and width scale 0
  // / 300.
  game().SetBackdrop("tall");
  game().SetBackdropDimensions(0, 1);
  EXPECT_EQ(displayed(), (Transform{0, 1.0f / 400, 0, 0}));
}

// Walkability and control read the masks directly at backdrop points. Anything outside 0..639 x
// 0..479, a missing backdrop or a picture without masks reads 0.
TEST_F(BackdropTest, MaskQueriesAnswerAtBackdropPoints) {
  EXPECT_EQ(game().GetWalkability(10, 10), 0) << "no backdrop";
  EXPECT_EQ(game().GetControl(10, 10), 0);
  game().SetBackdrop("room");
  EXPECT_EQ(game().GetWalkability(130, 5), WalkAt(130, 5));
  EXPECT_EQ(game().GetControl(5, 470), ControlAt(5, 470));
  EXPECT_EQ(game().GetWalkability(639, 479), WalkAt(639, 479));
  EXPECT_EQ(game().GetWalkability(640, 0), 0) << "outside";
  EXPECT_EQ(game().GetWalkability(0, 480), 0);
  EXPECT_EQ(game().GetControl(-1, 0), 0);
  // Queries are in backdrop coordinates: the display size plays no part.
  game().SetBackdropDimensions(320, 240);
  game().SetBackdropOffset(100, 100);
  EXPECT_EQ(game().GetWalkability(600, 400), WalkAt(600, 400));

  game().SetBackdrop("tall");  // no masks
  EXPECT_EQ(game().GetWalkability(10, 10), 0);
  EXPECT_EQ(game().GetControl(10, 10), 0);
}

// Names are looked up after a screen-to-backdrop conversion: "*" where there is no hotspot, and a
// null pointer where a hotspot has no name.
TEST_F(BackdropTest, HotspotsAreNamedAtScreenPoints) {
  EXPECT_EQ(game().GetHotspot(10, 10), std::string("*")) << "no backdrop";
  game().SetBackdrop("room");
  EXPECT_EQ(game().GetHotspot(10, 10), std::string("door"));
  EXPECT_EQ(game().GetHotspot(300, 300), std::string("*"));
  EXPECT_EQ(game().GetHotspot(620, 10), nullptr) << "a hotspot without a name";
  // A screen point is converted: shown at half size, the door is 50 wide.
  game().SetBackdropDimensions(320, 240);
  // Screen 49 maps to backdrop 98, inside the door's 100 columns; 51 maps to 102, outside it.
  EXPECT_EQ(game().GetHotspot(49, 49), std::string("door"));
  EXPECT_EQ(game().GetHotspot(51, 10), std::string("*"));
}

struct ViewportCase {
  const char* picture;  // null: none
  int width, height;    // display dimensions
  int set;              // SetPriorityViewportHeight
  int expected;
};

// -1 asks for the default: the backdrop's display height capped at the screen's 240, or 240
// without a picture. Any other value is kept as given, even below what the backdrop covers. Room
// at natural size is 480 high and gives 240; at 0 x 200 it gives 200.
TEST_F(BackdropTest, PriorityViewportHeightFollowsWhatTheBackdropCovers) {
  // The screen is 320 x 240.
  const ViewportCase cases[] = {
      {nullptr, 0, 0, -1, 240},   {nullptr, 0, 0, 100, 100}, {nullptr, 0, 0, 0, 0},
      {"room", 0, 0, -1, 240},    {"room", 0, 200, -1, 200}, {"room", 0, 300, -1, 240},
      {"room", 320, 240, 17, 17},
  };
  for (const ViewportCase& c : cases) {
    game().SetBackdrop(c.picture);
    game().SetBackdropDimensions(c.width, c.height);
    game().SetPriorityViewportHeight(c.set);
    EXPECT_EQ(game().GetPriorityViewportHeight(), c.expected)
        << (c.picture ? c.picture : "none") << " " << c.width << "x" << c.height << " set " << c.set;
  }
  // A 20 x 100 picture covers only 100 of the 240 rows.
  run.Write("small.PZP", Picture(20, 100, false));
  game().SetBackdrop("small");
  game().SetBackdropDimensions(0, 0);
  game().SetPriorityViewportHeight(-1);
  EXPECT_EQ(game().GetPriorityViewportHeight(), 100);
}

// The game module's functions over the same operations.
TEST_F(BackdropTest, ScriptFunctionsReachTheBackdrop) {
  EXPECT_EQ(run.Value("[BackdropExists('room'), PictureExists('tall'), BackdropExists('no')]"),
            "true,true,false");
  EXPECT_EQ(run.ErrorOf("SetBackdrop('room'); SetBackdropDimensions(320); SetBackdropOffset(4, 2)"), "");
  EXPECT_EQ(run.Value("[GetBackdrop(), GetBackdropWidth(), GetBackdropHeight(), "
                      "GetBackdropXOffset(), GetBackdropYOffset()]"),
            "room,320,240,4,2");
  // With 320 x 240 shown and offset 4, 2, BackdropToScreen(100, 100) is 50 + 4, 50 + 2 = 54, 52.
  // ScreenToBackdrop(55, 53) is 51 * 2 = 102 on both axes.
  EXPECT_EQ(run.Value("JSON.stringify(BackdropToScreen(100, 100))"), "{\"x\":54,\"y\":52}");
  EXPECT_EQ(run.Value("JSON.stringify(ScreenToBackdrop({x: 55, y: 53}))"), "{\"x\":102,\"y\":102}");
  EXPECT_EQ(run.Value("[GetWalkability(130, 5), GetControl({x: 5, y: 470})]"),
            std::to_string(WalkAt(130, 5)) + "," + std::to_string(ControlAt(5, 470)));
  // Hotspot points are screen points. 10, 10 maps to 12, 16 in the door; 200, 200 maps to 392, 396
  // outside any hotspot; 315, 5 maps to 622, 6 in the unnamed hotspot, whose null joins as an
  // empty entry.
  EXPECT_EQ(run.Value("[GetHotspot(10, 10), GetHotspot({x: 200, y: 200}), GetHotspot(315, 5)]"),
            "door,*,");
  EXPECT_EQ(run.Value("GetHotspot(315, 5) === null"), "true");

  // A null width follows the aspect, 120 * 640 / 480 = 160; no arguments at all return to the
  // natural size.
  EXPECT_EQ(run.ErrorOf("SetBackdropDimensions(null, 120)"), "");
  EXPECT_EQ(run.Value("[GetBackdropWidth(), GetBackdropHeight()]"), "160,120");
  EXPECT_EQ(run.ErrorOf("SetBackdropDimensions()"), "");
  EXPECT_EQ(run.Value("GetBackdropWidth()"), "640");
  // Arguments of the wrong type raise a TypeError, and an offset needs both numbers.
  EXPECT_EQ(run.ErrorOf("SetBackdropDimensions('wide')").rfind("ERROR: TypeError", 0), 0u);
  EXPECT_EQ(run.ErrorOf("SetBackdropOffset(1)").rfind("ERROR: TypeError", 0), 0u);

  EXPECT_EQ(run.ErrorOf("ClearBackdrop()"), "");
  EXPECT_EQ(game().GetBackdropPicture(), nullptr);
}

// A missing point, a single number or a non-number coordinate fails as a SyntaxError with this
// fixed text. An object missing y fails as a TypeError instead.
TEST_F(BackdropTest, PointArgumentsOfAnyOtherShapeAreSyntaxErrors) {
  for (const char* call : {"BackdropToScreen()", "ScreenToBackdrop(1)", "GetControl('1', 2)",
                           "GetWalkability(true)", "GetHotspot(null, 1)"}) {
    EXPECT_EQ(run.ErrorOf(call), "ERROR: SyntaxError: error (rc -5)") << call;
  }
  EXPECT_EQ(run.ErrorOf("GetControl({x: 1})").rfind("ERROR: TypeError", 0), 0u)
      << "a point object needs both numbers";
}

// No argument or null gives -1, the default, which is 240 here with no backdrop. An explicit -1
// yields 0 rather than the default, and 150.7 is truncated to 150.
TEST_F(BackdropTest, ScriptPriorityViewportHeightReadsAnUnsignedNumber) {
  const std::pair<const char*, int> cases[] = {
      {"SetPriorityViewportHeight()", -1}, {"SetPriorityViewportHeight(null)", -1},
      {"SetPriorityViewportHeight(-1)", 0}, {"SetPriorityViewportHeight(150.7)", 150},
  };
  game().SetBackdrop(nullptr);
  for (const auto& [call, set] : cases) {
    ASSERT_EQ(run.ErrorOf(call), "") << call;
    EXPECT_EQ(game().GetPriorityViewportHeight(), set < 0 ? 240 : set) << call;
  }
}

// The view is loaded only into the cache with nothing holding it, so GC takes the view count from
// 1 to 0 while the font count is unchanged.
TEST_F(BackdropTest, GCDropsTheResourcesNobodyHolds) {
  run.Write("walker.PZV", std::string("VIEW"));
  CResourceCache* cache = game().GetResourceCache();
  ASSERT_NE(game().GetView("walker"), nullptr);
  const size_t fonts = cache->GetFontCount();
  EXPECT_EQ(cache->GetViewCount(), 1u);
  EXPECT_EQ(run.ErrorOf("GC()"), "");
  EXPECT_EQ(cache->GetViewCount(), 0u);
  EXPECT_EQ(cache->GetFontCount(), fonts) << "the default font is held by the game";
}

}  // namespace
