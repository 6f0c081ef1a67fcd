// Memory, file, shared-file and segment streams: modes, clamps, the peek
// rules, and a shared file written over in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/CBuffer.h"
#include "data/CFile.h"
#include "data/CSegment.h"
#include "data/CSharedFile.h"
#include "tests/data/DataTestSupport.h"

namespace {

std::string ReadAll(CDataBin& s) {
  std::string out(s.GetSize(), '\0');
  s.Seek(0);
  out.resize(s.Read(out.data(), static_cast<uint32_t>(out.size())));
  return out;
}

CBuffer* BufferWith(const std::string& bytes) {
  auto* b = new CBuffer;
  b->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  b->Seek(0);
  return b;
}

class TempFile {
 public:
  explicit TempFile(const std::string& contents) {
    path_ = (std::filesystem::temp_directory_path() /
             ("pze_stream_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++)))
                .string();
    std::ofstream(path_, std::ios::binary) << contents;
  }
  ~TempFile() { std::filesystem::remove(path_); }
  const char* path() const { return path_.c_str(); }

 private:
  static inline int counter_ = 0;
  std::string path_;
};

}  // namespace

TEST(CBuffer, GrowsOverwritesAndClampsSeek) {
  CBuffer b;
  EXPECT_EQ(b.Write("hello", 5), 5u);  // the first write grows an empty buffer
  b.Seek(3);
  EXPECT_EQ(b.Write("PXYZ", 4), 4u);  // overwrites two bytes, grows by what passes the end
  EXPECT_EQ(b.GetSize(), 7u);
  EXPECT_EQ(ReadAll(b), "helPXYZ");
  b.Seek(100);
  EXPECT_EQ(b.Tell(), 7u);
  EXPECT_EQ(b.Write("", 0), 0u);
  char c;
  EXPECT_EQ(b.Read(&c, 0), 0u);
}

TEST(CBuffer, ReadStopsAtTheEndAndPeekDoesNotMove) {
  std::unique_ptr<CBuffer> b(BufferWith("abc"));
  char out[8] = {};
  b->Seek(1);
  EXPECT_EQ(b->PeekByte(), 'b');
  EXPECT_EQ(b->Tell(), 1u);
  EXPECT_EQ(b->Read(out, 8), 2u);
  EXPECT_EQ(std::string(out), "bc");
  EXPECT_EQ(b->PeekByte(), 0);
  EXPECT_EQ(b->Tell(), 3u);
}

TEST(CBuffer, ReserveKeepsSizeAndBytes) {
  std::unique_ptr<CBuffer> b(BufferWith("xyz"));
  b->Seek(3);
  b->Reserve(1 << 20);
  EXPECT_EQ(b->GetSize(), 3u);
  EXPECT_EQ(ReadAll(*b), "xyz");
}

TEST(ParseFileMode, ModeTextToBits) {
  struct Case { const char* mode; uint32_t bits; };
  const Case cases[] = {
      {nullptr, 0}, {"rb", 1}, {"wb", 2}, {"r+b", 3}, {"w+", 3}, {"ab", 0}, {"a+", 3}, {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFileMode(c.mode), c.bits) << (c.mode ? c.mode : "(null)");
  }
}

TEST(CFile, UnopenedFileIsEmptyAndInert) {
  for (const char* path : {static_cast<const char*>(nullptr), ""}) {
    CFile f(path, "rb");
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.GetSize(), 0u);
    char c;
    EXPECT_EQ(f.Read(&c, 1), 0u);
    EXPECT_EQ(f.Write("x", 1), 0u);
    EXPECT_EQ(f.PeekByte(), 0);
    EXPECT_EQ(f.Tell(), 0u);
  }
}

TEST(CFile, AFifoADeviceOrADirectoryIsNoFile) {
  // Each would be an open stream of size 0 at best; a FIFO would hold the
  // constructor until someone writes to it (the alarm ends a regression).
  const std::string dir = std::filesystem::temp_directory_path() / ("pze_fifo_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "/GAME.DAT";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  alarm(20);
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir}) {
    for (const char* mode : {"rb", "wb"}) {
      CFile f(path.c_str(), mode);
      EXPECT_FALSE(f.IsOpen()) << path << " " << mode;
    }
  }
  alarm(0);
  std::filesystem::remove_all(dir);
}

TEST(CFile, ModesAllowOnlyTheirDirection) {
  TempFile tmp("0123456789");
  {
    CFile r(tmp.path(), "rb");
    ASSERT_TRUE(r.IsOpen());
    EXPECT_TRUE(r.CanRead());
    EXPECT_FALSE(r.CanWrite());
    EXPECT_EQ(r.Write("x", 1), 0u);
    EXPECT_EQ(r.GetSize(), 10u);
    r.Seek(4);
    EXPECT_EQ(r.PeekByte(), '4');
    EXPECT_EQ(r.Tell(), 4u);  // GetSize and PeekByte leave the position alone
    EXPECT_EQ(r.GetSize(), 10u);
    EXPECT_EQ(r.Tell(), 4u);
    r.Seek(10);
    EXPECT_EQ(r.PeekByte(), 0);
    EXPECT_EQ(r.Tell(), 10u);
  }
  {
    CFile rw(tmp.path(), "r+b");
    EXPECT_TRUE(rw.CanRead());
    EXPECT_TRUE(rw.CanWrite());
    rw.Seek(2);
    EXPECT_EQ(rw.Write("AB", 2), 2u);
  }
  {
    CFile w(tmp.path(), "wb");
    EXPECT_FALSE(w.CanRead());
    EXPECT_TRUE(w.CanWrite());
    char c;
    EXPECT_EQ(w.Read(&c, 1), 0u);
    EXPECT_EQ(w.Write("new", 3), 3u);
  }
  CFile r(tmp.path(), "rb");
  EXPECT_EQ(ReadAll(r), "new");
}

TEST(CSegment, WindowIsCutToTheInnerStream) {
  struct Case { uint32_t base, length, wantLength; const char* wantBytes; };
  const Case cases[] = {
      {2, 3, 3, "234"},
      {8, 5, 2, "89"},  // runs past the inner end: cut to what remains
      {20, 4, 0, ""},   // base past the end: base = size, length 0
      {0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    CSegment s(BufferWith("0123456789"), c.base, c.length);
    EXPECT_EQ(s.GetSize(), c.wantLength) << c.base << "+" << c.length;
    EXPECT_EQ(ReadAll(s), c.wantBytes) << c.base << "+" << c.length;
  }
}

TEST(CSegment, SeekReadAndPeekStayInsideTheWindow) {
  CSegment s(BufferWith("0123456789"), 3, 4);
  EXPECT_TRUE(s.IsOpen());
  EXPECT_TRUE(s.CanRead());
  EXPECT_FALSE(s.CanWrite());
  EXPECT_EQ(s.Write("x", 1), 0u);
  s.Seek(99);
  EXPECT_EQ(s.Tell(), 4u);
  EXPECT_EQ(s.PeekByte(), 0);
  EXPECT_EQ(s.Tell(), 4u);
  s.Seek(1);
  EXPECT_EQ(s.PeekByte(), '4');
  EXPECT_EQ(s.Tell(), 1u);
  char out[10] = {};
  EXPECT_EQ(s.Read(out, 10), 3u);
  EXPECT_STREQ(out, "456");
  s.Skip(0);
  EXPECT_EQ(s.Tell(), 4u);
}

TEST(CSegment, WithoutInnerStreamIsClosedAndEmpty) {
  CSegment s(nullptr, 5, 5);
  EXPECT_FALSE(s.IsOpen());
  EXPECT_FALSE(s.CanRead());
  EXPECT_EQ(s.GetSize(), 0u);
  EXPECT_EQ(s.Tell(), 0u);
  char c;
  EXPECT_EQ(s.Read(&c, 1), 0u);
}

// Streams over one shared file read each from its own position, whether the
// bytes lie in the file's buffer of one earlier read, straddle it, or are
// read past it, in pieces of any size and in any order; the size is the
// file's as it is now.
TEST(CSharedFile, StreamsReadTheFileAtTheirOwnPositions) {
  std::string contents(20000, '\0');
  for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
  TempFile file(contents);
  std::shared_ptr<CSharedFile> shared = CSharedFile::Open(file.path());
  ASSERT_NE(shared, nullptr);
  CSharedFileStream a(shared), b(shared);
  struct Step {
    CSharedFileStream* stream;
    uint32_t position, count;
  };
  const Step steps[] = {
      {&a, 0, 10},       {&b, 5000, 7},    {&a, 10, 4086},  // a's buffer, b's, a's again up to its end
      {&a, 4090, 20},    {&b, 5007, 9000},                    // straddling a buffer; larger than one
      {&a, 100, 3},      {&b, 3, 3},       {&a, 4095, 1},     // backwards
      {&b, 19990, 100},  {&a, 20000, 5},   {&b, 25000, 5},    // the end, and past it
      {&a, 16383, 4097}, {&b, 4096, 4096},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.position << "+" << s.count);
    std::string got(s.count, '\0');
    s.stream->Seek(s.position);
    got.resize(s.stream->Read(got.data(), s.count));
    EXPECT_EQ(got, contents.substr(std::min<size_t>(s.position, contents.size()), s.count));
    EXPECT_EQ(s.stream->Tell(), s.position + got.size());
  }
  EXPECT_EQ(a.GetSize(), 20000u);
  std::filesystem::resize_file(file.path(), 5000);
  EXPECT_EQ(a.GetSize(), 5000u);
  EXPECT_EQ(CSharedFile::Open("/nonexistent/pze/file"), nullptr);
  CSharedFileStream none(nullptr);
  EXPECT_FALSE(none.IsOpen());
  EXPECT_EQ(none.GetSize(), 0u);
}

// A file written over in place (cut and written again, the same inode, as
// cp does) after a stream read its start into the shared buffer, with new
// bytes of the same size, more or fewer (ending inside what the buffer
// held). A stream that measures the file after the change, as a member's
// open does, reads the new bytes where the buffer held the old ones. A
// stream that reads on without a measure, past the buffer's end, reads new
// bytes only: never the old ones up to the buffer's end joined to new ones
// after it, whether the read is smaller than the buffer or larger.
TEST(CSharedFile, AFileWrittenOverInPlaceIsReadAsItIsNow) {
  const auto version = [](size_t size, int seed) {
    std::string bytes(size, '\0');
    // Each byte differs from the other version's at the same position.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251 + seed * 101) & 0xFF);
    return bytes;
  };
  const auto inode = [](const char* path) {
    struct stat status {};
    stat(path, &status);
    return status.st_ino;
  };
  const std::string old = version(20000, 1);
  std::string now;
  // Runs of the version each byte read at position comes from, such as
  // "old 96, new 104".
  const auto origins = [&old, &now](const std::string& got, size_t position) {
    std::string runs, last;
    size_t count = 0;
    for (size_t i = 0; i <= got.size(); ++i) {
      const size_t at = position + i;
      const std::string kind = i == got.size()                        ? ""
                               : at < now.size() && got[i] == now[at] ? "new"
                               : at < old.size() && got[i] == old[at] ? "old"
                                                                      : "neither";
      if (kind != last && count) {
        runs += (runs.empty() ? "" : ", ") + last + " " + std::to_string(count);
        count = 0;
      }
      last = kind;
      ++count;
    }
    return runs;
  };
  struct Read {
    bool measured;  // by a stream opened after the change
    uint32_t position, count;
  };
  for (const size_t size : {20000u, 30000u, 3000u}) {
    now = version(size, 2);
    for (const Read& r : {Read{true, 100, 200}, Read{true, 2950, 100}, Read{false, 4000, 200},
                          Read{false, 50, 8000}}) {
      SCOPED_TRACE(testing::Message() << "20000 bytes written over with " << size << ", "
                                      << (r.measured ? "measured" : "not measured") << " after the change, "
                                      << r.position << "+" << r.count);
      TempFile file(old);
      datatest::MakeAnHourOld(file.path());
      std::shared_ptr<CSharedFile> shared = CSharedFile::Open(file.path());
      ASSERT_NE(shared, nullptr);
      CSharedFileStream before(shared);
      ASSERT_EQ(before.GetSize(), 20000u);
      char start[10];
      ASSERT_EQ(before.Read(start, 10), 10u);  // the buffer holds the first 4096 bytes
      const ino_t inodeBefore = inode(file.path());
      std::ofstream(file.path(), std::ios::binary) << now;
      ASSERT_EQ(inode(file.path()), inodeBefore);

      CSharedFileStream after(shared);
      CSharedFileStream& reader = r.measured ? after : before;
      if (r.measured) {
        EXPECT_EQ(after.GetSize(), size);
      }
      std::string got(r.count, '\0');
      reader.Seek(r.position);
      got.resize(reader.Read(got.data(), r.count));
      const size_t left = size > r.position ? std::min<size_t>(size - r.position, r.count) : 0;
      EXPECT_EQ(origins(got, r.position), left ? "new " + std::to_string(left) : "");
    }
  }
}
