// Device resets, scenes, presentation, clears and draws.
#include "render/CRendererD3D8.h"
#include "render/RendererD3D8Record.h"

namespace {

SRendererD3D8Record& R = g_RendererD3D8;

}  // namespace

bool CRendererD3D8::ResizeBackBuffer(int width, int height) {
  // A minimised window reports 0 x 0: there is no such back buffer, and the
  // old one keeps serving until the window has a size again.
  if (!R.device || width <= 0 || height <= 0) return false;
  D3DPRESENT_PARAMETERS saved = R.present;
  R.present.BackBufferWidth = static_cast<UINT>(width);
  R.present.BackBufferHeight = static_cast<UINT>(height);
  R.present.Windowed = TRUE;
  if (SUCCEEDED(R.device->Reset(&R.present))) return true;
  R.present = saved;
  return false;
}

int CRendererD3D8::CheckDevice() {
  if (!R.device) return DEVICE_LOST;
  HRESULT hr = R.device->TestCooperativeLevel();
  if (SUCCEEDED(hr)) return DEVICE_READY;
  if (hr == D3DERR_DEVICENOTRESET) return SUCCEEDED(R.device->Reset(&R.present)) ? DEVICE_RESET : DEVICE_LOST;
  return DEVICE_LOST;
}

void CRendererD3D8::BeginScene() {
  if (R.device) R.device->BeginScene();
}

void CRendererD3D8::EndScene() {
  if (R.device) R.device->EndScene();
}

void CRendererD3D8::Present() {
  if (R.device) R.device->Present(nullptr, nullptr, R.present.hDeviceWindow, nullptr);
}

void CRendererD3D8::Clear(uint8_t flags, uint32_t colour, float z, uint32_t stencil) {
  if (!R.device) return;
  DWORD d3dFlags = 0;
  if (flags & CLEAR_TARGET) d3dFlags |= D3DCLEAR_TARGET;
  if (flags & CLEAR_DEPTH) d3dFlags |= D3DCLEAR_ZBUFFER;
  // A depth format without stencil cannot clear one.
  if ((flags & CLEAR_STENCIL) && R.stencil) d3dFlags |= D3DCLEAR_STENCIL;
  if (d3dFlags) R.device->Clear(0, nullptr, d3dFlags, colour, z, stencil);
}

void CRendererD3D8::DrawTriangleFan(int triangles, const SVertex* vertices) {
  if (!R.device || triangles <= 0 || !vertices) return;
  R.device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, static_cast<UINT>(triangles), vertices, sizeof(SVertex));
}

void CRendererD3D8::DrawTriangleList(int triangles, const SVertex* vertices) {
  if (!R.device || triangles <= 0 || !vertices) return;
  R.device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(triangles), vertices, sizeof(SVertex));
}
