/*
 * Tests shared image-codec pieces: status texts, CopyStream, the CImageFrames container and the
 * codec Load and Save calls. CountingStream records the size of each Read made on a CBuffer, so
 * the CopyStream test can see how the copy splits its reads. CCodecQOI drives Load and Save end to
 * end, including the statuses they leave for an empty stream and a null frame set.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/CBuffer.h"
#include "image/CBitmapBuffer.h"
#include "image/CCodecBMP.h"
#include "image/CCodecJPG.h"
#include "image/CCodecQOI.h"
#include "image/CImageFrames.h"

namespace {

// A stream that counts the reads made of it.
class CountingStream : public CBuffer {
 public:
  // n is recorded before delegating, so reads past the end are counted too.
  uint32_t Read(void* data, uint32_t n) override {
    reads.push_back(n);
    return CBuffer::Read(data, n);
  }
  std::vector<uint32_t> reads;
};

TEST(ImageStatus, CategoryAndDetailTexts) {
  EXPECT_STREQ(ImageStatus_CategoryText(0x70000), "File ends prematurely.");
  EXPECT_STREQ(ImageStatus_CategoryText(0x90000), "No error information available.");
  // A code with low bits set, 0x50003, still yields its category text.
  EXPECT_STREQ(ImageStatus_CategoryText(0x50003), "Invalid file format.");
  EXPECT_STREQ(ImageStatus_CategoryText(0x60000), "Cannot handle file format.");
  CCodecBMP bmp;
  // A codec that has done nothing yet reports the success text.
  EXPECT_STREQ(bmp.GetErrorText(), "The operation completed successfully.");
  CCodecJPG jpg;
  EXPECT_STREQ(jpg.GetErrorText(), "The operation completed successfully.");
}

TEST(CopyStream, CopiesInBlocksOf512) {
  CountingStream source;
  std::vector<uint8_t> bytes(1300);
  // Bytes are i mod 256, so checking the last byte catches a block written out of place.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  source.Write(bytes.data(), 1300);
  source.Seek(0);
  CBuffer target;
  ASSERT_TRUE(CopyStream(&target, &source, 1300));
  // 1300 = 512 + 512 + 276: full blocks, then the remainder.
  EXPECT_EQ(source.reads, (std::vector<uint32_t>{512, 512, 276}));
  ASSERT_EQ(target.GetSize(), 1300u);
  EXPECT_EQ(target.GetData()[1299], bytes[1299]);
  // A null source makes the copy return false.
  EXPECT_FALSE(CopyStream(&target, nullptr, 10));
}

TEST(CopyStream, StopsWhenTheSourceRunsOut) {
  CBuffer source, target;
  source.Write("abc", 3);
  source.Seek(0);
  // A length from a file may be anything: only what the source holds is copied.
  ASSERT_TRUE(CopyStream(&target, &source, 0xFFFFFFF0u));
  // The copy still returns true, holding only the 3 bytes the source had.
  EXPECT_EQ(target.GetSize(), 3u);
}

TEST(CImageFrames, FramesAndOwnership) {
  auto* first = new CBitmapBuffer(3, 2, PF_A8R8G8B8, nullptr);
  // The frame set takes the bitmap, and its width and height come from that frame.
  CImageFrames frames(first);
  EXPECT_EQ(frames.GetWidth(), 3);
  EXPECT_EQ(frames.GetHeight(), 2);
  int32_t a = -1, b = -1;
  // GetFrame returns the bitmap and fills both output ints; the first one is 0 for the frame given
  // to the constructor.
  EXPECT_EQ(frames.GetFrame(0, a, b), first);
  EXPECT_EQ(a, 0);
  // An index past the count throws std::out_of_range, whose text is checked below.
  EXPECT_THROW(frames.GetFrame(1, a, b), std::out_of_range);
  try {
    frames.GetFrame(1, a, b);
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "invalid deque <T> subscript");
  }
  // Removing an index past the end neither throws nor changes the count.
  frames.RemoveFrame(1, true);
  EXPECT_EQ(frames.GetCount(), 1);

  auto* second = new CBitmapBuffer(1, 1, PF_A8R8G8B8, nullptr);
  // The same bitmap goes in twice with different value pairs; the width stays 3, from the first
  // frame.
  frames.AddFrame(second, 4, 5);
  frames.AddFrame(second, 6, 7);
  EXPECT_EQ(frames.GetWidth(), 3);
  frames.RemoveBitmap(second, true);  // both frames go, the bitmap is deleted once
  EXPECT_EQ(frames.GetCount(), 1);
  // PopFrame takes the frame out and hands the bitmap back, so the test deletes it.
  CBitmapInterface* popped = frames.PopFrame(a, b);
  EXPECT_EQ(popped, first);
  EXPECT_EQ(frames.GetCount(), 0);
  delete popped;
}

TEST(CImageCodec, LoadAndSaveGoThroughTheBitmapCalls) {
  CBitmapBuffer* bitmap = new CBitmapBuffer(2, 2, PF_R8G8B8, nullptr);
  bitmap->Row(0)[0] = 0x7F;
  CImageFrames frames(bitmap);
  CCodecQOI codec;
  CBuffer stream;
  ASSERT_TRUE(codec.Save(&frames, &stream));
  stream.Seek(0);
  // Load returns a new frame set that the caller must delete.
  CImageFrames* loaded = codec.Load(&stream);
  ASSERT_NE(loaded, nullptr);
  int32_t a, b;
  EXPECT_EQ(loaded->GetFrame(0, a, b)->Row(0)[0], 0x7F);
  delete loaded;
  CBuffer empty;
  EXPECT_EQ(codec.Load(&empty), nullptr);
  // 0x70000 is the "File ends prematurely." value checked above.
  EXPECT_EQ(codec.GetStatus(), 0x70000u);
  EXPECT_FALSE(codec.Save(nullptr, &stream));
  // The same status that WriteBitmap(nullptr) leaves in CodecQOITest.
  EXPECT_EQ(codec.GetStatus(), 0x20000u);
}

}  // namespace
