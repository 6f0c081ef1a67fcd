// The base render state, the cached render states and clipping.
#include <algorithm>

#include "render/CRendererD3D8.h"
#include "render/RendererD3D8Record.h"

namespace {

SRendererD3D8Record& R = g_RendererD3D8;

constexpr DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

void RenderState(D3DRENDERSTATETYPE state, DWORD value) { R.device->SetRenderState(state, value); }
void StageState(D3DTEXTURESTAGESTATETYPE state, DWORD value) { R.device->SetTextureStageState(0, state, value); }

// Programs blending from the cached blend mode and its factors. Without the
// colour-write caps, colour writing off is blending that keeps the
// destination (source zero, destination one); turning it back on restores
// what the blend mode asks for, so the cache always tells the truth.
void ApplyBlend() {
  if (!R.colourWriteCaps && !R.colourWrite) {
    RenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    RenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    RenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    return;
  }
  RenderState(D3DRS_ALPHABLENDENABLE, R.blendMode == BLEND_OPAQUE ? FALSE : TRUE);
  RenderState(D3DRS_SRCBLEND, R.srcBlend);
  RenderState(D3DRS_DESTBLEND, R.destBlend);
}

}  // namespace

void CRendererD3D8::ResetRenderStates() {
  if (!R.device) return;
  R.currentTexture = nullptr;
  R.device->SetTexture(0, nullptr);
  // A reset puts the viewport and the stencil back to their defaults.
  R.clipActive = false;
  R.device->SetVertexShader(kVertexFormat);
  RenderState(D3DRS_ALPHAREF, 0);
  RenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  RenderState(D3DRS_ALPHATESTENABLE, TRUE);
  RenderState(D3DRS_LIGHTING, FALSE);
  RenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  if (R.stencil) {
    RenderState(D3DRS_STENCILREF, 0);
    RenderState(D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL);
    RenderState(D3DRS_STENCILENABLE, FALSE);
  }
  RenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  StageState(D3DTSS_TEXCOORDINDEX, 0);
  StageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
  StageState(D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  StageState(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  StageState(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  StageState(D3DTSS_COLOROP, D3DTOP_MODULATE);
  StageState(D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  StageState(D3DTSS_MIPFILTER, D3DTEXF_NONE);
  StageState(D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  StageState(D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  SetBlendMode(R.blendMode, true);
  SetDepthTest(true, true);
  SetDepthWrite(true, true);
  // A device reset puts sampling and colour writing back to the device's
  // defaults, behind the caches' backs: the cached values go to the device
  // again, so the next sprite that asks for filtering gets it.
  SetColourWrite(R.colourWrite, true);
  SetFiltering(R.filtering, true);
  R.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | (R.stencil ? D3DCLEAR_STENCIL : 0), 0, 1.0f, 0);
}

int CRendererD3D8::GetBlendMode() { return R.blendMode; }
bool CRendererD3D8::GetColourWrite() { return R.colourWrite; }
bool CRendererD3D8::GetFiltering() { return R.filtering; }
bool CRendererD3D8::GetDepthTest() { return R.depthTest; }
bool CRendererD3D8::GetDepthWrite() { return R.depthWrite; }

void CRendererD3D8::SetBlendMode(int mode, bool force) {
  if (!R.device || (mode == R.blendMode && !force)) return;
  SetDepthWrite(mode != BLEND_ADDITIVE, false);
  switch (mode) {
    case BLEND_OPAQUE:
      R.srcBlend = D3DBLEND_ONE;
      R.destBlend = D3DBLEND_ZERO;
      break;
    case BLEND_PREMULTIPLIED:
      R.srcBlend = D3DBLEND_ONE;
      R.destBlend = D3DBLEND_INVSRCALPHA;
      break;
    case BLEND_ADDITIVE:
      R.srcBlend = D3DBLEND_ONE;
      R.destBlend = D3DBLEND_ONE;
      break;
    default:  // blending on, the factors as they were
      break;
  }
  R.blendMode = mode;
  ApplyBlend();
}

void CRendererD3D8::SetColourWrite(bool on, bool force) {
  if (!R.device || (on == R.colourWrite && !force)) return;
  R.colourWrite = on;
  if (R.colourWriteCaps)
    RenderState(D3DRS_COLORWRITEENABLE, on ? 0xF : 0);
  else
    ApplyBlend();
}

void CRendererD3D8::SetFiltering(bool on, bool force) {
  if (!R.device || (on == R.filtering && !force)) return;
  DWORD filter = on ? D3DTEXF_LINEAR : D3DTEXF_POINT;
  StageState(D3DTSS_MAGFILTER, filter);
  StageState(D3DTSS_MINFILTER, filter);
  R.filtering = on;
}

void CRendererD3D8::SetDepthTest(bool on, bool force) {
  if (!R.device || (on == R.depthTest && !force)) return;
  RenderState(D3DRS_ZENABLE, on ? D3DZB_TRUE : D3DZB_FALSE);
  R.depthTest = on;
}

void CRendererD3D8::SetDepthWrite(bool on, bool force) {
  if (!R.device || (on == R.depthWrite && !force)) return;
  RenderState(D3DRS_ZWRITEENABLE, on ? TRUE : FALSE);
  R.depthWrite = on;
}

bool CRendererD3D8::SetClipRect(int left, int top, int right, int bottom) {
  if (!R.device) return false;
  // The device takes unsigned positions: a rectangle reaching past the
  // top-left corner starts at it.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::max(right, left);
  bottom = std::max(bottom, top);
  if (R.stencil) {
    if (!R.clipActive) {
      RenderState(D3DRS_STENCILENABLE, TRUE);
      R.clipActive = true;
    }
    if (right > left && bottom > top) {
      D3DRECT rect = {left, top, right, bottom};
      R.device->Clear(1, &rect, D3DCLEAR_STENCIL, 0, 1.0f, 1);
    }
    return true;
  }
  bool began = !R.clipActive;
  if (began) {
    R.device->GetViewport(&R.savedViewport);
    R.clipActive = true;
  }
  D3DVIEWPORT8 viewport = {static_cast<DWORD>(left), static_cast<DWORD>(top), static_cast<DWORD>(right - left),
                           static_cast<DWORD>(bottom - top), 0.0f, 1.0f};
  R.device->SetViewport(&viewport);
  return began;
}

void CRendererD3D8::ResetClipRect() {
  if (!R.device || !R.clipActive) return;
  if (R.stencil) {
    RenderState(D3DRS_STENCILENABLE, FALSE);
    R.device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
  } else {
    R.device->SetViewport(&R.savedViewport);
  }
  R.clipActive = false;
}
