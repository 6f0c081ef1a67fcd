// The thin facade operations over the window and the logical game size.
#include <windows.h>

#include "core/CGame.h"
#include "core/CGameWindow.h"
#include "render/CScreen.h"

// The screen's once it exists; the settings' before.
int CGame::GetWidth() const { return m_pScreen ? m_pScreen->GetLogicalWidth() : m_LogicalWidth; }
int CGame::GetHeight() const { return m_pScreen ? m_pScreen->GetLogicalHeight() : m_LogicalHeight; }
bool CGame::IsFlexible() const {
  return m_pScreen ? m_pScreen->IsFlexibleResolution() : m_Settings.flexibleResolution;
}

void CGame::SetTitle(const char* text) {
  if (m_pGameWindow) SetWindowTextA(m_pGameWindow->GetHandle(), text);
}

bool CGame::IsActive() const {
  return m_pGameWindow && GetActiveWindow() == m_pGameWindow->GetHandle();
}

