/*
 * Defines the two engine globals and the constructor, which leaves every service, element pointer
 * and backdrop empty and takes the logical size from the default settings.
 */
#include "core/CGame.h"

CGame* g_pGame = nullptr;
bool g_GameStarted = false;

// The logical size can be read from m_Settings here only because m_Settings is declared before
// m_LogicalWidth and m_LogicalHeight; moving those members above it would read unconstructed
// settings.
CGame::CGame()
    : m_pGameWindow(nullptr),
      m_pViewport(nullptr),
      m_pDataSource(nullptr),
      m_pResourceCache(nullptr),
      m_pSoundManager(nullptr),
      m_pScreen(nullptr),
      m_pTimer(nullptr),
      m_MainScriptName("main"),
      m_DefaultFontName("0"),
      m_pDefaultFont(nullptr),
      m_MouseButtons(0),
      m_KeyStack{},
      m_KeyCount(0),
      m_pFocusedElement(nullptr),
      m_pHoveredElement(nullptr),
      m_pMouseCapture(nullptr),
      m_pBackdrop(nullptr),
      m_BackdropDisplayHeight(0),
      m_BackdropDisplayWidth(0),
      m_BackdropOffsetX(0),
      m_BackdropOffsetY(0),
      m_FullScreen(false),
      m_pTileLayers(nullptr),
      m_PriorityViewportHeight(-1),
      m_pWalkMap(nullptr),
      m_FrameCounter(0),
      m_BackgroundColour(0),
      m_LogicalWidth(m_Settings.gameWidth),
      m_LogicalHeight(m_Settings.gameHeight),
      m_GUIOrderChanged(false) {}
