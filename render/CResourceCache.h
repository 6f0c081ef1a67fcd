// The one place where the game's resources are found and loaded by name.
// Views, fonts and sounds are loaded once and shared by name; backdrop
// pictures and script texts are loaded fresh on every request and handed to
// the caller. A resource is the file "<name>.<extension>", taken as a loose
// file of the current directory when loose files are on, else from the data
// source. Names are compared byte by byte (case matters).
//
// A view, font or sound that is missing or does not load is told once per
// name on stderr (ReportGameDataFailure), with where it was looked for.
//
//   kind     extension        cached            result owned by
//   sound    "PZA", else "WAV" yes, by name     the cache (freed through the sound manager)
//   font     "PZF"            yes, counted      shared (counted)
//   view     "PZV"            yes, counted      shared (counted)
//   picture  "PZP"            no                the caller
//   script   "PZS"            no                the caller
#pragma once

#include <map>
#include <set>
#include <string>

class CDataBin;
class CFileFolder;
class CFont;
class CPicture;
class CScreen;
class CScriptText;
class CSound;
class CSoundManager;
class CView;

class CResourceCache {
 public:
  // None of the three is owned; the cache must be deleted before the sound
  // manager (it frees its sounds through it) and the data source.
  CResourceCache(CScreen* screen, CSoundManager* soundManager, CFileFolder* dataSource);
  ~CResourceCache();
  CResourceCache(const CResourceCache&) = delete;
  CResourceCache& operator=(const CResourceCache&) = delete;

  // "<name>.<extension>" (cut to 259 characters): a non-empty loose file when
  // loose files are on, else the data source's file. A new stream the caller
  // owns, or null.
  CDataBin* OpenFile(const char* name, const char* extension);
  // Whether OpenFile would find the file, by the same steps; nothing is read.
  bool FileExists(const char* fileName);
  bool Exists(const char* name, const char* extension);

  // Shared resources; none of them adds a reference for the caller (a caller
  // that keeps a font or view adds one itself). A name that was asked for
  // and failed to load as a sound is remembered: it answers null from then on
  // without trying again. A font or view file that does not read is kept as
  // an empty font or view.
  CSound* GetSound(const char* name);
  CFont* GetFont(const char* name);
  CView* GetView(const char* name);

  // Fresh objects for the caller, or null when there is no such file.
  CPicture* LoadPicture(const char* name);
  CScriptText* LoadScript(const char* name);

  // Drops the cache's entry and reference; the view is deleted when nobody
  // else holds it. Unknown names are ignored.
  void ReleaseView(const char* name);
  // Drops every entry of the font and deletes it, whatever its count (the
  // default font, when the scripts have shut down).
  void ReleaseFont(CFont* font);
  // Drops the sound's entry and frees it through the sound manager.
  void FreeSound(CSound* sound);
  // Deletes the fonts and views that only the cache holds; sounds stay.
  void Purge();
  // Frees every sound and deletes every font and view, whatever its count.
  void Clear();

  // Where resources are looked for, as a failure line says it ("the current
  // directory, DATA/, ..."); "the data source" until the game sets it.
  void SetSearchDescription(const std::string& text) { m_SearchDescription = text; }
  const std::string& GetSearchDescription() const { return m_SearchDescription; }

  void EnableLooseFiles(bool on) { m_LooseFiles = on; }
  bool GetLooseFiles() const { return m_LooseFiles; }
  // The screen the cache was made for; views make their page textures
  // through the current screen (CView::SetScreen), which is this one while
  // its renderer lives.
  CScreen* GetScreen() const { return m_pScreen; }

  // What is cached, for tests and diagnostics.
  size_t GetSoundCount() const { return m_Sounds.size(); }
  size_t GetFontCount() const { return m_Fonts.size(); }
  size_t GetViewCount() const { return m_Views.size(); }

 private:
  template <class T>
  T* GetShared(std::map<std::string, T*>& cache, const char* name, const char* extension,
               const char* kind);
  // One stderr line per kind and name: "Couldn't load <kind> [<name>]: <reason>".
  void ReportFailure(const char* kind, const char* name, const std::string& reason);
  template <class T>
  static void PurgeUnused(std::map<std::string, T*>& cache);

  std::map<std::string, CSound*> m_Sounds;  // not counted; null remembers a failed load
  std::map<std::string, CFont*> m_Fonts;    // one reference each
  std::map<std::string, CView*> m_Views;    // one reference each
  CScreen* m_pScreen;
  CSoundManager* m_pSoundManager;
  CFileFolder* m_pDataSource;
  bool m_LooseFiles = false;
  std::string m_SearchDescription = "the data source";
  std::set<std::string> m_Reported;  // "<kind>:<name>" told on stderr already
};
