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
  // A new stream the caller owns, or null. The base opens the loose file
  // relative to the current directory and refuses an empty one.
  virtual CDataBin* Open(const std::string& path);
  virtual std::string GetName() { return std::string(); }

  // The loose file first when the local-first flag is set, then the folder's
  // own file; with the flag clear the loose file is only the fallback.
  // resolved, when given, receives the name the stream was found under.
  CDataBin* OpenFile(const std::string& path, std::string* resolved = nullptr);

 protected:
  bool m_localFirst = true;
};
