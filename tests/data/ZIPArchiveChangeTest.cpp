// The packed archive written over while it is read: another archive of
// another layout copied over it in place (members longer, shorter, one added
// before them, one taken out) by several archivers, an archive that no
// longer reads, a stream opened before a change, and a writer that rewrites
// the file in pieces while members are read. A member gives the bytes of one
// version of the archive, whole, or nothing and a line on stderr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <win32/pze_testhooks.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/CZIPFile.h"
#include "pzpack/ArchiveWriter.h"
#include "tests/data/DataTestSupport.h"

using namespace datatest;

namespace {

// A member's text: lines that name the member and the version, so that bytes
// of one version read in place of another's show.
Bytes VersionText(const std::string& member, const std::string& version, size_t size) {
  std::string text;
  for (int line = 1; text.size() < size; ++line) {
    text += member + " of version " + version + ", line " + std::to_string(line) + "\n";
  }
  text.resize(size);
  return ToBytes(text);
}

// The members of one version, in archive order, with their sizes.
using Layout = std::vector<std::pair<std::string, size_t>>;

std::map<std::string, Bytes> Texts(const Layout& layout, const std::string& version) {
  std::map<std::string, Bytes> texts;
  for (const auto& [name, size] : layout) texts[name] = VersionText(name, version, size);
  return texts;
}

// Which version's member the bytes are, whole: its name, "nothing" for
// none, or "neither" with the size.
using Versions = std::map<std::string, const std::map<std::string, Bytes>*>;
std::string Which(const Bytes& got, const std::string& member, const Versions& versions) {
  if (got == ToBytes("<null>")) return "nothing";
  for (const auto& [version, texts] : versions) {
    if (texts->count(member) && texts->at(member) == got) return version;
  }
  return "neither (" + std::to_string(got.size()) + " bytes)";
}

// How an archiver makes an archive of files in the current directory.
struct Archiver {
  const char* what;
  std::string tool;     // the program it needs ("" for pzpack's writer)
  std::string command;  // with {out}, {files} and {tool}
  uint16_t method = 0;  // pzpack's: 0 stored, 8 Deflate
  bool encrypted = false;
};

const char* const kPassword = "change secret";

// The archive of those texts in that order, as the archiver makes it.
Bytes MakeArchive(const Archiver& archiver, const Layout& layout, const std::map<std::string, Bytes>& texts) {
  if (archiver.tool.empty()) {
    pzpack::ArchiveWriter w(pzpack::kTxmbSignature);
    w.SetPassword(kPassword);
    pzpack::ArchiveMemberOptions options;
    options.method = archiver.method;
    options.encrypt = archiver.encrypted;
    for (const auto& [name, size] : layout) w.Add(name, texts.at(name), options);
    return w.Finish();
  }
  std::filesystem::remove_all("files");
  std::string names;
  for (const auto& [name, size] : layout) {
    WriteFile("files/" + name, texts.at(name));
    names += " " + name;
  }
  std::string command = archiver.command;
  const auto put = [&command](const std::string& key, const std::string& value) {
    command.replace(command.find(key), key.size(), value);
  };
  put("{tool}", archiver.tool);
  put("{files}", names);
  put("{out}", "../out.zip");
  std::filesystem::remove("out.zip");
  // The same times in every version, as a build of the game's data would
  // give them, so that the archives differ in the texts alone.
  EXPECT_EQ(std::system(("cd files && touch -d 2026-01-01 ./* && " + command).c_str()), 0) << command;
  return ReadFile("out.zip");
}

ino_t Inode(const char* path) {
  struct stat status {};
  stat(path, &status);
  return status.st_ino;
}

const Archiver kPzpackStored = {"pzpack, stored", "", "", 0};
const Archiver kPzpackEncrypted = {"pzpack, deflated and encrypted", "", "", 8, true};

std::vector<Archiver> Archivers() {
  return {kPzpackStored,
          {"pzpack, deflated", "", "", 8},
          kPzpackEncrypted,
          {"Info-ZIP, stored", "zip", "{tool} -q -X -0 {out}{files}"},
          {"Info-ZIP, deflated", "zip", "{tool} -q -X -9 {out}{files}"},
          {"Info-ZIP, deflated and encrypted", "zip",
           std::string("{tool} -q -X -9 -P '") + kPassword + "' {out}{files}", 0, true},
          {"7-Zip, stored", SevenZip(), "{tool} a -bd -bso0 -tzip -mx=0 {out}{files}"},
          {"7-Zip, deflated", SevenZip(), "{tool} a -bd -bso0 -tzip -mm=Deflate {out}{files}"}};
}

class ZIPArchiveChange : public testing::Test {
 protected:
  CZIPFile& Open(const Bytes& archive, bool encrypted) {
    WriteFile("GAME.DAT", archive);
    // A game's archive is old when it is written over: the change cannot
    // fall within the tick of the file system's clock of its last one.
    MakeAnHourOld("GAME.DAT");
    zip_ = std::make_unique<CZIPFile>("GAME.DAT");
    zip_->SetSignature(pzpack::kTxmbSignature);
    if (encrypted) zip_->SetPassword(kPassword);
    return *zip_;
  }

  // The member's bytes, or "<null>".
  static Bytes Read(CZIPFile& zip, const std::string& name) {
    std::unique_ptr<CDataBin> s(zip.Open(name));
    return s ? ReadRest(*s) : ToBytes("<null>");
  }

  ScratchDir dir_;
  std::unique_ptr<CZIPFile> zip_;
};

// Another archive copied over the archive in place after members were read
// (cp writes the same file again): every member then reads as the new
// archive has it, at its new place and size, and one the new archive lacks
// is not there. grown.txt is first, where it lies in both: a reader that
// kept its old size would read the new data cut there.
TEST_F(ZIPArchiveChange, AnArchiveOfAnotherLayoutCopiedOverItIsReadAsItIsNow) {
  const Layout one = {{"grown.txt", 20000}, {"m1.txt", 3000}, {"m2.txt", 1500}, {"tail.txt", 4000}};
  struct Change {
    const char* what;
    Layout two;
  };
  const Change changes[] = {
      {"each member 1,000 bytes longer", {{"grown.txt", 21000}, {"m1.txt", 4000}, {"m2.txt", 2500}, {"tail.txt", 5000}}},
      {"each member 1,000 bytes shorter", {{"grown.txt", 19000}, {"m1.txt", 2000}, {"m2.txt", 500}, {"tail.txt", 3000}}},
      {"a member added before them",
       {{"a_first.txt", 2500}, {"grown.txt", 20000}, {"m1.txt", 3000}, {"m2.txt", 1500}, {"tail.txt", 4000}}},
      {"m2.txt taken out", {{"grown.txt", 20000}, {"m1.txt", 3000}, {"tail.txt", 4000}}},
  };
  std::string missing;
  for (const Archiver& archiver : Archivers()) {
    if (!archiver.command.empty() && (archiver.tool.empty() || !HaveTool(archiver.tool))) {
      missing += std::string(missing.empty() ? "" : ", ") + archiver.what;
      continue;
    }
    for (const Change& change : changes) {
      SCOPED_TRACE(testing::Message() << archiver.what << ", " << change.what);
      const std::map<std::string, Bytes> before = Texts(one, "ONE"), after = Texts(change.two, "TWO");
      const Bytes oldArchive = MakeArchive(archiver, one, before);
      const Bytes newArchive = MakeArchive(archiver, change.two, after);
      CZIPFile& zip = Open(oldArchive, archiver.encrypted);
      const Versions versions = {{"ONE", &before}, {"TWO", &after}};
      for (const auto& [name, text] : before) ASSERT_EQ(Which(Read(zip, name), name, versions), "ONE") << name;

      const ino_t inode = Inode("GAME.DAT");
      WriteFile("GAME.DAT", newArchive);
      ASSERT_EQ(Inode("GAME.DAT"), inode) << "written over in place";
      testing::internal::CaptureStderr();
      for (const auto& [name, text] : after) EXPECT_EQ(Which(Read(zip, name), name, versions), "TWO") << name;
      if (!after.count("m2.txt")) {
        EXPECT_FALSE(zip.Exists("m2.txt"));
        EXPECT_EQ(Which(Read(zip, "m2.txt"), "m2.txt", versions), "nothing");
      }
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
  }
  if (!missing.empty()) GTEST_SKIP() << "not installed (scripts/deps.sh installs zip and 7zip): " << missing;
}

// Written over with something that is no archive, cut to nothing (as cp
// leaves it until it writes, for as long as it is held up), or cut at the
// end of a member, the archive gives no member past where it stops and says
// so once; a stream opened before keeps its bytes; written over again with
// an archive, it reads again.
TEST_F(ZIPArchiveChange, AnArchiveThatNoLongerReadsGivesNothingUntilItReadsAgain) {
  const Layout layout = {{"m1.txt", 3000}, {"m2.txt", 400}};
  const Archiver& stored = kPzpackStored;
  const std::map<std::string, Bytes> one = Texts(layout, "ONE"), two = Texts(layout, "TWO");
  const Versions versions = {{"ONE", &one}, {"TWO", &two}};
  const Bytes archive = MakeArchive(stored, layout, one);
  struct Case {
    const char* what;
    Bytes writtenOver;
    const char* m1;  // what m1.txt reads as then
    std::string line;
  };
  const Bytes garbage = ToBytes("this is not an archive, and it is longer than a header");
  const size_t m1End = 30 + std::strlen("m1.txt") + 3000;  // pzpack writes no extra field
  const std::vector<Case> cases = {
      {"no archive", garbage, "nothing",
       "Couldn't read archive GAME.DAT after it changed: Unknown format at byte 0; none of its members can be read "
       "while it stays so\n"},
      {"cut to nothing", Bytes(), "nothing",
       "Couldn't read archive GAME.DAT after it changed: it ends at byte 0, before its central directory; members "
       "from there on cannot be read while it stays so\n"},
      {"cut after its first member", Bytes(archive.begin(), archive.begin() + static_cast<long>(m1End)), "ONE",
       "Couldn't read archive GAME.DAT after it changed: it ends at byte " + std::to_string(m1End) +
           ", before its central directory; members from there on cannot be read while it stays so\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CZIPFile& zip = Open(archive, false);
    std::unique_ptr<CDataBin> openBefore(zip.Open("m1.txt"));
    ASSERT_NE(openBefore, nullptr);

    testing::internal::CaptureStderr();
    WriteFile("GAME.DAT", c.writtenOver);
    EXPECT_FALSE(zip.Exists("m2.txt"));
    for (int use = 0; use < 3; ++use) {
      EXPECT_EQ(Which(Read(zip, "m1.txt"), "m1.txt", versions), c.m1);
      EXPECT_EQ(Which(Read(zip, "m2.txt"), "m2.txt", versions), "nothing");
    }
    EXPECT_EQ(Which(ReadRest(*openBefore), "m1.txt", versions), "ONE");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);

    testing::internal::CaptureStderr();
    WriteFile("GAME.DAT", MakeArchive(stored, layout, two));
    EXPECT_TRUE(zip.Exists("m2.txt"));
    EXPECT_EQ(Which(Read(zip, "m1.txt"), "m1.txt", versions), "TWO");
    EXPECT_EQ(Which(Read(zip, "m2.txt"), "m2.txt", versions), "TWO");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

// How many times text occurs in output.
size_t CountOf(const std::string& text, const std::string& output) {
  size_t count = 0;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++count;
  return count;
}

// An archive that stays unreadable after a change is read again at each use
// (the writer's last change may have come within a tick of the file
// system's clock, which no measure sees), but waited for once: every use
// after the first reads its headers once or twice, without the pauses, as a
// game that looks for its files finds them all missing at once, not each
// 31 ms later.
TEST_F(ZIPArchiveChange, AnArchiveThatStaysUnreadableIsWaitedForOnce) {
  const Layout layout = {{"m1.txt", 300}};
  CZIPFile& zip = Open(MakeArchive(kPzpackStored, layout, Texts(layout, "ONE")), false);
  ASSERT_TRUE(zip.Exists("m1.txt"));
  testing::internal::CaptureStderr();
  WriteFile("GAME.DAT", ToBytes("this is not an archive, and it is longer than a header"));
  EXPECT_FALSE(zip.Exists("m1.txt"));
  PzeWin32_ScopedDebugCapture debug;
  constexpr int kUses = 10;
  for (int use = 0; use < kUses; ++use) {
    EXPECT_FALSE(zip.Exists("m1.txt"));
    EXPECT_EQ(Read(zip, "m1.txt"), ToBytes("<null>"));
  }
  const size_t scans = CountOf("Unknown format", debug.output);
  EXPECT_GE(scans, 2u * kUses);
  EXPECT_LE(scans, 4u * kUses);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Couldn't read archive GAME.DAT after it changed: Unknown format at byte 0; none of its members can be "
            "read while it stays so\n");
}

// An archive that never changed is read as it is, its CRC-32s not compared;
// once it has changed, a member whose bytes do not match its CRC-32 is
// refused, with one line however often it is asked for.
TEST_F(ZIPArchiveChange, AfterAChangeAMemberThatDoesNotMatchItsCRCIsRefused) {
  pzpack::ArchiveWriter w(pzpack::kTxmbSignature);
  pzpack::ArchiveMemberOptions stored;
  stored.method = 0;
  w.Add("good.txt", ToBytes("a member as its header says"), stored);
  w.AddRaw("bad.txt", ToBytes("a member whose CRC-32 is wrong"), 0, 30, 0x12345678);
  const Bytes archive = w.Finish();
  CZIPFile& zip = Open(archive, false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Read(zip, "bad.txt"), ToBytes("a member whose CRC-32 is wrong"));
  WriteFile("GAME.DAT", archive);  // the same archive copied over it
  EXPECT_EQ(Read(zip, "good.txt"), ToBytes("a member as its header says"));
  EXPECT_EQ(Read(zip, "bad.txt"), ToBytes("<null>"));
  EXPECT_EQ(Read(zip, "bad.txt"), ToBytes("<null>"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Archive member [BAD.TXT] in GAME.DAT: cannot be read: its bytes do not match the CRC-32 of its header\n");
}

// A member with a data descriptor whose header leaves its CRC-32 0, as
// writers that stream may: after a change it is compared with the
// descriptor's CRC-32, and read.
TEST_F(ZIPArchiveChange, AfterAChangeAMemberIsComparedWithTheCRCOfItsDataDescriptor) {
  pzpack::ArchiveWriter w(pzpack::kTxmbSignature);
  pzpack::ArchiveMemberOptions described;
  described.method = 8;
  described.dataDescriptor = true;
  w.Add("described.txt", ToBytes("a member whose CRC-32 follows its data"), described);
  Bytes archive = w.Finish();
  std::fill(archive.begin() + 14, archive.begin() + 18, 0);  // the first header's CRC-32
  CZIPFile& zip = Open(archive, false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Read(zip, "described.txt"), ToBytes("a member whose CRC-32 follows its data"));
  WriteFile("GAME.DAT", archive);  // the same archive copied over it
  EXPECT_EQ(Read(zip, "described.txt"), ToBytes("a member whose CRC-32 follows its data"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// While a writer copies the same archive over it again and again, a read
// that is never followed by the measure it was preceded by is made again a
// few times (seven reads, 31 ms of pauses between them) and then refused,
// with one line.
TEST_F(ZIPArchiveChange, AMemberOfAnArchiveThatKeepsChangingIsReadWholeOrRefused) {
  const Layout layout = {{"m1.txt", 3000}};
  const std::map<std::string, Bytes> texts = Texts(layout, "ONE");
  const Bytes archive = MakeArchive(kPzpackStored, layout, texts);
  CZIPFile& zip = Open(archive, false);
  std::atomic<bool> stop{false};
  std::atomic<int> writes{0};
  std::thread writer([&] {
    const int fd = ::open("GAME.DAT", O_WRONLY);
    while (fd >= 0 && !stop && ::pwrite(fd, archive.data(), archive.size(), 0) > 0) ++writes;
    if (fd >= 0) ::close(fd);
  });
  while (writes < 10) std::this_thread::yield();
  testing::internal::CaptureStderr();
  // Until an open was refused, for two seconds at most: the writer must
  // have run while reads were made.
  int whole = 0, refused = 0, other = 0;
  double longest = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while ((refused == 0 || whole + refused + other < 20) && std::chrono::steady_clock::now() < end) {
    const auto start = std::chrono::steady_clock::now();
    const Bytes got = Read(zip, "m1.txt");
    longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (got == texts.at("m1.txt")) ++whole;
    else if (got == ToBytes("<null>")) ++refused;
    else ++other;
  }
  stop = true;
  writer.join();
  EXPECT_EQ(other, 0);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            refused ? "Archive member [M1.TXT] in GAME.DAT: cannot be read: the archive kept changing while it was "
                      "read\n"
                    : "");
  std::printf("[ %d whole, %d refused; the longest open took %.1f ms ]\n", whole, refused, longest * 1000);
}

// A stream opened before the archive changes gives the member as it was at
// its open, whole, however it is read afterwards: never a start of one
// version and the rest of another.
TEST_F(ZIPArchiveChange, AStreamOpenedBeforeAChangeGivesTheMemberAsItWasThen) {
  const Layout layout = {{"m1.txt", 10000}, {"m2.txt", 300}};
  for (const Archiver& archiver : {kPzpackStored, kPzpackEncrypted}) {
    SCOPED_TRACE(archiver.what);
    const std::map<std::string, Bytes> one = Texts(layout, "ONE"), two = Texts(layout, "TWO");
    CZIPFile& zip = Open(MakeArchive(archiver, layout, one), archiver.encrypted);
    std::unique_ptr<CDataBin> stream(zip.Open("m1.txt"));
    ASSERT_NE(stream, nullptr);
    Bytes start(100);
    ASSERT_EQ(stream->Read(start.data(), 100), 100u);
    WriteFile("GAME.DAT", MakeArchive(archiver, layout, two));
    Bytes whole = start, rest = ReadRest(*stream);
    whole.insert(whole.end(), rest.begin(), rest.end());
    const Versions versions = {{"ONE", &one}, {"TWO", &two}};
    EXPECT_EQ(Which(whole, "m1.txt", versions), "ONE");
    EXPECT_EQ(Which(Read(zip, "m1.txt"), "m1.txt", versions), "TWO");
  }
}

// Two archives of one size and different layouts, each member's text
// naming its version, with a pad member that makes the sizes equal.
struct RacingVersions {
  Bytes a, b;
  std::map<std::string, Bytes> textsA, textsB;
};

RacingVersions MakeRacingVersions(bool encrypted) {
  const Layout a = {{"d1.txt", 5000}, {"s1.txt", 1200}, {"d2.txt", 9000}, {"s2.txt", 700}, {"d3.txt", 3000}};
  const Layout b = {{"d1.txt", 7000}, {"s1.txt", 300}, {"d2.txt", 4000}, {"s2.txt", 2100}, {"d3.txt", 6000}};
  RacingVersions v;
  v.textsA = Texts(a, "A");
  v.textsB = Texts(b, "B");
  const auto archive = [encrypted](const Layout& layout, const std::map<std::string, Bytes>& texts, size_t pad) {
    pzpack::ArchiveWriter w(pzpack::kTxmbSignature);
    w.SetPassword(kPassword);
    for (const auto& [name, size] : layout) {
      pzpack::ArchiveMemberOptions options;
      options.method = name[0] == 's' ? 0 : 8;
      options.encrypt = encrypted;
      w.Add(name, texts.at(name), options);
    }
    pzpack::ArchiveMemberOptions stored;
    stored.method = 0;
    w.Add("pad.bin", Bytes(pad, 'p'), stored);
    return w.Finish();
  };
  const size_t sizeA = archive(a, v.textsA, 0).size(), sizeB = archive(b, v.textsB, 0).size();
  v.a = archive(a, v.textsA, sizeA < sizeB ? sizeB - sizeA : 0);
  v.b = archive(b, v.textsB, sizeB < sizeA ? sizeA - sizeB : 0);
  EXPECT_EQ(v.a.size(), v.b.size());
  return v;
}

// Writes versions over the archive in place, the whole file at a time, in
// pieces of 1,000 bytes: with pwrite, each write moves the file's times;
// with pwrite after cutting the file to nothing, as cp does, so that it
// holds no archive, or the start of one, until the writer is done; or
// through a shared mapping of the file, where only the first write to a
// page moves them, and the writes to a page already written (dirty) change
// the bytes without a trace a measure can see.
enum class Writing { Pieces, CutFirst, Mapped };

class ArchiveWriterInPlace {
 public:
  ArchiveWriterInPlace(const char* path, size_t size, Writing how) : size_(size), cutFirst_(how == Writing::CutFirst) {
    fd_ = ::open(path, O_RDWR);
    if (fd_ >= 0 && how == Writing::Mapped) {
      void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
      if (map != MAP_FAILED) map_ = static_cast<uint8_t*>(map);
    }
    ok_ = fd_ >= 0 && (how != Writing::Mapped || map_ != nullptr);
  }
  ~ArchiveWriterInPlace() {
    if (map_) ::munmap(map_, size_);
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }
  // Writes the bytes from `at` on (at most 1,000 of them).
  void WritePiece(const Bytes& version, size_t at) {
    const size_t n = std::min<size_t>(1000, version.size() - at);
    if (cutFirst_ && at == 0 && ::ftruncate(fd_, 0) != 0) ok_ = false;
    if (map_) std::memcpy(map_ + at, version.data() + at, n);
    else if (::pwrite(fd_, version.data() + at, n, static_cast<off_t>(at)) != static_cast<ssize_t>(n)) ok_ = false;
  }
  void WriteWhole(const Bytes& version) {
    for (size_t at = 0; at < version.size(); at += 1000) WritePiece(version, at);
  }

 private:
  size_t size_;
  bool cutFirst_;
  int fd_ = -1;
  uint8_t* map_ = nullptr;
  bool ok_ = false;
};

struct timespec ChangeTime(const char* path) {
  struct stat status {};
  stat(path, &status);
  return status.st_ctim;
}

// Another layout written over the archive through a shared mapping whose
// pages were all written before, so that the file's times stay as they
// were: no measure tells the change, and the CRC-32 of the members does.
TEST_F(ZIPArchiveChange, AChangeThatLeavesTheFilesTimesIsFoundByTheCRC) {
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    const RacingVersions v = MakeRacingVersions(encrypted);
    const Versions versions = {{"A", &v.textsA}, {"B", &v.textsB}};
    CZIPFile& zip = Open(v.a, encrypted);
    ArchiveWriterInPlace writer("GAME.DAT", v.a.size(), Writing::Mapped);
    ASSERT_TRUE(writer.ok());
    for (const auto& [name, text] : v.textsA) EXPECT_EQ(Which(Read(zip, name), name, versions), "A") << name;
    // Each page written once, with the bytes it holds: the times move now,
    // and the next read sees that the file changed.
    writer.WriteWhole(v.a);
    for (const auto& [name, text] : v.textsA) EXPECT_EQ(Which(Read(zip, name), name, versions), "A") << name;

    const timespec before = ChangeTime("GAME.DAT");
    writer.WriteWhole(v.b);
    const timespec after = ChangeTime("GAME.DAT");
    // Unless the system wrote the pages out meanwhile, which moves the times
    // at the next write and lets the measures tell the change.
    if (before.tv_sec == after.tv_sec && before.tv_nsec == after.tv_nsec) std::printf("[ the times stayed ]\n");
    testing::internal::CaptureStderr();
    for (const auto& [name, text] : v.textsB) EXPECT_EQ(Which(Read(zip, name), name, versions), "B") << name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

// A writer rewrites the archive in place in pieces of 1,000 bytes, the one
// version and then the other, again and again, while five members (three
// deflated, two stored) are read in turn, at least 300 times each and while
// the writer makes 100 passes. Each read gives the member of one version
// whole, or nothing, and a member that gave nothing is named on stderr.
// With pwrite the measures see most changes; through a mapping the CRC-32
// must find nearly all of them. Cut first, the file holds for a while no
// archive or the start of one, whose members are not missing but unwritten.
TEST_F(ZIPArchiveChange, MembersReadWhileAWriterRewritesTheArchiveAreOneVersionOrRefused) {
  struct Case {
    Writing how;
    bool encrypted;
  };
  for (const Case c : {Case{Writing::Pieces, false}, Case{Writing::Pieces, true}, Case{Writing::CutFirst, false},
                       Case{Writing::CutFirst, true}, Case{Writing::Mapped, false}, Case{Writing::Mapped, true}}) {
    const char* const how[] = {"with pwrite", "cut first, with pwrite", "through a mapping"};
    const std::string what = how[static_cast<int>(c.how)] + std::string(c.encrypted ? ", encrypted" : ", plain");
    SCOPED_TRACE(what);
    const RacingVersions v = MakeRacingVersions(c.encrypted);
    CZIPFile& zip = Open(v.a, c.encrypted);
    const Versions versions = {{"A", &v.textsA}, {"B", &v.textsB}};
    ASSERT_EQ(Which(Read(zip, "d1.txt"), "d1.txt", versions), "A");

    ArchiveWriterInPlace file("GAME.DAT", v.a.size(), c.how);
    ASSERT_TRUE(file.ok());
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    std::thread writer([&] {
      for (int pass = 0; !stop; ++pass) {
        const Bytes& version = pass % 2 ? v.a : v.b;
        for (size_t at = 0; at < version.size() && !stop; at += 1000) file.WritePiece(version, at);
        ++passes;
        // A moment with one version whole before the next begins, of
        // changing lengths: a reader that waits for the writer must not
        // keep step with it and find the same version each time.
        std::this_thread::sleep_for(std::chrono::microseconds(300 + 100 * (pass % 5)));
      }
    });

    testing::internal::CaptureStderr();
    const char* const names[] = {"d1.txt", "s1.txt", "d2.txt", "s2.txt", "d3.txt"};
    int ofA = 0, ofB = 0, refused = 0;
    std::vector<std::string> neither, refusedNames;
    int rounds = 0;
    for (; rounds < 300 || (passes < 100 && rounds < 100000); ++rounds) {
      for (const char* name : names) {
        const std::string which = Which(Read(zip, name), name, versions);
        if (which == "A") ++ofA;
        else if (which == "B") ++ofB;
        else if (which == "nothing") ++refused, refusedNames.push_back(name);
        else neither.push_back(std::string(name) + " at round " + std::to_string(rounds) + ": " + which);
      }
    }
    stop = true;
    writer.join();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(neither.empty()) << neither.size() << " reads of neither version, the first " << neither.front();
    std::vector<std::string> silent;
    for (const std::string& name : refusedNames) {
      std::string upper = CZIPFile::NormaliseName(name);
      if (err.find("[" + upper + "]") == std::string::npos && err.find("Couldn't read archive") == std::string::npos)
        silent.push_back(name);
    }
    EXPECT_TRUE(silent.empty()) << silent.size() << " reads gave nothing without a line, the first of "
                                << silent.front() << "; stderr:\n"
                                << err;
    // The writer raced the reads: both versions were read.
    EXPECT_GT(passes.load(), 2);
    EXPECT_GT(ofA, 0);
    EXPECT_GT(ofB, 0);
    EXPECT_TRUE(file.ok());
    std::printf("[ %s: %d passes of the writer; of %d reads %d version A, %d version B, %d refused ]\n",
                what.c_str(), passes.load(), rounds * 5, ofA, ofB, refused);
  }
}

}  // namespace
