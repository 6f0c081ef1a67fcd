// Start-up, the hand-over to the script's Run, and shut-down of the game.
#include <windows.h>

#include <memory>
#include <string>

#include "core/CGame.h"
#include "core/CGameViewport.h"
#include "core/CGameWindow.h"
#include "core/CTimer.h"
#include "core/DataSourceChoice.h"
#include "core/GameProbe.h"
#include "core/WindowPlacement.h"
#include "data/CCompoundFolder.h"
#include "data/GameDataFailure.h"
#include "data/Random.h"
#include "data/StringUtils.h"
#include "data/SpecialFolders.h"
#include "render/CFont.h"
#include "render/CPicture.h"
#include "render/CResourceCache.h"
#include "render/CScreen.h"
#include "render/CScriptText.h"
#include "render/CWalkMap.h"
#include "script/ScriptHost.h"
#include "script/ScriptHostOutcome.h"
#include "sound/CSoundManagerFMOD.h"
#include "sound/CSoundManagerWin32.h"

namespace {

constexpr const char* kErrorTitle = "Error";

// The FMOD back end when it starts, else, silently, the WAVE-only one.
CSoundManager* CreateSoundManager(HWND window) {
  CSoundManager* manager = new CSoundManagerFMOD(window);
  if (!manager->IsActive()) {
    delete manager;
    manager = new CSoundManagerWin32(window);
  }
  return manager;
}

}  // namespace

CGame::~CGame() {
  Shutdown();
  if (m_pGameWindow) m_pGameWindow->SetGame(nullptr);
  if (g_pGame == this) g_pGame = nullptr;
}

void CGame::ShowError(const char* text, bool ownedByWindow) {
  HWND owner = (ownedByWindow && m_pGameWindow) ? m_pGameWindow->GetHandle() : nullptr;
  MessageBoxA(owner, text, kErrorTitle, MB_OK | MB_ICONERROR);
}

bool CGame::Init() {
  try {
    ReportGameStep(GameStep::Shutdown, *this);
    Shutdown();

    ReportGameStep(GameStep::CreateTimer, *this);
    m_pTimer = new CTimer;
    PzeSrand(GetTickCount());

    ReportGameStep(GameStep::ChooseDataSource, *this);
    if (!ChooseDataSourceAndSettings()) return false;  // cancelled: no message

    ReportGameStep(GameStep::CreateGameWindow, *this);
    m_pGameWindow = new CGameWindow;
    if (!m_pGameWindow->GetHandle()) throw "Couldn't create window";
    m_pGameWindow->SetGame(this);

    ReportGameStep(GameStep::PlaceWindow, *this);
    m_LogicalWidth = m_Settings.flexibleResolution ? m_Settings.windowWidth : m_Settings.gameWidth;
    m_LogicalHeight =
        m_Settings.flexibleResolution ? m_Settings.windowHeight : m_Settings.gameHeight;
    if (m_Settings.flexibleResolution) {
      m_pGameWindow->SetMinClientSize(m_Settings.gameWidth, m_Settings.gameHeight);
    } else {
      m_pGameWindow->SetMinClientSize(m_Settings.windowWidth, m_Settings.windowHeight);
    }
    m_pGameWindow->SetClientSize(m_Settings.windowWidth, m_Settings.windowHeight);
    SetWindowTextA(m_pGameWindow->GetHandle(), m_Settings.windowTitle.c_str());
    m_pViewport = m_pGameWindow->GetViewport();
    MoveIntoWorkArea(m_pGameWindow->GetHandle());
    ReportWindowPlacement();

    ReportGameStep(GameStep::SetGamePointer, *this);
    g_pGame = this;

    ReportGameStep(GameStep::CreateWalkMap, *this);
    m_pWalkMap = new CWalkMap;
    ReportGameStep(GameStep::CreateScreen, *this);
    m_pScreen = new CScreen;
    m_pScreen->AttachWindow(m_pGameWindow);
    m_pScreen->SetFullScreen(false);
    m_pScreen->SetFlexibleResolution(m_Settings.flexibleResolution);
    m_pScreen->SetLogicalSize(m_LogicalWidth, m_LogicalHeight);
    if (!m_pScreen->CreateRenderer()) throw m_pScreen->GetLastErrorText();
    ReportGameStep(GameStep::CreateSoundManager, *this);
    m_pSoundManager = CreateSoundManager(m_pGameWindow->GetHandle());
    ReportGameStep(GameStep::CreateResourceCache, *this);
    m_pResourceCache = new CResourceCache(m_pScreen, m_pSoundManager, m_pDataSource);
    m_pResourceCache->SetSearchDescription(m_DataSourceDescription);
    return true;
  } catch (const char* text) {
    Shutdown();
    ShowError(text, false);
  } catch (const std::string& text) {
    Shutdown();
    ShowError(text.c_str(), false);
  }
  return false;
}

bool CGame::InitGame(const char* commandLine) {
  try {
    ReportGameStep(GameStep::ResetInput, *this);
    g_GameStarted = false;
    if (m_pTimer) m_pTimer->Reset();
    m_MouseButtons = 0;
    m_KeyCount = 0;

    ReportGameStep(GameStep::TakeDefaultFont, *this);
    TakeDefaultFont();

    ReportGameStep(GameStep::StartScriptHost, *this);
    if (!ScriptHost_Init(this)) throw "Couldn't start the script host";

    ReportGameStep(GameStep::DefineGlobals, *this);
    ScriptHost_SetConstString("PARAMS", commandLine ? commandLine : "");
    ScriptHost_SetConstNumber("WIDTH", GetWidth());
    ScriptHost_SetConstNumber("HEIGHT", GetHeight());
    ScriptHost_SetConstString("FOLDER_APPDATA", GetAppDataFolder().c_str());
    ScriptHost_SetConstString("FOLDER_LOCAL_APPDATA", GetLocalAppDataFolder().c_str());
    ScriptHost_SetConstString("FOLDER_MY_DOCUMENTS", GetMyDocumentsFolder().c_str());

    ReportGameStep(GameStep::RunMainScript, *this);
    std::unique_ptr<CScriptText> mainScript(GetScript(m_MainScriptName.c_str()));
    if (!mainScript) {
      ReportGameDataFailure("Couldn't load main script: no " + m_MainScriptName + ".PZS in " +
                            m_DataSourceDescription);
    }
    if (!RunScript(mainScript.get(), nullptr)) throw "Couldn't load main script";

    ReportGameStep(GameStep::CallInit, *this);
    if (!ScriptHost_Eval("Init ()", "CGame::InitGame ()")) throw "Unable to call Init()";

    ReportGameStep(GameStep::ShowGameWindow, *this);
    m_pGameWindow->Show(SW_SHOWNORMAL);
    m_pScreen->SetFullScreen(m_FullScreen);

    ReportGameStep(GameStep::Started, *this);
    g_GameStarted = true;
    return true;
  } catch (const char* text) {
    ShowError(text, true);
  } catch (const std::string& text) {
    ShowError(text.c_str(), true);
  }
  Shutdown();
  return false;
}

void CGame::Run() {
  try {
    ReportGameStep(GameStep::CallRun, *this);
    if (!ScriptHost_Eval("Run ()", "CGame::Run")) throw "Unable to call Run()";
  } catch (const char* text) {
    ShowError(text, true);
  } catch (const std::string& text) {
    ShowError(text.c_str(), true);
  }
}

// A game without its default font still starts: text drawing then has no
// font until the script asks for one, and the first font it asks for becomes
// the default (GetFont).
void CGame::TakeDefaultFont() {
  // A game that names no font and has none of the default name needs none:
  // that is not a failure worth a line on stderr.
  const bool unnamedAndAbsent = m_DefaultFontName == SSettingsFile().defaultFontName &&
                                !FontExists(m_DefaultFontName.c_str());
  m_pDefaultFont = m_pResourceCache && !unnamedAndAbsent
                       ? m_pResourceCache->GetFont(m_DefaultFontName.c_str())
                       : nullptr;
  if (m_pDefaultFont) {
    ++m_pDefaultFont->refCount;
  } else {
    std::string text = "Couldn't load the default font [" + m_DefaultFontName + "]\n";
    OutputDebugStringA(text.c_str());
  }
}

// An error that ends the game while the heap goes (a "Quit ()" that a
// finalizer's message pump ran) has no caller to show it: it is shown here,
// while the window still stands.
void CGame::ShutdownScripts() {
  ScriptHost_Shutdown();
  const std::string errorAtShutdown = ScriptHost_TakeErrorAtShutdown();
  if (!errorAtShutdown.empty()) ShowError(errorAtShutdown.c_str(), true);
  if (m_pResourceCache && m_pDefaultFont) m_pResourceCache->ReleaseFont(m_pDefaultFont);
  m_pDefaultFont = nullptr;
}

// The script host goes first, whichever way the game ends: the objects the
// scripts left give their fonts, views, textures and sounds back to the
// services as the heap goes. Each service is reported to the probe just
// before it is deleted, and only when it exists.
void CGame::Shutdown() {
  ShutdownScripts();
  if (m_pTimer) {
    ReportGameStep(GameStep::DeleteTimer, *this);
    delete m_pTimer;
    m_pTimer = nullptr;
  }
  if (m_pScreen) {
    ReportGameStep(GameStep::DeleteScreen, *this);
    delete m_pScreen;
    m_pScreen = nullptr;
    // A full-screen display gets a moment to return to the desktop.
    if (m_FullScreen) Sleep(1000);
  }
  // The cache frees its sounds through the sound manager, so it goes first.
  if (m_pResourceCache) {
    ReportGameStep(GameStep::DeleteResourceCache, *this);
    delete m_pResourceCache;
    m_pResourceCache = nullptr;
    m_pDefaultFont = nullptr;  // the cache deleted it
  }
  if (m_pSoundManager) {
    ReportGameStep(GameStep::DeleteSoundManager, *this);
    delete m_pSoundManager;
    m_pSoundManager = nullptr;
  }
  if (m_pDataSource) {
    ReportGameStep(GameStep::DeleteDataSource, *this);
    delete m_pDataSource;
    m_pDataSource = nullptr;
  }
  if (m_pBackdrop) {
    ReportGameStep(GameStep::DeleteBackdrop, *this);
    delete m_pBackdrop;
    m_pBackdrop = nullptr;
  }
  if (m_pWalkMap) {
    ReportGameStep(GameStep::DeleteWalkMap, *this);
    delete m_pWalkMap;
    m_pWalkMap = nullptr;
  }
}

// For the debugger output (PZE_DEBUG=1): what the window became.
void CGame::ReportWindowPlacement() {
  HWND frame = m_pGameWindow->GetHandle();
  RECT client = {0, 0, 0, 0}, window = {0, 0, 0, 0};
  GetClientRect(frame, &client);
  GetWindowRect(frame, &window);
  OutputDebugStringA(Format("Game window \"%s\": client %dx%d at (%d, %d), game %dx%d%s\n",
                            m_Settings.windowTitle.c_str(), static_cast<int>(client.right), static_cast<int>(client.bottom),
                            static_cast<int>(window.left), static_cast<int>(window.top), m_Settings.gameWidth,
                            m_Settings.gameHeight, m_Settings.flexibleResolution ? " (flexible)" : "")
                         .c_str());
}

bool CGame::ChooseDataSourceAndSettings() {
  SDataSourceChoice choice;
  SDataSourceCandidates candidates = FindDataSourceCandidates();
  if (!ChooseDataSource(candidates, choice)) return false;
  // Kept at once, so a failure further on deletes it with the rest.
  m_pDataSource = BuildDataSource(choice, &candidates);
  m_DataSourceDescription = DescribeDataSource(choice);
  SSettingsFile file = ReadSettingsFile(m_pDataSource);
  m_Settings = file.settings;
  m_MainScriptName = file.mainScriptName;
  m_DefaultFontName = file.defaultFontName;
  m_FullScreen = file.fullScreen;
  RECT work = {0, 0, 0, 0};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  ApplyWindowSizeRules(m_Settings, work.right - work.left, work.bottom - work.top);
  std::string why;
  if (!ApplyWindowSizeLimits(m_Settings, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), &why)) {
    ReportGameDataFailure(Format("%s: %s; the window takes the game size, %d x %d", SETTINGS_FILE_NAME,
                                 why.c_str(), m_Settings.windowWidth, m_Settings.windowHeight));
  }
  return true;
}

void CGame::SetFullScreen(bool on) {
  m_FullScreen = on;
  if (g_GameStarted && m_pScreen) m_pScreen->SetFullScreen(on);
}

void CGame::ToggleFullScreen() { SetFullScreen(!m_FullScreen); }
