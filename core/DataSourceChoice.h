// Where the game's data come from: the candidate archives ("*.DAT") and data
// directories ("DATA*") of the current directory that hold the main script,
// the user's choice among them, and the data source built from the choice
// (the data directory, then "Library", then the packed archive).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "data/CZIPFile.h"

class CCompoundFolder;
class CDataBin;
class CFileFolder;

// Candidate name -> the title the "Select source" dialog lists it under,
// ordered by plain byte comparison of the names.
using SourceCandidates = std::map<std::string, std::string>;

struct SDataSourceCandidates {
  SourceCandidates archives;
  SourceCandidates directories;
  // The reader of every archive probed, qualifying or not, under the path of
  // the file it reads: the data source takes its archive's reader from here,
  // so that an archive is scanned, and what is wrong with it told, once.
  std::map<std::string, std::unique_ptr<CZIPFile>> probedArchives;
};

struct SDataSourceChoice {
  std::string archiveName = "GAME.DAT";
  std::string directoryName = "DATA";
};

constexpr const char* MAIN_SCRIPT_FILE_NAME = "main.pzs";
constexpr const char* LIBRARY_DIRECTORY_NAME = "Library";

// Enters `name` when the folder holds "main.pzs", under the title its
// "settings.xml" gives, else under the name itself.
void ProbeDataSource(CFileFolder& folder, SourceCandidates& candidates, const std::string& name);

// A candidate's title from its settings: the first of a "game" element's
// "name" (preferred) or "title", or a "window" element's "title", in document
// order; `fallback` for a null stream, a document that does not parse or
// whose root is not "settings", or one without such an element.
std::string GetTitleFromSettings(CDataBin* stream, const std::string& fallback);

// The archives and data directories of the current directory that qualify.
SDataSourceCandidates FindDataSourceCandidates();

// A reader of a game archive: the "TXMB" signature and the installation's
// archive password (which is never logged or shown).
CZIPFile* CreateGameArchive(const std::string& path);

// The data source of a choice: each member only when it exists. The
// archive's reader is the one probed for that file when `probed` has it
// (taken from there), else a new one.
CCompoundFolder* BuildDataSource(const SDataSourceChoice& choice, SDataSourceCandidates* probed = nullptr);

// Where a game file is looked for, in the order of the look-up, as failure
// texts name it: "the current directory, DATA/, Library/ (missing),
// GAME.DAT" (a member that does not exist is marked missing).
std::string DescribeDataSource(const SDataSourceChoice& choice);

// More than one archive or more than one directory: the user chooses.
bool NeedsSourceDialog(const SDataSourceCandidates& candidates);

// Lets the user choose in the "Select source" dialog when there is a choice
// (a drop-down list "Packed archive" and/or "Directory", listing the titles
// in the order of the names); the chosen names replace the defaults in
// `choice`. False when the user cancelled or closed the dialog. Throws the
// message text when the dialog cannot be created.
bool ChooseDataSource(const SDataSourceCandidates& candidates, SDataSourceChoice& choice);
