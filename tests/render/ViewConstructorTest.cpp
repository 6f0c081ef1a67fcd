// The view constructor: the VIEW stream it writes as loops and cels are
// added (compared with the file writer's bytes for the same view), the
// refusals that leave the stream as it was, clipping, which rows of the
// image a cel takes, fixation into a "[generated]" view, the view's bounds
// kept as cels and mirror loops are added, and the stream's growth.
#include <climits>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "image/CBitmapBuffer.h"
#include "render/CViewConstructor.h"

namespace {

using pzpack::MakeMirrorLoop;
using pzpack::ViewCel;
using pzpack::ViewFile;
using pzpack::ViewLoop;
using pzpack::WriteView;

constexpr int kImageWidth = 8, kImageHeight = 6;

// Pixel (x, y) of the fixture image, y counted from the top.
uint32_t ImagePixel(int x, int y) { return 0x80000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x5A; }

// An 8 x 6 image of distinct pixels, as the Image class holds one.
class ViewConstructorTest : public ScreenFixture {
 protected:
  ViewConstructorTest() : image(kImageWidth, kImageHeight, PF_A8R8G8B8, nullptr) {
    for (int y = 0; y < kImageHeight; ++y) {
      for (int x = 0; x < kImageWidth; ++x) {
        const uint32_t pixel = ImagePixel(x, y);
        std::memcpy(image.Row(y) + 4 * x, &pixel, 4);
      }
    }
  }

  // The cel the rectangle at (x, y), top-down, cuts from the image.
  static ViewCel CutCel(int x, int y, int w, int h) {
    ViewCel cel;
    cel.width = w;
    cel.height = h;
    for (int row = y; row < y + h; ++row)
      for (int column = x; column < x + w; ++column) cel.pixels.push_back(ImagePixel(column, row));
    return cel;
  }

  static std::vector<uint8_t> Bytes(CViewConstructor& constructor) {
    CBuffer* stream = constructor.GetStream();
    return std::vector<uint8_t>(stream->GetData(), stream->GetData() + stream->GetSize());
  }

  static std::vector<uint8_t> FileOf(std::vector<ViewLoop> loops) {
    ViewFile file;
    file.loops = std::move(loops);
    return WriteView(file);
  }

  CBitmapBuffer image;
};

TEST_F(ViewConstructorTest, StartsAsTheHeaderOfAViewWithoutLoops) {
  CViewConstructor constructor;
  EXPECT_FALSE(constructor.IsFixated());
  EXPECT_EQ(Bytes(constructor), FileOf({}));
  EXPECT_EQ(Bytes(constructor).size(), 25u);
}

TEST_F(ViewConstructorTest, WritesEachLoopAndCelAsTheViewFileHasThem) {
  CViewConstructor constructor;
  constructor.NewLoop(-1);
  EXPECT_TRUE(constructor.NewCel(&image, 1, 2, 3, 2));
  EXPECT_TRUE(constructor.NewCel(&image, 0, 0, 1, 1));
  constructor.NewLoop(0);
  constructor.NewLoop(-7);  // any negative index is an ordinary loop
  EXPECT_TRUE(constructor.NewCel(&image, 0, 0, kImageWidth, kImageHeight));
  EXPECT_EQ(constructor.GetLoopCount(), 3);
  EXPECT_EQ(Bytes(constructor),
            FileOf({pzpack::MakeLoop({CutCel(1, 2, 3, 2), CutCel(0, 0, 1, 1)}), MakeMirrorLoop(0),
                    pzpack::MakeLoop({CutCel(0, 0, kImageWidth, kImageHeight)})}));
}

TEST_F(ViewConstructorTest, RefusalsLeaveTheStreamAsItWas) {
  CBitmapBuffer grey(4, 4, PF_GREY8, nullptr);
  CBitmapBuffer empty(0, 0, PF_A8R8G8B8, nullptr);
  {
    CViewConstructor constructor;
    const std::vector<uint8_t> before = Bytes(constructor);
    EXPECT_FALSE(constructor.NewCel(&image, 0, 0, 2, 2)) << "no loop yet";
    EXPECT_EQ(Bytes(constructor), before);
  }
  CViewConstructor constructor;
  constructor.NewLoop(-1);
  const std::vector<uint8_t> ordinary = Bytes(constructor);
  EXPECT_FALSE(constructor.NewCel(nullptr, 0, 0, 2, 2));
  EXPECT_FALSE(constructor.NewCel(&grey, 0, 0, 2, 2)) << "only 32-bit images give cels";
  EXPECT_FALSE(constructor.NewCel(&empty, 0, 0, 2, 2));
  EXPECT_EQ(Bytes(constructor), ordinary);
  constructor.NewLoop(0);
  const std::vector<uint8_t> mirrored = Bytes(constructor);
  EXPECT_FALSE(constructor.NewCel(&image, 0, 0, 2, 2)) << "a mirror loop takes no cels";
  EXPECT_EQ(Bytes(constructor), mirrored);
}

TEST_F(ViewConstructorTest, CelLargerThanAnyPageIsRefusedBeforeAPixelIsRead) {
  // The geometry of a huge image over a one-pixel block: the refusal must
  // come before any row is read.
  CBitmapBuffer huge(1, 1, PF_A8R8G8B8, nullptr);
  huge.width = 30000;
  huge.height = 20000;
  CViewConstructor constructor;
  constructor.NewLoop(-1);
  const std::vector<uint8_t> before = Bytes(constructor);
  EXPECT_FALSE(constructor.NewCel(&huge, 0, 0, 30000, 20000));
  EXPECT_EQ(Bytes(constructor), before);
  huge.width = huge.height = 1;
}

struct ClipCase {
  const char* name;
  int x, y, w, h;
  bool taken;
  int cx, cy, cw, ch;  // the cel cut when taken
};

class ViewConstructorClip : public ViewConstructorTest, public testing::WithParamInterface<ClipCase> {};

TEST_P(ViewConstructorClip, CutsTheClippedRectangle) {
  const ClipCase& c = GetParam();
  CViewConstructor constructor;
  constructor.NewLoop(-1);
  const std::vector<uint8_t> before = Bytes(constructor);
  EXPECT_EQ(constructor.NewCel(&image, c.x, c.y, c.w, c.h), c.taken);
  if (c.taken)
    EXPECT_EQ(Bytes(constructor), FileOf({pzpack::MakeLoop({CutCel(c.cx, c.cy, c.cw, c.ch)})}));
  else
    EXPECT_EQ(Bytes(constructor), before);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, ViewConstructorClip,
    testing::Values(ClipCase{"Inside", 2, 1, 3, 4, true, 2, 1, 3, 4},
                    ClipCase{"LeftAndTopCut", -2, -3, 4, 5, true, 0, 0, 2, 2},
                    ClipCase{"RightAndBottomCut", 6, 4, 10, 10, true, 6, 4, 2, 2},
                    ClipCase{"CoversTheImage", -100, -100, 1000, 1000, true, 0, 0, kImageWidth, kImageHeight},
                    ClipCase{"WhollyLeft", -5, 0, 5, 3, false, 0, 0, 0, 0},
                    ClipCase{"WhollyBelow", 0, kImageHeight, 3, 3, false, 0, 0, 0, 0},
                    ClipCase{"ZeroWidth", 1, 1, 0, 3, false, 0, 0, 0, 0},
                    ClipCase{"NegativeHeight", 1, 1, 3, -3, false, 0, 0, 0, 0},
                    ClipCase{"NearTheIntLimitRight", INT_MAX - 1, 0, 10, 3, false, 0, 0, 0, 0},
                    ClipCase{"NearTheIntLimitSize", 3, 2, INT_MAX, INT_MAX, true, 3, 2, 5, 4},
                    ClipCase{"FromTheIntMinimum", INT_MIN, 0, INT_MAX, 3, false, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST_F(ViewConstructorTest, FixatesIntoAGeneratedViewOfTheImagesPixels) {
  CViewConstructor constructor;
  constructor.NewLoop(-1);
  ASSERT_TRUE(constructor.NewCel(&image, 1, 2, 3, 2));
  ASSERT_TRUE(constructor.NewCel(&image, 4, 0, 2, 3));
  constructor.NewLoop(0);
  CView* view = constructor.Fixate();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(constructor.IsFixated());
  EXPECT_EQ(constructor.GetStream(), nullptr);
  EXPECT_STREQ(view->GetName(), "[generated]");
  EXPECT_EQ(view->refCount, 1);
  EXPECT_EQ(view->GetBlendMode(), 1u);
  ASSERT_EQ(view->GetLoopCount(), 2);
  ASSERT_EQ(view->GetLoop(0)->GetCelCount(), 2);
  EXPECT_EQ(view->GetLoop(1)->GetCelCount(), 2);
  EXPECT_EQ(view->GetLoop(1)->mirror, 1);
  // The cel's rows are the image's rows from y down, as the image's pixel
  // operations count them.
  const SCel* cel = view->GetLoop(0)->GetCel(0);
  EXPECT_EQ(cel->width, 3);
  EXPECT_EQ(cel->height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(view->GetPixel(0, 0, x, y), ImagePixel(1 + x, 2 + y)) << x << "," << y;
  EXPECT_EQ(view->GetPixel(0, 1, 1, 2), ImagePixel(5, 2));
  EXPECT_FALSE(renderer->textures.empty()) << "the pages became textures through the screen";

  // Fixed from now on: the same view, nothing more added.
  constructor.NewLoop(-1);
  EXPECT_FALSE(constructor.NewCel(&image, 0, 0, 2, 2));
  EXPECT_EQ(constructor.Fixate(), view);
  EXPECT_EQ(view->GetLoopCount(), 2);
  EXPECT_EQ(view->refCount, 1);
}

TEST_F(ViewConstructorTest, WithoutLoopsFixatesIntoAnEmptyView) {
  CViewConstructor constructor;
  CView* view = constructor.Fixate();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetLoopCount(), 0);
  EXPECT_STREQ(view->GetName(), "[generated]");
}

TEST_F(ViewConstructorTest, AViewThatCannotBeMadeIsEmptyAndSaysWhy) {
  struct Case {
    const char* name;
    int mirrorOf;          // a last loop mirroring this one, -1 for none
    int maxTextureWidth;   // of the renderer
    const char* reason;
  };
  for (const Case& c : {Case{"mirror of a loop it never gets", 5, 4096, "a mirror loop names a loop"},
                        Case{"cel beyond the renderer's textures", -1, 128, "texture"}}) {
    renderer->maxTextureWidth = c.maxTextureWidth;
    CViewConstructor constructor;
    constructor.NewLoop(-1);
    ASSERT_TRUE(constructor.NewCel(&image, 0, 0, kImageWidth, kImageHeight));
    if (c.mirrorOf >= 0) constructor.NewLoop(c.mirrorOf);
    testing::internal::CaptureStderr();
    CView* view = constructor.Fixate();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(view, nullptr) << c.name;
    EXPECT_EQ(view->GetLoopCount(), 0) << c.name;
    EXPECT_EQ(said.rfind("Couldn't make view [generated]: ", 0), 0u) << c.name << ": " << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << c.name << ": " << said;
  }
}

TEST_F(ViewConstructorTest, AViewTakenByAnotherHolderOutlivesTheConstructor) {
  CView* view;
  {
    CViewConstructor constructor;
    constructor.NewLoop(-1);
    ASSERT_TRUE(constructor.NewCel(&image, 0, 0, 2, 2));
    view = constructor.Fixate();
    ++view->refCount;  // a sprite's view setter takes its own
  }
  EXPECT_EQ(view->refCount, 1);
  EXPECT_EQ(view->GetPixel(0, 0, 1, 1), ImagePixel(1, 1));
  if (--view->refCount == 0) delete view;
}

// Each step of a bound case: an ordinary loop (-1), a mirror of a loop, or
// cels of the case's size.
struct BoundStep {
  enum Kind { Loop, Cels } kind;
  int value;  // the loop's mirror index (-1: ordinary), or the number of cels
};

struct BoundCase {
  const char* name;
  int celSide;  // the cels are celSide x celSide
  std::vector<BoundStep> steps;  // all taken
  BoundStep refused;             // the step past the bound
  const char* reason;
  uint64_t cels, pixels;  // the view's at the bound, mirror copies counted
};

constexpr const char* kCelBound = "a view holds at most 65536 cels, the copies of its mirror loops included";
constexpr const char* kPixelBound =
    "the cels of a view hold at most 67108864 pixels, the copies of its mirror loops included";

std::vector<BoundStep> MirrorsOf(int loop, int count) {
  return std::vector<BoundStep>(size_t(count), BoundStep{BoundStep::Loop, loop});
}

std::vector<BoundStep> Steps(std::initializer_list<std::vector<BoundStep>> parts) {
  std::vector<BoundStep> steps;
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

const BoundStep kOrdinary = {BoundStep::Loop, -1};
BoundStep Cels(int count) { return {BoundStep::Cels, count}; }

// The bounds the view reader holds a view to, kept while the view is built:
// the cel or mirror loop that would pass one is refused with the reason and
// leaves the stream as it was; the view at the bound fixates whole.
TEST_F(ViewConstructorTest, TheCelOrMirrorPastABoundIsRefusedWhenAdded) {
  const BoundCase cases[] = {
      {"one-pixel cels", 1, Steps({{kOrdinary, Cels(65536)}}), Cels(1), kCelBound, 65536, 65536},
      {"a mirror made first doubles each cel", 1, Steps({MirrorsOf(1, 1), {kOrdinary, Cels(32768)}}), Cels(1),
       kCelBound, 65536, 65536},
      {"a mirror of itself shows nothing", 1, Steps({MirrorsOf(0, 1), {kOrdinary, Cels(65536)}}), Cels(1),
       kCelBound, 65536, 65536},
      {"mirrors made after the loop, one of another", 1,
       Steps({{kOrdinary, Cels(21845)}, MirrorsOf(0, 1), MirrorsOf(1, 1)}), {BoundStep::Loop, 2}, kCelBound, 65535,
       65535},
      {"a mirror of a later mirror shows nothing", 1,
       Steps({MirrorsOf(1, 1), MirrorsOf(2, 1), {kOrdinary, Cels(32768)}}), Cels(1), kCelBound, 65536, 65536},
      {"pixels of 64 copies", 1024, Steps({MirrorsOf(63, 63), {kOrdinary, Cels(1)}}), Cels(1), kPixelBound, 64,
       uint64_t{1} << 26},
      {"pixels of a mirror made after", 1024, Steps({{kOrdinary, Cels(1)}, MirrorsOf(0, 63)}), {BoundStep::Loop, 0},
       kPixelBound, 64, uint64_t{1} << 26},
  };
  for (const BoundCase& c : cases) {
    CBitmapBuffer cels(c.celSide, c.celSide, PF_A8R8G8B8, nullptr);
    std::memset(cels.pixels, 0xFF, size_t(cels.pitch) * size_t(c.celSide));
    CViewConstructor constructor;
    auto take = [&](const BoundStep& step) {
      if (step.kind == BoundStep::Loop) return constructor.NewLoop(step.value);
      bool taken = true;
      for (int i = 0; i < step.value && taken; ++i) taken = constructor.NewCel(&cels, 0, 0, c.celSide, c.celSide);
      return taken;
    };
    for (const BoundStep& step : c.steps) ASSERT_TRUE(take(step)) << c.name;
    EXPECT_EQ(constructor.GetBoundFailure(), "") << c.name;
    EXPECT_EQ(constructor.GetViewCels(), c.cels) << c.name;
    EXPECT_EQ(constructor.GetViewPixels(), c.pixels) << c.name;

    const uint32_t size = constructor.GetStream()->GetSize();
    const int loops = constructor.GetLoopCount();
    EXPECT_FALSE(take(c.refused)) << c.name;
    EXPECT_EQ(constructor.GetBoundFailure(), c.reason) << c.name;
    EXPECT_EQ(constructor.GetStream()->GetSize(), size) << c.name;
    EXPECT_EQ(constructor.GetLoopCount(), loops) << c.name;
    EXPECT_EQ(constructor.GetViewCels(), c.cels) << c.name;

    // The reader agrees: the view at the bound is whole.
    testing::internal::CaptureStderr();
    CView* view = constructor.Fixate();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    uint64_t viewCels = 0, viewPixels = 0;
    for (int l = 0; l < view->GetLoopCount(); ++l) {
      for (int i = 0; i < view->GetLoop(l)->GetCelCount(); ++i) {
        ++viewCels;
        viewPixels += uint64_t(view->GetLoop(l)->GetCel(i)->width) * uint64_t(view->GetLoop(l)->GetCel(i)->height);
      }
    }
    EXPECT_EQ(view->GetLoopCount(), loops) << c.name;
    EXPECT_EQ(viewCels, c.cels) << c.name;
    EXPECT_EQ(viewPixels, c.pixels) << c.name;
  }
}

// Random views of ordinary loops and mirrors of any loop (earlier, later,
// itself, mirrors of mirrors): what the constructor counts is what the
// reader makes of the stream.
TEST_F(ViewConstructorTest, CountsTheCelsTheReaderMakesOfTheMirrors) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 214013u + 2531011u;
    return (seed >> 16) % range;
  };
  int whole = 0;
  for (int trial = 0; trial < 400; ++trial) {
    CViewConstructor constructor;
    const uint32_t loops = 1 + next(7);
    for (uint32_t l = 0; l < loops; ++l) {
      const bool mirror = next(2) == 0;
      ASSERT_TRUE(constructor.NewLoop(mirror ? int(next(loops)) : -1));
      for (uint32_t c = mirror ? 0 : next(4); c > 0; --c)
        ASSERT_TRUE(constructor.NewCel(&image, 0, 0, 1 + int(next(3)), 1 + int(next(3))));
    }
    const uint64_t cels = constructor.GetViewCels(), pixels = constructor.GetViewPixels();
    testing::internal::CaptureStderr();
    CView* view = constructor.Fixate();
    const bool complete = testing::internal::GetCapturedStderr().empty();  // every mirror names a loop
    if (!complete) continue;
    ++whole;
    uint64_t viewCels = 0, viewPixels = 0;
    for (int l = 0; l < view->GetLoopCount(); ++l) {
      for (int i = 0; i < view->GetLoop(l)->GetCelCount(); ++i) {
        ++viewCels;
        viewPixels += uint64_t(view->GetLoop(l)->GetCel(i)->width) * uint64_t(view->GetLoop(l)->GetCel(i)->height);
      }
    }
    EXPECT_EQ(cels, viewCels) << "trial " << trial;
    EXPECT_EQ(pixels, viewPixels) << "trial " << trial;
  }
  EXPECT_GT(whole, 300);
}

// Cutting a tileset cel by cel grows the stream geometrically: a reservation
// of each cel's exact size copied the whole stream once per cel.
TEST_F(ViewConstructorTest, TheStreamGrowsGeometrically) {
  CViewConstructor constructor;
  constructor.NewLoop(-1);
  int growths = 0;
  uint64_t capacity = constructor.GetStream()->GetCapacity();
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(constructor.NewCel(&image, 0, 0, 4, 4));
    if (constructor.GetStream()->GetCapacity() != capacity) ++growths;
    capacity = constructor.GetStream()->GetCapacity();
  }
  EXPECT_LE(growths, 40);
}

}  // namespace
