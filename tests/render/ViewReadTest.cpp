// Reading VIEW and FONT files: header sizes, depths, the colour key, mirror
// loops and the bounds their copies count in, the page textures made through
// the screen, and files that must leave the view empty.
#include <functional>
#include <string>

#include "ViewTestSupport.h"
#include "image/CBitmap.h"
#include "pzpack/FontWriter.h"
#include "render/CFont.h"

namespace {

using ViewRead = ScreenFixture;
using pzpack::MakeLoop;
using pzpack::MakeMirrorLoop;
using pzpack::ViewFile;
using pzpack::WriteView;

struct HeaderCase {
  uint32_t headerSize;
  uint32_t blendMode;
  int loops;
  uint8_t filter;
};

class ViewHeaderSize : public ScreenFixture, public testing::WithParamInterface<HeaderCase> {};

// The file says blend mode 2, one loop and filtering; only the fields that
// lie inside the header size count (depth and key in the first 8 bytes, the
// blend mode in 12, the loop count in 16, the filter flag in 17), the others
// keep their defaults.
TEST_P(ViewHeaderSize, FieldsBeyondTheSizeKeepTheirDefaults) {
  const HeaderCase c = GetParam();
  ViewFile file = ViewOfLoops({MakeLoop({PatternCel(3, 2)})});
  file.headerSize = c.headerSize;
  file.blendMode = 2;
  file.filter = 1;
  bool complete = false;
  auto view = ReadViewBytes(WriteView(file), &complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(view->GetBlendMode(), c.blendMode);
  EXPECT_EQ(view->GetLoopCount(), c.loops);
  EXPECT_EQ(view->GetFilter(), c.filter);
  if (c.loops) {
    // The loops start at 8 + the header size, past any extra header bytes.
    ASSERT_EQ(view->GetLoop(0)->GetCelCount(), 1);
    EXPECT_EQ(view->GetLoop(0)->GetCel(0)->width, 3);
    EXPECT_EQ(view->GetPixel(0, 0, 2, 1), PatternCel(3, 2).pixels[5]);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewHeaderSize,
                         testing::Values(HeaderCase{0, 1, 0, 0}, HeaderCase{8, 1, 0, 0}, HeaderCase{12, 2, 0, 0},
                                         HeaderCase{16, 2, 1, 0}, HeaderCase{17, 2, 1, 1},
                                         HeaderCase{40, 2, 1, 1}));

TEST_F(ViewRead, AStreamOfAnotherKindLeavesTheViewEmpty) {
  ViewFile file = ViewOfLoops({MakeLoop({PatternCel(2, 2)})});
  std::vector<uint8_t> bytes = WriteView(file);
  bytes[0] = 'P';
  bool complete = true;
  auto view = ReadViewBytes(bytes, &complete);
  EXPECT_FALSE(complete);
  EXPECT_EQ(view->GetLoopCount(), 0);
  EXPECT_TRUE(view->GetPages().empty());
}

TEST_F(ViewRead, FontTagReadsTheSame) {
  ViewFile file = ViewOfLoops({MakeLoop({PatternCel(2, 2), PatternCel(4, 2)})});
  file.tag = "FONT";
  auto font = ReadViewBytes<CFont>(WriteView(file));
  EXPECT_EQ(font->GetGlyphCount(), 2);
  EXPECT_EQ(font->GetGlyphWidth(1), 4);
}

struct DepthCase {
  uint32_t bits;
  uint32_t written;   // a pixel as the writer is given it
  uint32_t expected;  // the pixel the view holds
};

class ViewDepth : public ScreenFixture, public testing::WithParamInterface<DepthCase> {};

TEST_P(ViewDepth, PixelsBecome32Bits) {
  const DepthCase c = GetParam();
  pzpack::ViewCel cel;
  cel.width = 2;
  cel.height = 1;
  cel.pixels = {c.written, 0xFF000000u};
  ViewFile file = ViewOfLoops({MakeLoop({cel})}, c.bits);
  file.colourKey[3] = 1;  // no key: 24-bit pixels stay as written
  auto view = ReadViewBytes(WriteView(file));
  EXPECT_EQ(view->GetPixel(0, 0, 0, 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Depths, ViewDepth,
                         testing::Values(DepthCase{8, 0x80123456u, 0x80FFFFFFu},   // the alpha of white
                                         DepthCase{24, 0x10123456u, 0xFF123456u},  // opaque colour
                                         DepthCase{32, 0x80123456u, 0x80123456u}));

TEST_F(ViewRead, ColourKeyMakesMatchingPixelsTransparentAndKeepsTheirColour) {
  pzpack::ViewCel cel;
  cel.width = 3;
  cel.height = 1;
  cel.pixels = {0xFF102030u, 0xFF102031u, 0x00000000u};  // the last is written as the key colour
  ViewFile file = ViewOfLoops({MakeLoop({cel})}, 24);
  file.colourKey[0] = 0x10, file.colourKey[1] = 0x20, file.colourKey[2] = 0x30, file.colourKey[3] = 0;
  auto keyed = ReadViewBytes(WriteView(file));
  EXPECT_EQ(keyed->GetPixel(0, 0, 0, 0), 0x00102030u);
  EXPECT_EQ(keyed->GetPixel(0, 0, 1, 0), 0xFF102031u);
  EXPECT_EQ(keyed->GetPixel(0, 0, 2, 0), 0x00102030u);

  // A key whose fourth byte is not 0 is not in use: every pixel is opaque.
  file.colourKey[3] = 1;
  cel.pixels[2] = 0xFF102030u;
  file.loops = {MakeLoop({cel})};
  auto unkeyed = ReadViewBytes(WriteView(file));
  EXPECT_EQ(unkeyed->GetPixel(0, 0, 0, 0), 0xFF102030u);
  EXPECT_EQ(unkeyed->GetPixel(0, 0, 2, 0), 0xFF102030u);
}

TEST_F(ViewRead, MirrorLoops) {
  // 0: two cels; 1: mirror of 0; 2: mirror of the later mirror loop 3 (still
  // empty when 2 is filled); 3: mirror of the mirror loop 1.
  ViewFile file = ViewOfLoops({MakeLoop({PatternCel(5, 4, 1, 255, 3, -2), PatternCel(6, 3, 2, 255, -1, 0)}),
                               MakeMirrorLoop(0), MakeMirrorLoop(3), MakeMirrorLoop(1)});
  bool complete = false;
  auto view = ReadViewBytes(WriteView(file), &complete);
  ASSERT_TRUE(complete);
  ASSERT_EQ(view->GetLoopCount(), 4);
  const SLoop* source = view->GetLoop(0);
  const SLoop* mirror = view->GetLoop(1);
  EXPECT_EQ(source->mirror, 0);
  EXPECT_EQ(mirror->mirror, 1);
  ASSERT_EQ(mirror->GetCelCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const SCel* a = source->GetCel(i);
    const SCel* m = mirror->GetCel(i);
    EXPECT_EQ(m->xshift, -a->xshift);
    EXPECT_EQ(m->yshift, a->yshift);
    EXPECT_EQ(m->leftU, a->rightU);
    EXPECT_EQ(m->rightU, a->leftU);
    EXPECT_EQ(m->topV, a->topV);
    EXPECT_EQ(m->pageX, a->pageX);
    EXPECT_EQ(m->pageY, a->pageY);
    EXPECT_EQ(m->width, a->width);
    EXPECT_EQ(m->texture, a->texture);
  }
  EXPECT_EQ(view->GetLoop(2)->GetCelCount(), 0);
  EXPECT_EQ(view->GetLoop(2)->mirror, 1);
  ASSERT_EQ(view->GetLoop(3)->GetCelCount(), 2);
  EXPECT_EQ(view->GetLoop(3)->GetCel(0)->xshift, 3);
  EXPECT_EQ(view->GetLoop(3)->GetCel(0)->leftU, source->GetCel(0)->leftU);
  // Mirror cels share the source's pixels.
  EXPECT_EQ(view->GetPixel(1, 0, 4, 3), view->GetPixel(0, 0, 4, 3));
}

TEST_F(ViewRead, ZeroWidthGlyphsHaveNoPixelsButKeepTheirHeight) {
  pzpack::ViewCel empty;
  empty.height = 12;
  ViewFile file = ViewOfLoops({MakeLoop({empty, PatternCel(4, 12)})}, 8);
  file.tag = "FONT";
  bool complete = false;
  auto font = ReadViewBytes<CFont>(WriteView(file), &complete);
  ASSERT_TRUE(complete);
  EXPECT_EQ(font->GetGlyphWidth(0), 0);
  EXPECT_EQ(font->GetGlyphHeight(0), 12);
  EXPECT_EQ(font->GetGlyph(0)->texture, nullptr);
  EXPECT_EQ(font->GetPixel(0, 0, 0, 0), 0u);
  EXPECT_EQ(font->GetPages().size(), 1u);
  EXPECT_EQ(font->GetGlyph(1)->pageX, 0);
}

// Files that would overrun buffers: each leaves the view without loops or
// pages, and no texture is made for them.
struct MalformedCase {
  const char* name;
  std::vector<uint8_t> (*bytes)();
};

std::vector<uint8_t> WithU32(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

// Offsets of the standard fixture: header at 8, loop record at 25, cel at 33.
std::vector<uint8_t> Standard(uint32_t bits = 32) {
  return WriteView(ViewOfLoops({MakeLoop({PatternCel(3, 2)})}, bits));
}

const MalformedCase kMalformed[] = {
    {"NegativeHeaderSize", [] { return WithU32(Standard(), 4, 0xFFFFFFF0u); }},
    {"HeaderSizeBeyondTheData", [] { return WithU32(Standard(), 4, 5000); }},
    {"Depth16", [] { return WithU32(Standard(), 8, 16); }},
    {"Depth0", [] { return WithU32(Standard(), 8, 0); }},
    {"NegativeWidth", [] { return WithU32(Standard(), 33, uint32_t(-3)); }},
    {"NegativeHeight", [] { return WithU32(Standard(), 37, uint32_t(-2)); }},
    {"HugeCel", [] { return WithU32(WithU32(Standard(), 33, 0x7FFFFFFF), 37, 0x7FFFFFFF); }},
    {"CelBeyondThePageLimits",
     [] { return WriteView(ViewOfLoops({MakeLoop({PatternCel(40000, 1)})}, 8)); }},
    {"LoopCountBeyondTheData", [] { return WithU32(Standard(), 20, 0xFFFFFFFFu); }},
    {"CelCountBeyondTheData", [] { return WithU32(Standard(), 29, 0x10000000u); }},
    {"MirrorOfAMissingLoop",
     [] { return WriteView(ViewOfLoops({MakeLoop({PatternCel(2, 2)}), MakeMirrorLoop(2)})); }},
    {"TruncatedPixels",
     [] {
       std::vector<uint8_t> bytes = Standard();
       bytes.resize(bytes.size() - 1);
       return bytes;
     }},
    {"TruncatedLoopRecord",
     [] {
       std::vector<uint8_t> bytes = WriteView(ViewOfLoops({MakeLoop({PatternCel(2, 2)}), MakeLoop({})}));
       bytes.resize(bytes.size() - 3);
       return bytes;
     }},
    {"TruncatedHeader",
     [] {
       std::vector<uint8_t> bytes = Standard();
       bytes.resize(14);
       return bytes;
     }},
};

class MalformedView : public ScreenFixture, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedView, LeavesTheViewEmpty) {
  bool complete = true;
  auto view = ReadViewBytes(GetParam().bytes(), &complete);
  EXPECT_FALSE(complete);
  EXPECT_EQ(view->GetLoopCount(), 0);
  EXPECT_TRUE(view->GetPages().empty());
  EXPECT_EQ(view->GetBlendMode(), 1u);
  EXPECT_TRUE(renderer->textures.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedView, testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewRead, TheStandardFixtureIsWellFormed) {
  // The malformed cases above patch this file: it must read on its own.
  bool complete = false;
  auto view = ReadViewBytes(Standard(8), &complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(view->GetLoopCount(), 1);
}

TEST_F(ViewRead, ReadingAgainReplacesTheLoops) {
  auto view = ReadViewBytes(Standard());
  auto stream = StreamOf(WriteView(ViewOfLoops({MakeLoop({}), MakeLoop({PatternCel(1, 1)})})));
  EXPECT_TRUE(view->Read(stream.get()));
  EXPECT_EQ(view->GetLoopCount(), 2);
  EXPECT_EQ(view->GetPages().size(), 1u);
}

// Mirror loops copy their source's cels, so the bounds of a view count the
// copies: a few bytes of mirror records cannot ask for millions of cels.
struct BoundsCase {
  const char* name;
  std::function<pzpack::ViewFile()> file;
  const char* reason;  // empty: the view reads
};

pzpack::ViewFile EmptyCelsAndMirrors(uint32_t cels, uint32_t mirrors, const std::string& tag = "VIEW") {
  std::vector<pzpack::ViewLoop> loops{MakeLoop(std::vector<pzpack::ViewCel>(cels, pzpack::ViewCel{}))};
  for (uint32_t i = 0; i < mirrors; ++i) loops.push_back(MakeMirrorLoop(0));
  pzpack::ViewFile file = ViewOfLoops(std::move(loops), 8);
  file.tag = tag;
  return file;
}

pzpack::ViewFile BigCelAndMirrors(uint32_t mirrors) {
  pzpack::ViewCel cel;
  cel.width = cel.height = 1024;  // 2^20 pixels
  cel.pixels.assign(size_t(1024) * 1024, 0xFF000000u);
  std::vector<pzpack::ViewLoop> loops{MakeLoop({cel})};
  for (uint32_t i = 0; i < mirrors; ++i) loops.push_back(MakeMirrorLoop(0));
  return ViewOfLoops(std::move(loops), 8);
}

const char* const kTooManyCels = "the view has more than 65536 cels, the copies of its mirror loops included";
const char* const kTooManyPixels =
    "the cels of the view hold more than 67108864 pixels, the copies of its mirror loops included";

const BoundsCase kBounds[] = {
    // A 192 KB font that once asked for 40 million cels.
    {"FontOfManyMirrors", [] { return EmptyCelsAndMirrors(2000, 20000, "FONT"); }, kTooManyCels},
    {"MirrorsUpToTheLimit", [] { return EmptyCelsAndMirrors(16384, 3); }, ""},
    {"OneMirrorBeyondTheLimit", [] { return EmptyCelsAndMirrors(16384, 4); }, kTooManyCels},
    {"OwnCelsBeyondTheLimit", [] { return EmptyCelsAndMirrors(65537, 0); }, kTooManyCels},
    // A mirror of an earlier mirror copies its copies.
    {"MirrorsOfMirrors",
     [] {
       pzpack::ViewFile file = EmptyCelsAndMirrors(30000, 1);
       file.loops.push_back(MakeMirrorLoop(1));
       return file;
     },
     kTooManyCels},
    // A mirror of a later mirror loop finds it empty and adds nothing.
    {"MirrorOfALaterMirror",
     [] {
       pzpack::ViewFile file = EmptyCelsAndMirrors(30000, 0);
       file.loops.push_back(MakeMirrorLoop(2));
       file.loops.push_back(MakeMirrorLoop(0));
       return file;
     },
     ""},
    {"PixelsUpToTheLimit", [] { return BigCelAndMirrors(63); }, ""},
    {"PixelsBeyondTheLimit", [] { return BigCelAndMirrors(64); }, kTooManyPixels},
};

class ViewBounds : public ScreenFixture, public testing::WithParamInterface<BoundsCase> {};

TEST_P(ViewBounds, CountTheMirrorCopies) {
  const BoundsCase& c = GetParam();
  pzpack::ViewFile file = c.file();
  bool complete = false;
  auto view = ReadViewBytes(WriteView(file), &complete);
  EXPECT_EQ(view->GetReadFailure(), c.reason);
  if (*c.reason) {
    EXPECT_FALSE(complete);
    EXPECT_EQ(view->GetLoopCount(), 0);
    EXPECT_TRUE(view->GetPages().empty());
    EXPECT_EQ(renderer->LiveTextureCount(), 0);
  } else {
    EXPECT_TRUE(complete);
    EXPECT_EQ(view->GetLoopCount(), int(file.loops.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Views, ViewBounds, testing::ValuesIn(kBounds),
                         [](const auto& info) { return std::string(info.param.name); });

using ViewTextures = ScreenFixture;

TEST_F(ViewTextures, OneTexturePerPageHoldingThePageBitmap) {
  // Two cels on one page, then one too big for it on a second page.
  auto view = ReadViewBytes(WriteView(ViewOfLoops({MakeLoop({PatternCel(3, 2, 1), PatternCel(2, 2, 2)}),
                                                   MakeLoop({PatternCel(300, 20, 3)})})));
  ASSERT_EQ(view->GetPages().size(), 2u);
  ASSERT_EQ(renderer->textures.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const STexturePage* page = view->GetPages()[i];
    const RecordingRenderer::Texture* texture = RecordingRenderer::Of(page->texture);
    EXPECT_EQ(texture, renderer->textures[i].get());
    EXPECT_EQ(texture->width, page->bitmap->width);
    EXPECT_EQ(texture->height, page->bitmap->height);
    EXPECT_TRUE(texture->alpha);
    EXPECT_EQ(texture->uploads, 1);
  }
  EXPECT_EQ(view->GetLoop(0)->GetCel(0)->texture, view->GetPages()[0]->texture);
  EXPECT_EQ(view->GetLoop(0)->GetCel(1)->texture, view->GetPages()[0]->texture);
  EXPECT_EQ(view->GetLoop(1)->GetCel(0)->texture, view->GetPages()[1]->texture);
  // The texture received the page: the second cel at (5, 0), its border at (4, 0).
  const RecordingRenderer::Texture* first = RecordingRenderer::Of(view->GetPages()[0]->texture);
  EXPECT_EQ(first->Pixel(5, 0), PatternCel(2, 2, 2).pixels[0]);
  EXPECT_EQ(first->Pixel(6, 1), PatternCel(2, 2, 2).pixels[3]);
  EXPECT_EQ(first->Pixel(4, 0), PatternCel(2, 2, 2).pixels[0]);
  EXPECT_EQ(view->GetPixel(0, 1, 1, 1), first->Pixel(6, 1));
}

TEST_F(ViewTextures, DeletingTheViewReleasesItsTextures) {
  auto view = ReadViewBytes(WriteView(ViewOfLoops({MakeLoop({PatternCel(3, 2), PatternCel(300, 2)})})));
  ASSERT_EQ(renderer->LiveTextureCount(), 2);
  view.reset();
  EXPECT_EQ(renderer->LiveTextureCount(), 0);
  EXPECT_EQ(renderer->releasedTextures.size(), 2u);
}

TEST_F(ViewTextures, ReleaseTexturesFreesThePagesAheadOfDeletion) {
  auto view = ReadViewBytes(Standard());
  view->ReleaseTextures();
  EXPECT_TRUE(view->GetPages().empty());
  EXPECT_EQ(renderer->LiveTextureCount(), 0);
  view.reset();
  EXPECT_EQ(renderer->releasedTextures.size(), 1u);
}

TEST_F(ViewTextures, WithoutAScreenTexturesAreNeitherMadeNorReleased) {
  auto view = ReadViewBytes(Standard());
  screen.ShutdownRenderer();
  EXPECT_EQ(CView::GetScreen(), nullptr);
  EXPECT_EQ(CView::GetTexelOffset(), 0.0f);
  view->ReleaseTextures();
  EXPECT_EQ(view->GetPages().size(), 1u);  // kept: the destructor frees them
  auto later = ReadViewBytes(Standard());
  EXPECT_EQ(later->GetLoop(0)->GetCel(0)->texture, nullptr);
  EXPECT_EQ(later->GetLoop(0)->GetCel(0)->texelU, 0.0f);
}

// A cel whose page the renderer cannot make a texture of leaves the view
// empty and says why, rather than leave cels without a texture (which would
// draw as boxes of the tint colour).
struct UndrawableCase {
  const char* name;
  int width, height;
  bool failTextures;
  const char* reason;
};

class UndrawableView : public ScreenFixture, public testing::WithParamInterface<UndrawableCase> {};

TEST_P(UndrawableView, LeavesTheViewEmptyWithAReason) {
  const UndrawableCase& c = GetParam();
  renderer->failTextures = c.failTextures;
  bool complete = true;
  auto view = ReadViewBytes(WriteView(ViewOfLoops({MakeLoop({PatternCel(3, 2)}),
                                                   MakeLoop({PatternCel(c.width, c.height)})})),
                            &complete);
  EXPECT_FALSE(complete);
  EXPECT_EQ(view->GetLoopCount(), 0);
  EXPECT_TRUE(view->GetPages().empty());
  EXPECT_EQ(renderer->LiveTextureCount(), 0);
  EXPECT_EQ(view->GetReadFailure(), c.reason);
  // Read again, from a file that loads, the reason is gone.
  renderer->failTextures = false;
  auto stream = StreamOf(Standard());
  EXPECT_TRUE(view->Read(stream.get()));
  EXPECT_EQ(view->GetReadFailure(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cels, UndrawableView,
    testing::Values(UndrawableCase{"TooWide", 2049, 4, false,
                                   "a cel of 2049 x 4 pixels is larger than the largest texture the display can "
                                   "make (2048 x 2048)"},
                    UndrawableCase{"TooTall", 5, 3000, false,
                                   "a cel of 5 x 3000 pixels is larger than the largest texture the display can "
                                   "make (2048 x 2048)"},
                    UndrawableCase{"NoTexture", 5, 4, true,
                                   "the display cannot make a texture of 256 x 256 pixels for its cels"}),
    [](const testing::TestParamInfo<UndrawableCase>& info) { return std::string(info.param.name); });

TEST_F(ViewTextures, CelsAsLargeAsTheLargestTextureAreDrawn) {
  auto view = ReadViewBytes(WriteView(ViewOfLoops({MakeLoop({PatternCel(2048, 3)})})));
  EXPECT_EQ(view->GetReadFailure(), "");
  ASSERT_EQ(view->GetLoopCount(), 1);
  EXPECT_NE(view->GetLoop(0)->GetCel(0)->texture, nullptr);
  renderer->maxTextureWidth = 1024;
  auto font = ReadViewBytes<CFont>(WriteView(pzpack::FontFromGlyphs({PatternCel(2048, 3)}, 8)));
  EXPECT_EQ(font->GetReadFailure(),
            "a cel of 2048 x 3 pixels is larger than the largest texture the display can make (1024 x 2048)");
  EXPECT_EQ(font->GetLoopCount(), 0);
}

}  // namespace
