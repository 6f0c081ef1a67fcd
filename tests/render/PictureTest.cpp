// Backdrop pictures: pixels, every mask kind, hotspot names, the chunk
// sequence (a second WALK, a missing ENDF, unknown chunks), the failures
// that leave the picture empty, and the run masks themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ViewTestSupport.h"
#include "image/CBitmap.h"
#include "pzpack/PictureWriter.h"
#include "render/CPicture.h"

namespace {

using pzpack::EncodeRuns;
using pzpack::MaskValues;
using pzpack::PictWriter;

// The fixture picture is 6 x 4, so every mask chunk covering it has a total of 24 pixels; several
// tests pass 24 directly for that reason.
constexpr int kWidth = 6, kHeight = 4;

// Pixel (x, y) of the fixture backdrop: red x, green y, blue 9.
std::vector<uint8_t> Rows(int width, int height, int bytesPerPixel) {
  std::vector<uint8_t> rows;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Bytes go out as 9, then y, then x, so pixel (5, 3) reads 9, 3, 5 from its first byte on; a
      // 4-byte pixel adds 0x80 as its fourth byte.
      rows.insert(rows.end(), {9, static_cast<uint8_t>(y), static_cast<uint8_t>(x)});
      if (bytesPerPixel == 4) rows.push_back(0x80);
    }
  return rows;
}

// Mask value at (x, y) = (x + y * seed) % 16.
MaskValues Mask(int seed) {
  MaskValues values;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) values.push_back(static_cast<uint8_t>((x + y * seed) % 16));
  return values;
}

// The writer is returned without End so each test can chain more chunks first; loading it as is
// runs the chunk loop to the stream's end.
PictWriter Fixture(uint32_t filtering = 0) {
  PictWriter writer;
  writer.Header(kWidth, kHeight, filtering, 24, Rows(kWidth, kHeight, 3));
  return writer;
}

std::unique_ptr<CPicture> Load(const std::vector<uint8_t>& bytes, bool* ok = nullptr) {
  auto picture = std::make_unique<CPicture>();
  auto stream = StreamOf(bytes);
  // The picture is returned whether or not the load succeeded, so tests can check its error text,
  // note and emptiness after a failure.
  const bool loaded = picture->Load(stream.get());
  if (ok) *ok = loaded;
  return picture;
}

bool IsEmpty(const CPicture& p) {
  // This is what every refused load must leave behind: no size, no bitmap, none of the four masks
  // and no hotspot names.
  return p.GetWidth() == 0 && p.GetHeight() == 0 && !p.GetBitmap() && !p.GetWalkMask() && !p.GetHotspotMask() &&
         !p.GetControlMask() && !p.GetDepthMask() && p.GetHotspotNames().empty();
}

TEST(Picture, PixelsAndHeader) {
  for (uint32_t bits : {24u, 32u}) {
    PictWriter writer;
    writer.Header(kWidth, kHeight, 1, bits, Rows(kWidth, kHeight, int(bits / 8))).End();
    bool ok = false;
    auto picture = Load(writer.Bytes(), &ok);
    ASSERT_TRUE(ok) << bits;
    EXPECT_EQ(picture->GetWidth(), kWidth);
    EXPECT_EQ(picture->GetHeight(), kHeight);
    const CBitmap* bitmap = picture->GetBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->bitsPerPixel, int(bits));
    // Offset 5 pixels into row 3 is pixel (5, 3), the last one in the picture, so the whole pixel
    // area must have been read for it to match.
    const uint8_t* pixel = bitmap->Row(3) + 5 * (bits / 8);
    EXPECT_EQ(pixel[0], 9);
    EXPECT_EQ(pixel[1], 3);
    EXPECT_EQ(pixel[2], 5);
    if (bits == 32) {
      EXPECT_EQ(pixel[3], 0x80);
    }
  }
}

TEST(Picture, FilteringIsTheHeaderWordAtOffset12) {
  for (uint32_t word : {0u, 1u, 0x100u, 0xFFFFFFFFu}) {
    auto picture = Load(Fixture(word).End().Bytes());
    // The header word is kept as written, while filtering is on for any nonzero word: 0x100 and
    // 0xFFFFFFFF both enable it, just as 1 does.
    EXPECT_EQ(picture->GetHeaderValue(), word);
    EXPECT_EQ(picture->GetFiltering(), word != 0);
  }
}

struct MaskKind {
  const char* tag;
  // A pointer to a const member function of CPicture, called through ->*, lets one test body check
  // whichever mask its chunk tag should fill.
  CRunMask* (CPicture::*get)() const;
};

class PictureMaskKind : public testing::TestWithParam<MaskKind> {};

TEST_P(PictureMaskKind, EachChunkFillsItsOwnMask) {
  const MaskKind kind = GetParam();
  auto picture = Load(Fixture().Mask(kind.tag, kWidth * kHeight, EncodeRuns(Mask(5))).End().Bytes());
  const CRunMask* mask = (picture.get()->*kind.get)();
  ASSERT_NE(mask, nullptr);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) EXPECT_EQ(picture->GetMaskValue(mask, x, y), (x + y * 5) % 16) << x << "," << y;
  // Coordinates past either edge, negative ones and a null mask all read as 0 instead of failing.
  EXPECT_EQ(picture->GetMaskValue(mask, kWidth, 0), 0);
  EXPECT_EQ(picture->GetMaskValue(mask, 0, kHeight), 0);
  EXPECT_EQ(picture->GetMaskValue(mask, -1, 0), 0);
  EXPECT_EQ(picture->GetMaskValue(nullptr, 1, 1), 0);
  // Each !! turns a mask pointer into 0 or 1, so the sum counts the masks present; exactly one
  // means a chunk never fills a second kind.
  const int masks = !!picture->GetWalkMask() + !!picture->GetHotspotMask() + !!picture->GetControlMask() +
                    !!picture->GetDepthMask();
  EXPECT_EQ(masks, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PictureMaskKind,
                         testing::Values(MaskKind{"WALK", &CPicture::GetWalkMask},
                                         MaskKind{"CLCK", &CPicture::GetHotspotMask},
                                         MaskKind{"CTRL", &CPicture::GetControlMask},
                                         MaskKind{"DPTH", &CPicture::GetDepthMask}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST(Picture, HotspotNames) {
  PictWriter writer = Fixture();
  writer.Hotspots({{1, "door"}, {3, "window"}});
  // A second list: an empty name keeps the earlier one, a later name replaces it.
  std::vector<uint8_t> hots;
  hots.reserve(128);  // keeps GCC 12 from a false out-of-bounds warning on the first insert
  // Records are a four-byte tag followed by little-endian 32-bit words, as u32 writes them.
  auto tag = [&](const char* t) { hots.insert(hots.end(), t, t + 4); };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) hots.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // Hotspot 1 gets a NAME of length 0, which must keep the name "door" from the first list.
  tag("HSPT"), u32(1), u32(0);
  tag("NAME"), u32(0);
  tag("HEND"), u32(0);
  // Hotspot 3 gets two names; the later "glass" must replace both "sky" and the earlier "window".
  tag("HSPT"), u32(3), u32(0);
  tag("NAME"), u32(4);
  hots.insert(hots.end(), {'s', 'k', 'y', 0});
  tag("NAME"), u32(5);
  hots.insert(hots.end(), {'g', 'l', 'a', 's', 's'});
  tag("HEND"), u32(0);
  // The list ends with a block of another tag; its 12 bytes are consumed.
  tag("XXXX"), u32(7), u32(0);
  // The WALK chunk after the hand-built list only loads if the list's parsing stopped exactly at
  // the chunk's end.
  writer.Chunk("HOTS", hots).Mask("WALK", kWidth * kHeight, EncodeRuns(Mask(1))).End();

  bool ok = false;
  auto picture = Load(writer.Bytes(), &ok);
  ASSERT_TRUE(ok);
  ASSERT_NE(picture->GetHotspotName(1), nullptr);
  EXPECT_STREQ(picture->GetHotspotName(1), "door");
  EXPECT_STREQ(picture->GetHotspotName(3), "glass");
  // An id that no list named returns null, and the two lists together leave only ids 1 and 3.
  EXPECT_EQ(picture->GetHotspotName(2), nullptr);
  EXPECT_EQ(picture->GetHotspotNames().size(), 2u);
  EXPECT_NE(picture->GetWalkMask(), nullptr);  // read after the list's end block
}

TEST(Picture, ABlockWithAnIdBelowOneEndsTheList) {
  PictWriter writer = Fixture();
  // HSPT with an id of 0 is a block with an id below one, so the list ends there; the CTRL chunk
  // after it is still read.
  std::vector<uint8_t> hots = {'H', 'S', 'P', 'T', 0, 0, 0, 0, 0, 0, 0, 0};
  writer.Chunk("HOTS", hots).Mask("CTRL", kWidth * kHeight, EncodeRuns(Mask(2))).End();
  bool ok = false;
  auto picture = Load(writer.Bytes(), &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(picture->GetHotspotNames().empty());
  EXPECT_NE(picture->GetControlMask(), nullptr);
}

TEST(Picture, ASecondWalkChunkEndsTheLoad) {
  const MaskValues first = Mask(1), second = Mask(2);
  auto picture = Load(Fixture()
                          .Mask("WALK", kWidth * kHeight, EncodeRuns(first))
                          .Mask("WALK", kWidth * kHeight, EncodeRuns(second))
                          .Mask("DPTH", kWidth * kHeight, EncodeRuns(first))
                          .End()
                          .Bytes());
  ASSERT_NE(picture->GetWalkMask(), nullptr);
  // The second chunk would have given 1 + 1 * 2 = 3 at (1, 1), so the mask was not overwritten.
  EXPECT_EQ(picture->GetMaskValue(picture->GetWalkMask(), 1, 1), 2);  // the first chunk's (1 + 1 * 1)
  // The DPTH chunk after the second WALK is never reached, yet the header's width stays.
  EXPECT_EQ(picture->GetDepthMask(), nullptr);
  EXPECT_EQ(picture->GetWidth(), kWidth);
}

TEST(Picture, WithoutEndfTheStreamsEndEndsTheLoad) {
  bool ok = false;
  auto picture = Load(Fixture().Mask("CLCK", kWidth * kHeight, EncodeRuns(Mask(3))).Bytes(), &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(picture->GetHotspotMask(), nullptr);
  // A mask chunk cut short is dropped; what came before stays.
  std::vector<uint8_t> cut =
      Fixture().Mask("CLCK", kWidth * kHeight, EncodeRuns(Mask(3))).Mask("DPTH", 24, EncodeRuns(Mask(4))).Bytes();
  // Dropping 2 bytes cuts into the DPTH chunk's run data, so only that chunk is lost and the load
  // still succeeds.
  cut.resize(cut.size() - 2);
  picture = Load(cut, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(picture->GetHotspotMask(), nullptr);
  EXPECT_EQ(picture->GetDepthMask(), nullptr);
}

TEST(Picture, UnknownChunksAreSkipped) {
  auto picture = Load(Fixture()
                          .Chunk("XTRA", {1, 2, 3, 4, 5})
                          .Mask("WALK", kWidth * kHeight, EncodeRuns(Mask(1)))
                          .Chunk("ZZZZ", std::vector<uint8_t>(100, 0xEE))
                          .End()
                          .Bytes());
  EXPECT_NE(picture->GetWalkMask(), nullptr);
  // A chunk longer than the stream ends it.
  std::vector<uint8_t> bytes = Fixture().Bytes();
  // The length bytes FF FF FF 7F read little-endian as 0x7FFFFFFF, but only 2 bytes follow; the
  // load ends there and still succeeds, keeping the header.
  bytes.insert(bytes.end(), {'X', 'T', 'R', 'A', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2});
  bool ok = false;
  picture = Load(bytes, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(picture->GetWidth(), kWidth);
}

TEST(Picture, AnUnknownHotspotAttributeFailsTheLoadCleanly) {
  // Hotspot 1 has a valid NAME "ok", then a COLR attribute, which the loader does not know.
  std::vector<uint8_t> hots = {'H', 'S', 'P', 'T', 1, 0, 0, 0, 0, 0, 0, 0,
                               'N', 'A', 'M', 'E', 2, 0, 0, 0, 'o', 'k',
                               'C', 'O', 'L', 'R', 4, 0, 0, 0, 1, 2, 3, 4};
  bool ok = true;
  std::unique_ptr<CPicture> picture;
  EXPECT_NO_THROW(picture = Load(Fixture().Mask("WALK", 24, EncodeRuns(Mask(1))).Chunk("HOTS", hots).End().Bytes(), &ok));
  EXPECT_FALSE(ok);
  EXPECT_STREQ(picture->GetLoadError(), "Unknown hotspot attribute");
  // The WALK mask read before the HOTS chunk is discarded as well, so a failed load keeps nothing.
  EXPECT_TRUE(IsEmpty(*picture));
  // The same picture loads again from a good file.
  auto stream = StreamOf(Fixture().End().Bytes());
  EXPECT_TRUE(picture->Load(stream.get()));
  // A new load clears the earlier error text to "".
  EXPECT_STREQ(picture->GetLoadError(), "");
  EXPECT_EQ(picture->GetWidth(), kWidth);
}

struct RefusedCase {
  const char* name;
  std::vector<uint8_t> (*bytes)();
  const char* error;
};

std::vector<uint8_t> Header(int32_t width, int32_t height, uint32_t bits, int64_t rowBytes) {
  PictWriter writer;
  // rowBytes is the number of pixel bytes written after the header, each of value 1; 0 writes
  // none.
  writer.Header(width, height, 0, bits, std::vector<uint8_t>(size_t(rowBytes), 1));
  writer.End();
  return writer.Bytes();
}

const RefusedCase kRefused[] = {
    {"NotAPicture", [] { auto b = Fixture().End().Bytes(); b[0] = 'X'; return b; }, "Not a PICT file"},
    {"ShortHeader", [] { return std::vector<uint8_t>{'P', 'I', 'C', 'T', 1, 0}; }, "Not a PICT file"},
    {"NoImageHeader", [] { auto b = Fixture().End().Bytes(); b[36] = 'X'; return b; }, "Missing IMGE image header"},
    {"ImageHeaderLastFieldSet",
     [] {
       PictWriter w;
       // The extra argument 1 sets the image header's last field, which the loader refuses just as
       // it refuses a missing header.
       w.Header(kWidth, kHeight, 0, 24, Rows(kWidth, kHeight, 3), 1).End();
       return w.Bytes();
     },
     "Missing IMGE image header"},
    {"ZeroWidth", [] { return Header(0, 4, 24, 0); }, "Unsupported picture size"},
    {"NegativeHeight", [] { return Header(4, -4, 24, 0); }, "Unsupported picture size"},
    {"TooWide", [] { return Header(40000, 1, 24, 120000); }, "Unsupported picture size"},
    {"Depth12", [] { return Header(4, 4, 12, 32); }, "Unsupported picture depth (8, 16, 24 or 32 bits per pixel)"},
    {"Depth0", [] { return Header(4, 4, 0, 0); }, "Unsupported picture depth (8, 16, 24 or 32 bits per pixel)"},
    {"BeyondTheBitmapMemoryLimit", [] { return Header(16384, 16384, 32, 0); }, "Unsupported picture size"},
};

class RefusedPicture : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPicture, LeavesThePictureEmpty) {
  bool ok = true;
  auto picture = Load(GetParam().bytes(), &ok);
  EXPECT_FALSE(ok);
  EXPECT_STREQ(picture->GetLoadError(), GetParam().error);
  EXPECT_TRUE(IsEmpty(*picture));
  // GetWalkMask is null after a refusal; GetMaskValue must still return 0 for it.
  EXPECT_EQ(picture->GetMaskValue(picture->GetWalkMask(), 0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedPicture, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Picture, MissingPixelRowsStayBlack) {
  struct Case {
    const char* name;
    int64_t pixelBytes;
    const char* note;
  };
  // 100 x 100 at 32 bits: 400 bytes a row; the file ends after the bytes it has.
  const Case cases[] = {
      {"a few rows short", 400 * 97 + 10, "the pixel data end in row 98 of 100; the rest stays black"},
      {"no rows at all", 0, "the pixel data end in row 1 of 100; the rest stays black"},
      {"every row", 400 * 100, ""},
  };
  for (const Case& c : cases) {
    // The picture is declared as 100 x 100 at 32 bits with no pixel bytes; the loop then supplies
    // however many bytes each case wants.
    std::vector<uint8_t> bytes = Header(100, 100, 32, 0);
    bytes.resize(bytes.size() - 8);  // without the end chunk
    // The appended bytes are all 1, so any byte still 0 after loading was never read from the
    // file.
    bytes.resize(bytes.size() + size_t(c.pixelBytes), 1);
    bool ok = false;
    auto picture = Load(bytes, &ok);
    ASSERT_TRUE(ok) << c.name << ": " << picture->GetLoadError();
    EXPECT_EQ(picture->GetLoadNote(), c.note) << c.name;
    ASSERT_EQ(picture->GetWidth(), 100) << c.name;
    ASSERT_EQ(picture->GetHeight(), 100) << c.name;
    const CBitmap* bitmap = picture->GetBitmap();
    for (int y = 0; y < 100; ++y) {
      const uint8_t* row = bitmap->Row(y);
      const int64_t rowStart = int64_t{y} * 400;
      // For 400 * 97 + 10 bytes, row 97 starts at 38800, below 38810, so its first byte is 1; its
      // last byte needs 39200 bytes and stays 0, and rows 98 and 99 stay all 0.
      EXPECT_EQ(row[0], rowStart < c.pixelBytes ? 1 : 0) << c.name << " row " << y;
      EXPECT_EQ(row[399], rowStart + 400 <= c.pixelBytes ? 1 : 0) << c.name << " row " << y;
    }
  }
}

TEST(Picture, LongHotspotNamesAreCut) {
  const std::string longName = std::string(CPicture::kMaxHotspotNameLength, 'n') + "-and-more";
  bool ok = false;
  auto picture = Load(Fixture().Hotspots({{1, longName}, {2, "door"}}).Mask("WALK", 24, EncodeRuns(Mask(1))).End().Bytes(), &ok);
  ASSERT_TRUE(ok) << picture->GetLoadError();
  // A name longer than kMaxHotspotNameLength is truncated to exactly that many bytes; the note
  // names the hotspot and a length of 1024.
  EXPECT_EQ(std::string(picture->GetHotspotName(1)), longName.substr(0, CPicture::kMaxHotspotNameLength));
  // The cut name does not shift the parse: the next hotspot name and the WALK chunk after the list
  // both load.
  EXPECT_STREQ(picture->GetHotspotName(2), "door");
  EXPECT_NE(picture->GetWalkMask(), nullptr);
  EXPECT_EQ(picture->GetLoadNote(), "the name of hotspot 1 is cut at 1024 bytes");
  // A name of exactly the longest length is whole.
  picture = Load(Fixture().Hotspots({{1, longName.substr(0, 1024)}}).End().Bytes(), &ok);
  // Exactly 1024 bytes are kept whole and produce no note.
  EXPECT_EQ(std::string(picture->GetHotspotName(1)).size(), 1024u);
  EXPECT_EQ(picture->GetLoadNote(), "");
}

TEST(Picture, NoStreamIsRefused) {
  CPicture picture;
  EXPECT_FALSE(picture.Load(nullptr));
}

TEST(Picture, MaskTotalsAreCappedAtThePicturesPixels) {
  // A total beyond width x height would have a mask expanded past the
  // buffers that hold one byte per pixel.
  std::vector<uint32_t> runs = {CRunMask::MakeRun(3, 1000)};
  // MakeRun(3, 1000) is one run of value 3; the WALK total of 1000 is capped at 24, and the DPTH
  // total of -5 becomes 0.
  auto picture = Load(Fixture().Mask("WALK", 1000, runs).Mask("DPTH", -5, runs).End().Bytes());
  ASSERT_NE(picture->GetWalkMask(), nullptr);
  EXPECT_EQ(picture->GetWalkMask()->GetTotal(), kWidth * kHeight);
  EXPECT_EQ(picture->GetDepthMask()->GetTotal(), 0);
  std::vector<uint8_t> buffer(kWidth * kHeight + 4, 0xEE);
  picture->GetWalkMask()->Expand(buffer.data());
  for (int i = 0; i < kWidth * kHeight; ++i) EXPECT_EQ(buffer[size_t(i)], 3);
  // The four guard bytes past the 24 pixels keep 0xEE, so Expand wrote no further than the capped
  // total.
  for (int i = kWidth * kHeight; i < kWidth * kHeight + 4; ++i) EXPECT_EQ(buffer[size_t(i)], 0xEE);
  // A mask whose total is 0 writes nothing and returns 0 even for a value its run holds.
  EXPECT_EQ(picture->GetDepthMask()->ExpandValue(buffer.data(), 3), 0);
}

TEST(Picture, AMaskWithANegativeCountEndsTheLoad) {
  // The total is 24 and the count word is 0xFFFFFFFF, which is -1 as a signed 32-bit value.
  std::vector<uint8_t> bad = {24, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  auto picture = Load(Fixture().Chunk("CTRL", bad).Mask("WALK", 24, EncodeRuns(Mask(1))).End().Bytes());
  EXPECT_EQ(picture->GetControlMask(), nullptr);
  // The negative count ends the load: neither CTRL nor the WALK chunk after it is kept, but the
  // header's width stays.
  EXPECT_EQ(picture->GetWalkMask(), nullptr);
  EXPECT_EQ(picture->GetWidth(), kWidth);
}

TEST(Picture, AWholePictureFromTheWriter) {
  pzpack::PictureSource source;
  source.width = kWidth;
  source.height = kHeight;
  source.pixels.assign(kWidth * kHeight, 0xFF204060u);
  source.walk = pzpack::MaskFromGrid("11..\n11..\n", kWidth, kHeight);
  source.depth = pzpack::MaskFromGrid("0\n5\n", kWidth, kHeight);
  // Mask(0) gives the hotspot value x % 16, so (2, 3) holds 2, the id named "tree".
  source.hotspots = Mask(0);
  source.hotspotNames = {{2, "tree"}};
  source.linearFiltering = true;
  bool ok = false;
  auto picture = Load(pzpack::WritePicture(source), &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(picture->GetFiltering());
  EXPECT_EQ(picture->GetMaskValue(picture->GetWalkMask(), 2, 0), 1);
  EXPECT_EQ(picture->GetMaskValue(picture->GetWalkMask(), 3, 3), 0);
  EXPECT_EQ(picture->GetMaskValue(picture->GetDepthMask(), 0, 1), 0);
  EXPECT_EQ(picture->GetMaskValue(picture->GetDepthMask(), 0, 2), 5);
  EXPECT_EQ(picture->GetMaskValue(picture->GetHotspotMask(), 2, 3), 2);
  EXPECT_STREQ(picture->GetHotspotName(2), "tree");
  EXPECT_EQ(picture->GetControlMask(), nullptr);
  // The third byte of pixel 0 is 0x20, the top colour byte of 0xFF204060, which matches the byte
  // order Rows writes.
  EXPECT_EQ(picture->GetBitmap()->Row(0)[2], 0x20);
}

TEST(RunMask, ValuesByOffset) {
  CRunMask mask;
  auto stream = StreamOf([] {
    std::vector<uint8_t> b;
    // The stream holds a total of 10, a count of 3, then runs of value 4 over 3 pixels, value 0
    // over 0 pixels and value 9 over 2 pixels.
    for (uint32_t v : {10u, 3u, CRunMask::MakeRun(4, 3), CRunMask::MakeRun(0, 0), CRunMask::MakeRun(9, 2)})
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return b;
  }());
  ASSERT_TRUE(mask.Read(stream.get()));
  EXPECT_EQ(mask.GetTotal(), 10);
  EXPECT_EQ(mask.GetCount(), 3);
  // The run of length 0 adds no offsets, so 9 starts at offset 3; offsets 5-9 lie past the runs
  // but within the total and read 0.
  const uint8_t expected[] = {4, 4, 4, 9, 9, 0, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(mask.ValueAt(i), expected[i]) << i;
  EXPECT_EQ(mask.ValueAt(10), 0);
  EXPECT_EQ(mask.ValueAt(-1), 0);

  // The runs end before the total: Expand zero-fills the rest, ExpandValue
  // leaves what it does not write.
  std::vector<uint8_t> buffer(12, 0xEE);
  mask.Expand(buffer.data());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(buffer[size_t(i)], expected[i]);
  // Expand writes exactly the total of 10 bytes and leaves byte 10 alone.
  EXPECT_EQ(buffer[10], 0xEE);
  std::vector<uint8_t> band(12, 0xEE);
  // ExpandValue writes only the offsets that hold 9 and returns how many it wrote: 2, at offsets 3
  // and 4.
  EXPECT_EQ(mask.ExpandValue(band.data(), 9), 2);
  EXPECT_EQ(band[3], 9);
  EXPECT_EQ(band[4], 9);
  EXPECT_EQ(band[2], 0xEE);
  EXPECT_EQ(mask.ExpandValue(band.data(), 7), 0);
}

TEST(RunMask, RunsBeyondTheTotalAreCut) {
  CRunMask mask;
  auto stream = StreamOf({4, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 5});
  ASSERT_TRUE(mask.Read(stream.get()));
  std::vector<uint8_t> buffer(6, 0xEE);
  // The single run is longer than the total of 4, so value 5 lands on offsets 0-3 only and the
  // return is 4.
  EXPECT_EQ(mask.ExpandValue(buffer.data(), 5), 4);
  EXPECT_EQ(buffer[3], 5);
  EXPECT_EQ(buffer[4], 0xEE);
  EXPECT_EQ(mask.ValueAt(4), 0);
}

TEST(RunMask, RunsTheStreamDoesNotHoldAreRefused) {
  CRunMask mask;
  auto stream = StreamOf({4, 0, 0, 0, 3, 0, 0, 0, 10, 0, 0, 5});
  // The count says 3 runs but the stream holds one, so Read fails and leaves both count and total
  // at 0.
  EXPECT_FALSE(mask.Read(stream.get()));
  EXPECT_EQ(mask.GetCount(), 0);
  EXPECT_EQ(mask.GetTotal(), 0);
}

}  // namespace
