/*
 * Finds resource files by name and extension, loads views, fonts and sounds once into name-keyed
 * maps, and hands out fresh pictures and scripts that the caller owns. A lookup tries a loose file
 * first when loose files are on, then the data source; FileExists follows the same steps. Fonts
 * and views are stored with a count of 1 for the cache's own reference. ReleaseView, ReleaseFont,
 * Purge and Clear remove that reference or the object itself, and always delete through DeleteView
 * so that textures go first. Failures are reported once for each kind and name, and the destructor
 * runs Clear.
 */
#include "render/CResourceCache.h"

#include <cstdio>
#include <memory>

#include "data/CFileFolder.h"
#include "data/GameDataFailure.h"
#include "render/CFont.h"
#include "render/CPicture.h"
#include "render/CScriptText.h"
#include "render/CView.h"
#include "sound/CSoundManager.h"

namespace {

// Windows' MAX_PATH: longer names are cut.
constexpr size_t kMaxFileName = 260;

// snprintf cuts the result to fit the buffer, so at most 259 characters are kept before the
// terminator; for example "ROOM1" and "PZV" give "ROOM1.PZV".
std::string ResourceFileName(const char* name, const char* extension) {
  char buffer[kMaxFileName] = {};
  std::snprintf(buffer, sizeof buffer, "%s.%s", name, extension);
  return buffer;
}

// Used for fonts as well as views, so that page textures are released before the object is
// deleted.
void DeleteView(CView* view) {
  view->ReleaseTextures();
  delete view;
}

}  // namespace

CResourceCache::CResourceCache(CScreen* screen, CSoundManager* soundManager,
                               CFileFolder* dataSource)
    : m_pScreen(screen), m_pSoundManager(soundManager), m_pDataSource(dataSource) {}

CResourceCache::~CResourceCache() { Clear(); }

// Answers null for a null name or extension, and the caller owns any stream it returns.
CDataBin* CResourceCache::OpenFile(const char* name, const char* extension) {
  if (!name || !extension) return nullptr;
  const std::string fileName = ResourceFileName(name, extension);
  if (m_LooseFiles) {
    // An empty or missing loose file does not hide the data source's.
    if (CDataBin* loose = CFileFolder::OpenLooseFile(fileName)) return loose;
  }
  return m_pDataSource ? m_pDataSource->OpenFile(fileName) : nullptr;
}

// The same two steps as OpenFile, so that an Exists answer is what a load finds.
bool CResourceCache::FileExists(const char* fileName) {
  if (!fileName) return false;
  if (m_LooseFiles && CFileFolder::IsLooseFile(fileName)) return true;
  return m_pDataSource && m_pDataSource->Finds(fileName);
}

bool CResourceCache::Exists(const char* name, const char* extension) {
  if (!name || !extension) return false;
  return FileExists(ResourceFileName(name, extension).c_str());
}

// PZA is tried before WAV. A file that is found but does not load stores null under the name, so
// later calls answer null from the map. A missing file stores nothing, so each later call looks
// again, and ReportFailure still prints only once.
CSound* CResourceCache::GetSound(const char* name) {
  if (!name || !m_pSoundManager) return nullptr;
  auto found = m_Sounds.find(name);
  if (found != m_Sounds.end()) return found->second;
  std::unique_ptr<CDataBin> stream(OpenFile(name, "PZA"));
  if (!stream) stream.reset(OpenFile(name, "WAV"));
  if (!stream) {
    ReportFailure("sound", name,
                  std::string("no ") + name + ".PZA or " + name + ".WAV in " + m_SearchDescription);
    return nullptr;
  }
  CSound* sound = m_pSoundManager->Load(stream.get());
  if (!sound) {
    // The sound manager's error and its detail are joined as "error: detail" when there is a
    // detail.
    std::string why = m_pSoundManager->GetLastError();
    const std::string detail = m_pSoundManager->GetLastErrorDetail();
    if (!detail.empty()) why += ": " + detail;
    ReportFailure("sound", name, why);
  }
  m_Sounds[name] = sound;
  return sound;
}

// The shared loader behind GetFont and GetView. A cached name returns its object without reading
// again and without adding a reference for the caller.
template <class T>
T* CResourceCache::GetShared(std::map<std::string, T*>& cache, const char* name,
                             const char* extension, const char* kind) {
  if (!name) return nullptr;
  auto found = cache.find(name);
  if (found != cache.end()) return found->second;
  std::unique_ptr<CDataBin> stream(OpenFile(name, extension));
  if (!stream) {
    ReportFailure(kind, name, std::string("no ") + ResourceFileName(name, extension) + " in " +
                                  m_SearchDescription);
    return nullptr;
  }
  auto* resource = new T(name);
  // A file that does not read is still kept, as an empty resource.
  if (!resource->Read(stream.get())) {
    const std::string& why = resource->GetReadFailure();
    ReportFailure(kind, name,
                  ResourceFileName(name, extension) +
                      (why.empty() ? std::string(" is not a ") + kind + " file that can be read" : ": " + why));
  }
  // Callers that keep the pointer add their own references on top of this one, which is what
  // Purge's test for a count of 1 depends on.
  resource->refCount = 1;  // the cache's
  cache[name] = resource;
  return resource;
}

CFont* CResourceCache::GetFont(const char* name) { return GetShared(m_Fonts, name, "PZF", "font"); }

CView* CResourceCache::GetView(const char* name) { return GetShared(m_Views, name, "PZV", "view"); }

void CResourceCache::ReportFailure(const char* kind, const char* name, const std::string& reason) {
  // The key "<kind>:<name>" is already in the set when insert's second value is false, and then
  // nothing is printed.
  if (!m_Reported.insert(std::string(kind) + ":" + name).second) return;
  ReportGameDataFailure(std::string("Couldn't load ") + kind + " [" + name + "]: " + reason);
}

// The picture is returned whatever Load does with the stream, so a null answer only means the file
// was not found.
CPicture* CResourceCache::LoadPicture(const char* name) {
  std::unique_ptr<CDataBin> stream(OpenFile(name, "PZP"));
  if (!stream) return nullptr;
  auto* picture = new CPicture;
  picture->Load(stream.get());
  return picture;
}

CScriptText* CResourceCache::LoadScript(const char* name) {
  std::unique_ptr<CDataBin> stream(OpenFile(name, "PZS"));
  if (!stream) return nullptr;
  auto* script = new CScriptText;
  script->Load(stream.get());
  script->SetName(name);
  return script;
}

// The entry is erased before the reference is dropped. A view that other holders still count
// therefore stays alive outside the map, and a later GetView loads a new copy.
void CResourceCache::ReleaseView(const char* name) {
  if (!name) return;
  auto found = m_Views.find(name);
  if (found == m_Views.end()) return;
  CView* view = found->second;
  m_Views.erase(found);
  if (--view->refCount == 0) DeleteView(view);
}

// Every entry that points to the font is erased, then the font is deleted whatever its count. A
// null font only runs the scan.
void CResourceCache::ReleaseFont(CFont* font) {
  for (auto it = m_Fonts.begin(); it != m_Fonts.end();) {
    it = it->second == font ? m_Fonts.erase(it) : std::next(it);
  }
  if (font) DeleteView(font);
}

// Only the first matching entry is erased, and the sound is passed to Free even when no entry
// matched.
void CResourceCache::FreeSound(CSound* sound) {
  for (auto it = m_Sounds.begin(); it != m_Sounds.end(); ++it) {
    if (it->second == sound) {
      m_Sounds.erase(it);
      break;
    }
  }
  if (m_pSoundManager) m_pSoundManager->Free(sound);
}

// A count of exactly 1 means only the cache holds the object. For example, a view at count 3 is
// kept, while one at count 1 is deleted and its entry erased.
template <class T>
void CResourceCache::PurgeUnused(std::map<std::string, T*>& cache) {
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->second->refCount == 1) {
      DeleteView(it->second);
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
}

// Sounds are not counted, so they stay cached.
void CResourceCache::Purge() {
  PurgeUnused(m_Fonts);
  PurgeUnused(m_Views);
}

// Sounds are freed through the manager before the maps are emptied; fonts and views are deleted
// whatever their counts.
void CResourceCache::Clear() {
  for (auto& entry : m_Sounds) {
    if (m_pSoundManager) m_pSoundManager->Free(entry.second);
  }
  m_Sounds.clear();
  for (auto& entry : m_Fonts) DeleteView(entry.second);
  m_Fonts.clear();
  for (auto& entry : m_Views) DeleteView(entry.second);
  m_Views.clear();
}
