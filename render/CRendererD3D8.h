// The render device over Direct3D 8. Its device state lives in one
// process-wide record (RendererD3D8Record.h), so there is exactly one such
// renderer per process; the object itself is only the interface.
#pragma once

#include <d3d8.h>

#include "render/CRenderer.h"

class CRendererD3D8 : public CRenderer {
 public:
  // Which step of Init failed, so that the screen can name the failure.
  enum InitFailure {
    INIT_OK = 0,
    INIT_NO_DIRECT3D,
    INIT_NO_BACK_BUFFER_FORMAT,
    INIT_NO_DEPTH_FORMAT,
    INIT_NO_DEVICE,
    INIT_NO_MASK_FORMAT,
  };

  CRendererD3D8() = default;
  ~CRendererD3D8() override;

  bool Init(HWND focusWindow, HWND deviceWindow, int width, int height, int bitsPerPixel) override;
  void Shutdown() override;
  bool SupportsNonPow2Textures() override;
  int GetMaxTextureHeight() override;
  int GetMaxTextureWidth() override;
  float GetTexelOffset() override;
  bool ResizeBackBuffer(int width, int height) override;
  int CheckDevice() override;
  void BeginScene() override;
  void EndScene() override;
  void Present() override;
  void Clear(uint8_t flags, uint32_t colour, float z, uint32_t stencil) override;
  void ResetRenderStates() override;

  int GetBlendMode() override;
  bool GetColourWrite() override;
  bool GetFiltering() override;
  bool GetDepthTest() override;
  bool GetDepthWrite() override;
  void SetBlendMode(int mode, bool force) override;
  void SetColourWrite(bool on, bool force) override;
  void SetFiltering(bool on, bool force) override;
  void SetDepthTest(bool on, bool force) override;
  void SetDepthWrite(bool on, bool force) override;

  bool SetClipRect(int left, int top, int right, int bottom) override;
  void ResetClipRect() override;

  RenderTexture CreateMaskTexture(int width, int height) override;
  void ReleaseMaskTexture(RenderTexture texture) override;
  bool LockMaskTexture(RenderTexture texture, uint8_t** bits, int* pitch, int* bytesPerTexel) override;
  void UnlockMaskTexture(RenderTexture texture) override;

  RenderTexture CreateTexture(int width, int height, bool alpha) override;
  void ReleaseTexture(RenderTexture texture) override;
  bool LockTexture(RenderTexture texture, uint8_t** bits, int* pitch, int* bytesPerPixel) override;
  void UnlockTexture(RenderTexture texture) override;
  void UploadImage(RenderTexture texture, const CBitmapInterface* bitmap, bool discard) override;
  void SetTexture(RenderTexture texture) override;

  CBitmap* RenderToImage(CScreen* screen, int width, int height, int outputWidth, int outputHeight) override;
  void DrawTriangleFan(int triangles, const SVertex* vertices) override;
  void DrawTriangleList(int triangles, const SVertex* vertices) override;
  CBitmapBuffer* ConvertImageForTexture(const CBitmapInterface* bitmap) override;

  InitFailure GetInitFailure() const { return m_InitFailure; }

  // The back-buffer format for a colour depth; D3DFMT_UNKNOWN for none.
  static D3DFORMAT SelectBackBufferFormat(int bitsPerPixel);
  // A texture of that format can be made on the display format.
  static bool IsTextureFormatSupported(D3DFORMAT format);
  // Records the format as the mask format when it is supported.
  static bool TryMaskFormat(D3DFORMAT format, int bytesPerTexel);
  static void RestoreScreen(CScreen* screen);

 private:
  void SelectTextureFormats();
  void ReleaseDevice();

  InitFailure m_InitFailure = INIT_OK;
};
