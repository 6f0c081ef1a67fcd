// The thin facade over the resource cache, the data source's files and the
// sound manager.
#include "core/CGame.h"
#include "data/CFileFolder.h"
#include "render/CFont.h"
#include "render/CResourceCache.h"
#include "render/CScriptText.h"
#include "script/ScriptHost.h"
#include "sound/CSoundManager.h"

// The cache's font for name, or null without a cache. The first font found while no default font
// is set becomes the default, and the game takes one more reference on it through refCount.
CFont* CGame::GetFont(const char* name) {
  if (!m_pResourceCache) return nullptr;
  CFont* font = m_pResourceCache->GetFont(name);
  // A game whose default font did not load takes the first font it uses.
  if (font && !m_pDefaultFont) {
    m_pDefaultFont = font;
    ++font->refCount;
  }
  return font;
}

CView* CGame::GetView(const char* name) {
  return m_pResourceCache ? m_pResourceCache->GetView(name) : nullptr;
}

void CGame::ForgetView(const char* name) {
  if (m_pResourceCache) m_pResourceCache->ReleaseView(name);
}

CScriptText* CGame::GetScript(const char* name) {
  return m_pResourceCache ? m_pResourceCache->LoadScript(name) : nullptr;
}

// False for a null script or one without text; otherwise the host's result for evaluating the
// text, under sourceName when one is given and under the script's own name otherwise.
bool CGame::RunScript(CScriptText* script, const char* sourceName) {
  if (!script || !script->GetText()) return false;
  return ScriptHost_Eval(script->GetText(), sourceName ? sourceName : script->GetName());
}

CDataBin* CGame::OpenFile(const char* name) {
  return m_pDataSource && name ? m_pDataSource->OpenFile(name) : nullptr;
}

void CGame::EnableLooseFiles(bool on) {
  if (m_pResourceCache) m_pResourceCache->EnableLooseFiles(on);
}

CSound* CGame::GetSound(const char* name) {
  return m_pResourceCache ? m_pResourceCache->GetSound(name) : nullptr;
}

void CGame::DestroySound(CSound* sound) {
  if (m_pResourceCache) m_pResourceCache->FreeSound(sound);
}

// Plays the named sound at volume through the sound manager and returns its length as GetLength
// reports it; 0 when the sound is not found or there is no sound manager, and then nothing plays.
int CGame::PlaySound(const char* name, int volume) {
  CSound* sound = GetSound(name);
  if (!sound || !m_pSoundManager) return 0;
  m_pSoundManager->PlayAtVolume(sound, volume);
  return sound->GetLength();
}

int CGame::GetVolume() { return m_pSoundManager ? m_pSoundManager->GetMasterVolume() : 0; }

void CGame::SetVolume(int volume) {
  if (m_pSoundManager) m_pSoundManager->SetMasterVolume(volume);
}

void CGame::CollectGarbage() {
  if (m_pResourceCache) m_pResourceCache->Purge();
}

namespace {

// False without a cache; otherwise whether the cache has a resource of that name with that
// extension.
bool ResourceExists(CResourceCache* cache, const char* name, const char* extension) {
  return cache && cache->Exists(name, extension);
}

}  // namespace

// True when a PZA or a WAV resource of that name exists; PZA is asked first.
bool CGame::SoundExists(const char* name) {
  return ResourceExists(m_pResourceCache, name, "PZA") ||
         ResourceExists(m_pResourceCache, name, "WAV");
}

bool CGame::FontExists(const char* name) { return ResourceExists(m_pResourceCache, name, "PZF"); }
bool CGame::LayersetExists(const char* name) {
  return ResourceExists(m_pResourceCache, name, "PZT");
}
bool CGame::PictureExists(const char* name) {
  return ResourceExists(m_pResourceCache, name, "PZP");
}
bool CGame::ScriptExists(const char* name) { return ResourceExists(m_pResourceCache, name, "PZS"); }
bool CGame::ViewExists(const char* name) { return ResourceExists(m_pResourceCache, name, "PZV"); }
