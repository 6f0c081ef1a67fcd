// CFileFolder: a named collection of files that hands out streams by path.
// The game's data source is one (a CCompoundFolder of the data directory,
// the "Library" directory and the packed archive); every loader asks it for
// files through OpenFile.
#pragma once

#include <string>

#include "data/CDataBin.h"

class CFileFolder {
 public:
  CFileFolder() = default;
  virtual ~CFileFolder() = default;
  CFileFolder(const CFileFolder&) = delete;
  CFileFolder& operator=(const CFileFolder&) = delete;

  // With the flag set (every folder's default), a non-empty loose file of the
  // same relative path in the current directory wins over the folder's own.
  virtual void SetLocalFirst(bool localFirst) { m_localFirst = localFirst; }
  virtual bool Exists(const std::string& path) = 0;
  // Whether the folder's own Open finds a file at path, told without reading
  // it (an archive member found may still fail to read: a wrong password).
  // Exists may count more (a directory's sub-directories); a folder whose
  // Exists is just that keeps this default.
  virtual bool HasFile(const std::string& path) { return Exists(path); }
  // A new stream the caller owns, or null. The base opens the loose file.
  virtual CDataBin* Open(const std::string& path) { return OpenLooseFile(path); }
  virtual std::string GetName() { return std::string(); }

  // The loose file of path (relative to the current directory, or absolute):
  // a file that is not empty, as a new stream, or null. Every lookup that
  // takes loose files takes them this way.
  static CDataBin* OpenLooseFile(const std::string& path);
  // Whether OpenLooseFile finds path; nothing of the file is read.
  static bool IsLooseFile(const std::string& path);

  // The loose file first when the local-first flag is set, then the folder's
  // own file; with the flag clear the loose file is only the fallback.
  // resolved, when given, receives the name the stream was found under.
  CDataBin* OpenFile(const std::string& path, std::string* resolved = nullptr);
  // Whether OpenFile finds path, in either order of its two steps: what the
  // Exists tests of the game's resources answer.
  bool Finds(const std::string& path) { return IsLooseFile(path) || HasFile(path); }

 protected:
  bool m_localFirst = true;
};
