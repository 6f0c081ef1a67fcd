// The display mode: the window, the back buffer, the logical size and the
// scale between them, and the renderer's life.
#include "core/CGameViewport.h"
#include "core/CGameWindow.h"
#include "data/GameDataFailure.h"
#include "image/CBitmapProxy.h"
#include "render/CRendererD3D8.h"
#include "render/CScreen.h"
#include "render/CView.h"

namespace {

// The desktop's colour depth; 32 when the display cannot say.
int DesktopBitsPerPixel() {
  DEVMODEA mode = {};
  mode.dmSize = sizeof(mode);
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) || mode.dmBitsPerPel == 0) return 32;
  return static_cast<int>(mode.dmBitsPerPel);
}

ScreenErrorCode ErrorForInitFailure(CRendererD3D8::InitFailure failure) {
  switch (failure) {
    case CRendererD3D8::INIT_NO_DIRECT3D: return SCREEN_NO_DIRECT3D;
    // Both are cured by a 32-bit desktop, which is what the text advises.
    case CRendererD3D8::INIT_NO_BACK_BUFFER_FORMAT:
    case CRendererD3D8::INIT_NO_DEPTH_FORMAT: return SCREEN_NO_DEPTH_FORMAT;
    case CRendererD3D8::INIT_NO_DEVICE: return SCREEN_NO_DEVICE;
    default: return SCREEN_UNKNOWN_FAILURE;
  }
}

}  // namespace

void CScreen::AttachWindow(CGameWindow* window) {
  m_pGameWindow = window;
  m_pViewport = window ? window->GetViewport() : nullptr;
  RECT client = {};
  if (window) GetClientRect(window->GetHandle(), &client);
  SetDisplayModeValues(client.right - client.left, client.bottom - client.top, DesktopBitsPerPixel());
}

void CScreen::SetDisplayModeValues(int width, int height, int bitsPerPixel) {
  SDisplayMode mode = {width, height, bitsPerPixel};
  SetDisplayMode(mode);
}

bool CScreen::SetDisplayMode(const SDisplayMode& mode) {
  m_BackBufferWidth = mode.width;
  m_BackBufferHeight = mode.height;
  m_BackBufferBits = mode.bitsPerPixel;
  SetLogicalSize(m_BackBufferWidth, m_BackBufferHeight);
  return true;
}

void CScreen::UpdateScales() {
  if (m_FlexibleResolution || m_LogicalWidth <= 0 || m_LogicalHeight <= 0) {
    m_ScaleX = m_ScaleY = 1.0f;
    return;
  }
  m_ScaleX = static_cast<float>(m_BackBufferWidth) / static_cast<float>(m_LogicalWidth);
  m_ScaleY = static_cast<float>(m_BackBufferHeight) / static_cast<float>(m_LogicalHeight);
}

bool CScreen::ResizeDevice(int width, int height) {
  if (!m_pRenderer->ResizeBackBuffer(width, height)) return false;
  m_BackBufferWidth = width;
  m_BackBufferHeight = height;
  RestoreAfterReset();
  return true;
}

void CScreen::SetLogicalSize(int width, int height) {
  // A game has no empty size; a minimised window keeps the last one.
  if (width <= 0 || height <= 0) return;
  if (m_FlexibleResolution && m_pRenderer && (m_BackBufferWidth != width || m_BackBufferHeight != height)) {
    // The back buffer must equal the logical size: when the device cannot
    // follow, the game stays at its old size rather than draw at a wrong scale.
    if (!ResizeDevice(width, height)) return;
  }
  m_LogicalWidth = width;
  m_LogicalHeight = height;
  UpdateScales();
}

void CScreen::ResizeBackBuffer(int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (m_pRenderer) {
    if (!ResizeDevice(width, height)) return;
  } else {
    m_BackBufferWidth = width;
    m_BackBufferHeight = height;
  }
  UpdateScales();
}

bool CScreen::CreateRenderer() {
  m_LastError = SCREEN_OK;
  ShutdownRenderer();
  CRendererD3D8* renderer = new CRendererD3D8;
  HWND focusWindow = m_pGameWindow ? m_pGameWindow->GetHandle() : nullptr;
  HWND deviceWindow = m_pViewport ? m_pViewport->GetHandle() : nullptr;
  if (!renderer->Init(focusWindow, deviceWindow, m_BackBufferWidth, m_BackBufferHeight, m_BackBufferBits)) {
    m_LastError = ErrorForInitFailure(renderer->GetInitFailure());
    delete renderer;
    return false;
  }
  m_pRenderer = renderer;
  RestoreAfterReset();
  CView::SetScreen(this);
  return true;
}

void CScreen::AdoptRenderer(CRenderer* renderer) {
  ShutdownRenderer();
  m_LastError = SCREEN_OK;
  m_pRenderer = renderer;
  RestoreAfterReset();
  if (renderer) CView::SetScreen(this);
}

void CScreen::RestoreAfterReset() {
  if (!m_pRenderer) return;
  m_pRenderer->ResetRenderStates();
  if (m_BackgroundKind == BACKGROUND_PICTURE) {
    if (!SetBackdropPicture(m_pBackdropPicture))
      ReportGameDataFailure("The backdrop picture is left out: " + m_BackdropFailure);
  } else {
    SetBackgroundColour(m_BackgroundColour);
  }
}

void CScreen::ShutdownRenderer() {
  if (!m_pRenderer) return;
  if (CView::GetScreen() == this) CView::SetScreen(nullptr);
  // The device's textures go with it.
  ClearBackgroundTiles();
  ClearMaskTiles();
  for (CBitmapProxy* image : m_ImageLayers) ReleaseImageLayerTexture(image);
  m_pRenderer->Shutdown();
  delete m_pRenderer;
  m_pRenderer = nullptr;
}
