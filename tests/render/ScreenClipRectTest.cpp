// Clip rectangles through the screen: logical coordinates scaled to the back
// buffer and truncated toward zero, and edges near the end of the int range
// held within it rather than converted out of range (the sanitizer build
// runs these too).
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <vector>

#include "render/CScreen.h"
#include "support/RecordingRenderer.h"

namespace {

// Records the clip rectangles the screen hands to the device.
class ClipRecorder : public RecordingRenderer {
 public:
  bool SetClipRect(int left, int top, int right, int bottom) override {
    rects.push_back({left, top, right, bottom});
    return true;
  }
  std::vector<std::vector<int>> rects;
};

struct ClipCase {
  int backWidth, backHeight;  // over a logical 20 x 20
  std::vector<int> in, out;
};

void ExpectClips(const ClipCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ClipCase& c = cases[i];
    auto* device = new ClipRecorder;
    CScreen screen;
    screen.SetDisplayModeValues(c.backWidth, c.backHeight, 32);
    screen.AdoptRenderer(device);
    screen.SetLogicalSize(20, 20);
    EXPECT_TRUE(screen.SetClipRect(c.in[0], c.in[1], c.in[2], c.in[3]));
    ASSERT_EQ(device->rects.size(), 1u);
    EXPECT_EQ(device->rects[0], c.out) << "case " << i;
    screen.ShutdownRenderer();
  }
}

TEST(ScreenClipRect, ScaledAndTruncated) {
  const ClipCase cases[] = {
      {40, 30, {10, 10, 20, 20}, {20, 15, 40, 30}},  // 2.0 x 1.5
      {30, 40, {3, 3, 7, 7}, {4, 6, 10, 14}},        // 1.5 x 2.0: 4.5 and 10.5 truncated
  };
  ExpectClips(cases, std::size(cases));
}

TEST(ScreenClipRect, EdgesBeyondTheIntRangeOnceScaledAreHeldAtItsEnds) {
  const ClipCase cases[] = {
      // A label at x 2147483600: as a float the edge is 2^31, one past INT_MAX.
      {20, 20, {2147483600, 0, INT_MAX, 10}, {INT_MAX, 0, INT_MAX, 10}},
      {20, 20, {INT_MIN, INT_MIN, 5, 5}, {INT_MIN, INT_MIN, 5, 5}},
      // Doubled, edges within the range go beyond it on either side.
      {40, 40, {1073741800, -1073741900, 1073741900, 5}, {INT_MAX, INT_MIN, INT_MAX, 10}},
      {30, 30, {-2000000000, 0, 2000000000, 1}, {INT_MIN, 0, INT_MAX, 1}},
      // Just inside: kept as far as a float holds it.
      {40, 40, {1000000000, -1000000000, 0, 0}, {2000000000, -2000000000, 0, 0}},
  };
  ExpectClips(cases, std::size(cases));
}

}  // namespace
