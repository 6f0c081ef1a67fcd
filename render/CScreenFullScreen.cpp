// Switching between the window and full screen. Full screen is a borderless
// window over the bounds of the monitor the game window is on.
#include "core/CGameViewport.h"
#include "core/CGameWindow.h"
#include "render/CScreen.h"

void CScreen::SetFullScreen(bool on) {
  if (m_FlexibleResolution) return;
  HWND window = m_pGameWindow ? m_pGameWindow->GetHandle() : nullptr;
  if (!m_FullScreen) {
    m_WindowedWidth = m_BackBufferWidth;
    m_WindowedHeight = m_BackBufferHeight;
    m_WindowedBits = m_BackBufferBits;
    m_WindowedPlacement = {};
    m_WindowedPlacement.length = sizeof(m_WindowedPlacement);
    if (window) GetWindowPlacement(window, &m_WindowedPlacement);
  }
  if (m_pRenderer) {
    int width, height;
    if (on) {
      if (m_pGameWindow) {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& r = monitor.rcMonitor;
        m_pGameWindow->SetFullScreenStyle(true, r.left, r.top, r.right - r.left, r.bottom - r.top);
      }
      RECT client = {};
      if (m_pViewport) GetClientRect(m_pViewport->GetHandle(), &client);
      width = client.right - client.left;
      height = client.bottom - client.top;
    } else {
      width = m_WindowedWidth;
      height = m_WindowedHeight;
      m_BackBufferBits = m_WindowedBits;
    }
    // The new style's resize may already have brought the device there. A
    // size the device cannot take leaves the screen at the size it has.
    bool resized = (width != m_BackBufferWidth || height != m_BackBufferHeight) && ResizeDevice(width, height);
    if (!resized) RestoreAfterReset();
    UpdateScales();
    if (!on && m_pGameWindow) {
      const RECT& r = m_WindowedPlacement.rcNormalPosition;
      m_pGameWindow->SetFullScreenStyle(false, r.left, r.top, r.right - r.left, r.bottom - r.top);
      SetWindowPlacement(window, &m_WindowedPlacement);
    }
  }
  m_FullScreen = on;
}
