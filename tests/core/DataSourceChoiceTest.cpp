// Finding the candidate archives and data directories, their titles and
// order, and the data source a choice builds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StartupTestSupport.h"
#include "core/DataSourceChoice.h"
#include "core/GameSettings.h"
#include "data/CBuffer.h"
#include "data/CCompoundFolder.h"

namespace {

using namespace startuptest;

// The fixture puts this password into PZE_ARCHIVE_PASSWORD. Archives written with it open their
// protected members, and one written with another password does not.
constexpr const char* kPassword = "installation secret";

class DataSourceChoiceTest : public ::testing::Test {
 protected:
  ScopedEnv password{"PZE_ARCHIVE_PASSWORD", kPassword};
  // The cases write files by relative paths, which land in this scratch directory.
  ScratchDir dir;
};

std::unique_ptr<CBuffer> Stream(const std::string& text) {
  auto buffer = std::make_unique<CBuffer>();
  buffer->Write(text.data(), static_cast<uint32_t>(text.size()));
  // Rewinds after writing so the reader starts at the first byte.
  buffer->Seek(0);
  return buffer;
}

TEST(TitleFromSettings, TheFirstTitleInDocumentOrderElseTheFallback) {
  struct Case {
    const char* document;
    const char* title;
  };
  // Within game, name beats title. Otherwise the first element in document order with either
  // attribute wins; in the fourth case, game has only width, so window's title is used. A root
  // other than settings, a document that does not parse, an empty one or a differently cased
  // element name all give the fallback.
  const Case cases[] = {
      {"<settings><game name=\"Quest\" title=\"Quest II\"/></settings>", "Quest"},
      {"<settings><game title=\"Quest II\"/></settings>", "Quest II"},
      {"<settings><window title=\"Window\"/><game name=\"Quest\"/></settings>", "Window"},
      {"<settings><game width=\"640\"/><window title=\"Window\"/></settings>", "Window"},
      {"<settings><default font=\"1\"/></settings>", "DATA"},
      {"<config><game name=\"Quest\"/></config>", "DATA"},
      {"<settings><game name=\"Quest\"></settings>", "DATA"},  // does not parse
      {"", "DATA"},
      {"<settings><GAME name=\"Quest\"/></settings>", "DATA"},  // names are exact
  };
  for (const Case& c : cases) {
    auto stream = Stream(c.document);
    EXPECT_EQ(GetTitleFromSettings(stream.get(), "DATA"), c.title) << c.document;
  }
  EXPECT_EQ(GetTitleFromSettings(nullptr, "DATA"), "DATA");
}

TEST_F(DataSourceChoiceTest, DirectoriesWithTheMainScriptQualifyInByteOrderOfTheirNames) {
  WriteFile("DATA2/main.pzs", "x");
  WriteFile("DATA/main.pzs", "x");
  WriteFile("DATA_B/main.pzs", "x");
  WriteFile("DATAa/main.pzs", "x");
  WriteFile("DATA3/other.pzs", "x");   // no main script
  WriteFile("DATA4", "a plain file");  // not a directory
  WriteFile("MYDATA/main.pzs", "x");   // does not start with DATA
  SDataSourceCandidates found = FindDataSourceCandidates();
  EXPECT_TRUE(found.archives.empty());
  std::vector<std::string> names;
  for (const auto& [name, title] : found.directories) {
    names.push_back(name);
    EXPECT_EQ(title, name) << "without settings the title is the name";
  }
  // Byte order: "DATA" sorts first as a prefix, then '2' (0x32) < '_' (0x5F) < 'a' (0x61).
  EXPECT_EQ(names, (std::vector<std::string>{"DATA", "DATA2", "DATA_B", "DATAa"}));
}

TEST_F(DataSourceChoiceTest, ADirectoryIsListedUnderItsSettingsTitle) {
  WriteFile("DATA/main.pzs", "x");
  WriteFile("DATA/settings.xml", "<settings><window title=\"First\"/><game name=\"Ignored\"/></settings>");
  WriteFile("DATA2/main.pzs", "x");
  WriteFile("DATA2/settings.xml", "<settings><game title=\"Second\"/></settings>");
  SDataSourceCandidates found = FindDataSourceCandidates();
  // Each directory gets its title from its own settings.xml, and the first titled element wins, so
  // "Ignored" is not used.
  EXPECT_EQ(found.directories, (SourceCandidates{{"DATA", "First"}, {"DATA2", "Second"}}));
}

TEST_F(DataSourceChoiceTest, ALooseSettingsFileGivesEveryCandidateItsTitle) {
  WriteFile("DATA/main.pzs", "x");
  WriteFile("DATA/settings.xml", "<settings><game name=\"Own\"/></settings>");
  WriteFile("settings.xml", "<settings><game name=\"Loose\"/></settings>");
  // A settings.xml in the current directory wins over the directory's own.
  EXPECT_EQ(FindDataSourceCandidates().directories, (SourceCandidates{{"DATA", "Loose"}}));
}

TEST_F(DataSourceChoiceTest, ArchivesQualifyWhenTheyAreGameArchivesHoldingTheMainScript) {
  WriteArchive("GAME.DAT", {{"main.pzs", "x", true}, {"settings.xml", "<settings><game name=\"Packed\"/></settings>", true}},
               kPassword);
  WriteArchive("GAME2.DAT", {{"MAIN.PZS", "x"}}, "", pzpack::kZipLocalSignature);
  WriteArchive("NOSCRIPT.DAT", {{"other.pzs", "x"}});
  WriteFile("NOTZIP.DAT", "this is not an archive at all");
  WriteArchive("WRONGKEY.DAT", {{"main.pzs", "x", true}, {"settings.xml", "<settings><game name=\"Hidden\"/></settings>", true}},
               "another password");
  std::filesystem::create_directory("DIR.DAT");
  SDataSourceCandidates found = FindDataSourceCandidates();
  // GAME2.DAT qualifies with MAIN.PZS in upper case and no settings, so its title is its file
  // name. WRONGKEY.DAT still lists main.pzs but gets no title from its settings, so its file name
  // is used too. NOSCRIPT.DAT, NOTZIP.DAT and the DIR.DAT directory are left out.
  EXPECT_EQ(found.archives, (SourceCandidates{{"GAME.DAT", "Packed"}, {"GAME2.DAT", "GAME2.DAT"},
                                              {"WRONGKEY.DAT", "WRONGKEY.DAT"}}));
  EXPECT_TRUE(found.directories.empty());
}

TEST_F(DataSourceChoiceTest, TheDataDirectoryComesBeforeLibraryAndLibraryBeforeTheArchive) {
  WriteFile("DATA/shared.txt", "from DATA");
  WriteFile("Library/shared.txt", "from Library");
  WriteFile("Library/lib.txt", "library only");
  WriteArchive("GAME.DAT", {{"shared.txt", "from the archive", true}, {"lib.txt", "archive"},
                            {"packed.txt", "archive only", true}},
               kPassword);
  // The default choice uses DATA, Library and GAME.DAT. Lookups are case-insensitive (PACKED.TXT),
  // and ReadAll gives "(none)" for a missing file.
  std::unique_ptr<CCompoundFolder> source(BuildDataSource(SDataSourceChoice()));
  EXPECT_EQ(ReadAll(source->OpenFile("shared.txt")), "from DATA");
  EXPECT_EQ(ReadAll(source->OpenFile("lib.txt")), "library only");
  EXPECT_EQ(ReadAll(source->OpenFile("PACKED.TXT")), "archive only");
  EXPECT_EQ(ReadAll(source->OpenFile("missing.txt")), "(none)");
}

TEST_F(DataSourceChoiceTest, TheChosenNamesPickTheMembersAndMissingOnesAreLeftOut) {
  WriteFile("DATA/which.txt", "DATA");
  WriteFile("DATA2/which.txt", "DATA2");
  WriteArchive("GAME.DAT", {{"which.txt", "GAME.DAT"}, {"packed.txt", "GAME.DAT"}});
  WriteArchive("GAME2.DAT", {{"packed.txt", "GAME2.DAT"}});
  SDataSourceChoice choice;
  choice.directoryName = "DATA2";
  std::unique_ptr<CCompoundFolder> second(BuildDataSource(choice));
  EXPECT_EQ(ReadAll(second->OpenFile("which.txt")), "DATA2");
  // Choosing DATA2 replaces DATA, while the archive stays the default GAME.DAT.
  EXPECT_EQ(ReadAll(second->OpenFile("packed.txt")), "GAME.DAT");

  choice.directoryName = "NODATA";
  choice.archiveName = "GAME2.DAT";
  // The missing NODATA directory is left out, leaving only GAME2.DAT.
  std::unique_ptr<CCompoundFolder> archiveOnly(BuildDataSource(choice));
  EXPECT_EQ(ReadAll(archiveOnly->OpenFile("packed.txt")), "GAME2.DAT");
  EXPECT_EQ(ReadAll(archiveOnly->OpenFile("which.txt")), "(none)");
}

// Start-up reads each archive once: the reader that probed it becomes the
// data source's, so what is wrong with the archive, or with a member the
// probe read, is told once, also when the file's letter case differs from
// the default name.
TEST_F(DataSourceChoiceTest, WhatIsWrongWithTheArchiveIsToldOnceAtStartUp) {
  // Longer than a header, so the failure reported is the unknown format at byte 0.
  const std::string junk = "this is not an archive at all, but longer than a header";
  // main.pzs, a settings.xml that does not inflate, then 100 stored bytes.
  pzpack::ArchiveWriter writer(pzpack::kTxmbSignature);
  writer.Add("main.pzs", {'x'});
  writer.AddRaw("settings.xml", {0xFF, 0xFF, 0xFF, 0xFF, 'n', 'o', 't'}, 8, 100, 0);
  pzpack::ArchiveMemberOptions stored;
  stored.method = 0;
  writer.Add("later.txt", std::vector<uint8_t>(100, 'y'), stored);
  const std::vector<uint8_t> archive = writer.Finish(false);
  // The byte where later.txt's entry starts: the archive's size less 30, the name's 9 bytes and
  // the 100 stored bytes. The cut-short message reports this offset.
  const size_t later = archive.size() - (30 + 9 + 100);
  // Writes the archive without its last cut bytes. A cut of 0 keeps it whole, and 50 ends the file
  // inside later.txt's 100 stored bytes.
  auto brokenSettings = [&](size_t cut) {
    WriteFile("GAME.DAT", std::string(archive.begin(), archive.end() - static_cast<long>(cut)));
  };
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string line;
  };
  const Case cases[] = {
      {"not an archive", [&] { WriteFile("GAME.DAT", junk); },
       "Couldn't read archive GAME.DAT: Unknown format at byte 0; none of its members can be read\n"},
      {"not an archive, in lower case", [&] { WriteFile("game.dat", junk); },
       "Couldn't read archive game.dat: Unknown format at byte 0; none of its members can be read\n"},
      {"settings that do not inflate", [&] { brokenSettings(0); },
       "Archive member [SETTINGS.XML] in GAME.DAT: cannot be read: its compressed data are damaged\n"},
      {"cut short", [&] { brokenSettings(50); },
       "Archive GAME.DAT is cut short: it ends inside its member [LATER.TXT] at byte " + std::to_string(later) +
           "; any members after it are missing\n"
       "Archive member [SETTINGS.XML] in GAME.DAT: cannot be read: its compressed data are damaged\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own scratch directory, so files from earlier cases are gone; the
    // lower-case game.dat is still found.
    ScratchDir scratch;
    c.make();
    testing::internal::CaptureStderr();
    SDataSourceCandidates found = FindDataSourceCandidates();
    // The settings read, the member read and Exists all touch the archive again after the probe,
    // yet stderr has to hold each problem only once.
    std::unique_ptr<CCompoundFolder> source(BuildDataSource(SDataSourceChoice(), &found));
    ReadSettingsFile(source.get());
    ReadAll(source->OpenFile("settings.xml"));
    source->Exists("main.pzs");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
}

TEST_F(DataSourceChoiceTest, AnArchiveOfAnotherNameIsNotTheDefaultDataSource) {
  WriteArchive("OTHER.DAT", {{"main.pzs", "x"}});
  SDataSourceCandidates found = FindDataSourceCandidates();
  // The archive is found as a candidate, but the default choice only uses GAME.DAT.
  EXPECT_EQ(found.archives.size(), 1u);
  std::unique_ptr<CCompoundFolder> source(BuildDataSource(SDataSourceChoice()));
  EXPECT_FALSE(source->Exists("main.pzs"));
}

}  // namespace
