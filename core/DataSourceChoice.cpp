/*
 * Finds the archives ("*.DAT") and data directories ("DATA*") in the current directory that hold
 * the main script, names each by the title its settings give, and builds the compound folder for
 * the chosen pair. FindDataSourceCandidates probes every archive and keeps its reader under the
 * resolved path. BuildDataSource can then take that reader back instead of opening the file again.
 * ProbeDataSource and GetTitleFromSettings decide whether a folder qualifies and which title it is
 * listed under.
 */
#include "core/DataSourceChoice.h"

#include <windows.h>

#include <memory>

#include "core/GameSettings.h"
#include "data/ArchivePassword.h"
#include "data/CCompoundFolder.h"
#include "data/CDataBin.h"
#include "data/CDirectory.h"
#include "data/CXMLParser.h"
#include "data/CZIPFile.h"
#include "data/FileSystem.h"

namespace {

// A "game" element gives its "name" before its "title", and a "window" element gives its "title".
// Any other element, or a game element with neither attribute, gives null, so the caller goes on
// to the next child.
const char* TitleOf(const CXMLNode& element) {
  if (element.name == "game") {
    if (element.HasAttribute("name")) return element.GetAttribute("name").c_str();
    if (element.HasAttribute("title")) return element.GetAttribute("title").c_str();
  } else if (element.name == "window" && element.HasAttribute("title")) {
    return element.GetAttribute("title").c_str();
  }
  return nullptr;
}

// Calls `visit` with the name of every entry matching the pattern whose
// directory attribute is `directories`.
template <class Visit>
void ForEachEntry(const char* pattern, bool directories, Visit visit) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    bool isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::string name = data.cFileName;
    if (isDirectory == directories && name != "." && name != "..") visit(name);
  } while (FindNextFileA(search, &data));
  FindClose(search);
}

}  // namespace

void ProbeDataSource(CFileFolder& folder, SourceCandidates& candidates, const std::string& name) {
  // A folder without the main script is never entered, so it cannot be offered in the dialog.
  if (!folder.Exists(MAIN_SCRIPT_FILE_NAME)) return;
  std::string title = name;
  if (folder.Exists(SETTINGS_FILE_NAME)) {
    std::unique_ptr<CDataBin> stream(folder.OpenFile(SETTINGS_FILE_NAME));
    title = GetTitleFromSettings(stream.get(), name);
  }
  // A second probe under the same name replaces the first entry's title.
  candidates[name] = title;
}

std::string GetTitleFromSettings(CDataBin* stream, const std::string& fallback) {
  if (!stream) return fallback;
  CXMLParser parser;
  if (!parser.Parse(stream, 0) || parser.name != "settings") return fallback;
  for (const CXMLNode* child : parser.children)
    if (const char* title = TitleOf(*child)) return title;
  return fallback;
}

SDataSourceCandidates FindDataSourceCandidates() {
  SDataSourceCandidates found;
  ForEachEntry("*.DAT", false, [&](const std::string& name) {
    std::unique_ptr<CZIPFile> archive(CreateGameArchive(name));
    ProbeDataSource(*archive, found.archives, name);
    // The reader is kept even when the archive did not qualify. It is keyed by the resolved path
    // so that BuildDataSource finds it under any spelling of the same file.
    found.probedArchives[PzeWin32_ResolvePath(name.c_str())] = std::move(archive);
  });
  ForEachEntry("DATA*", true, [&](const std::string& name) {
    // The directory object lives only for the probe; BuildDataSource makes a new one for the
    // choice.
    CDirectory directory(name);
    ProbeDataSource(directory, found.directories, name);
  });
  return found;
}

CZIPFile* CreateGameArchive(const std::string& path) {
  auto* archive = new CZIPFile(path);
  archive->SetSignature(ZIP_TXMB_SIGNATURE);
  archive->SetPassword(GetArchivePassword());
  return archive;
}

std::string DescribeDataSource(const SDataSourceChoice& choice) {
  auto member = [](const std::string& name, bool exists, const char* suffix) {
    return ", " + name + suffix + (exists ? "" : " (missing)");
  };
  // The texts follow the look-up order of BuildDataSource, e.g. "the current directory, DATA/,
  // Library/ (missing), GAME.DAT".
  return "the current directory" + member(choice.directoryName, DirectoryExists(choice.directoryName), "/") +
         member(LIBRARY_DIRECTORY_NAME, DirectoryExists(LIBRARY_DIRECTORY_NAME), "/") +
         member(choice.archiveName, FileExists(choice.archiveName), "");
}

CCompoundFolder* BuildDataSource(const SDataSourceChoice& choice, SDataSourceCandidates* probed) {
  auto* source = new CCompoundFolder;
  // The order of AddFolder is the look-up order. A file in the data directory therefore wins over
  // the same file in Library or in the archive.
  if (DirectoryExists(choice.directoryName)) source->AddFolder(new CDirectory(choice.directoryName));
  if (DirectoryExists(LIBRARY_DIRECTORY_NAME)) source->AddFolder(new CDirectory(LIBRARY_DIRECTORY_NAME));
  if (FileExists(choice.archiveName)) {
    std::unique_ptr<CZIPFile> archive;
    if (probed) {
      // Names are matched the way the file functions match them: "GAME.DAT"
      // is the "game.dat" the search found.
      const auto found = probed->probedArchives.find(PzeWin32_ResolvePath(choice.archiveName.c_str()));
      // Moving the reader out leaves a null pointer in the map. A second build from the same
      // candidates therefore falls back to CreateGameArchive.
      if (found != probed->probedArchives.end()) archive = std::move(found->second);
    }
    // release hands ownership to the compound folder, which deletes its members.
    source->AddFolder(archive ? archive.release() : CreateGameArchive(choice.archiveName));
  }
  return source;
}
