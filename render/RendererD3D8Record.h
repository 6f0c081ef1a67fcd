// The process-wide state of the Direct3D 8 renderer: the interfaces, the
// present parameters, the chosen formats, the device caps and the caches of
// the render states.
#pragma once

#include <d3d8.h>

#include <unordered_set>

#include "image/PixelFormat.h"

struct SRendererD3D8Record {
  IDirect3D8* direct3d = nullptr;
  IDirect3DDevice8* device = nullptr;
  D3DPRESENT_PARAMETERS present = {};

  D3DFORMAT displayFormat = D3DFMT_UNKNOWN;
  D3DFORMAT depthFormat = D3DFMT_UNKNOWN;
  bool stencil = false;

  D3DFORMAT opaqueFormat = D3DFMT_UNKNOWN;
  PixelFormat opaquePixelFormat = PF_NONE;
  int opaqueBytes = 0;
  D3DFORMAT alphaFormat = D3DFMT_UNKNOWN;
  PixelFormat alphaPixelFormat = PF_NONE;
  int alphaBytes = 0;
  D3DFORMAT maskFormat = D3DFMT_UNKNOWN;
  int maskBytes = -1;

  bool colourWriteCaps = false;
  bool nonPow2Textures = false;
  int maxTextureWidth = 0;
  int maxTextureHeight = 0;

  int blendMode = -1;  // none yet: the first set always reaches the device
  DWORD srcBlend = D3DBLEND_ONE;  // the factors the blend modes chose
  DWORD destBlend = D3DBLEND_ZERO;
  bool colourWrite = true;
  bool filtering = false;
  bool depthTest = false;
  bool depthWrite = false;

  bool clipActive = false;
  D3DVIEWPORT8 savedViewport = {};

  IDirect3DTexture8* currentTexture = nullptr;
  // Every texture made and not yet released: what a shutdown still frees
  // (a view deleted after its screen cannot give its pages back).
  std::unordered_set<IDirect3DTexture8*> textures;
};

// The one record; SRendererD3D8Record{} is its state before Init and after Shutdown.
extern SRendererD3D8Record g_RendererD3D8;

inline IDirect3DTexture8* AsD3DTexture(void* texture) { return static_cast<IDirect3DTexture8*>(texture); }
