// Our own Direct3D 8 interface: the device, texture and surface calls the
// renderer makes, served by the software device in platform/d3d8. The
// interfaces are abstract classes with COM-style reference counts; Release
// of the last reference frees the object.
#pragma once

#include "d3d8caps.h"
#include "d3d8types.h"

// Only a pointer to RGNDATA appears, in Present, so an incomplete declaration is enough.
struct _RGNDATA;
typedef struct _RGNDATA RGNDATA;

#ifndef STDMETHODCALLTYPE
#define STDMETHODCALLTYPE
#endif

// Every interface below derives from this, so each object is counted and given up through the same
// two calls.
struct IUnknown {
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  // A protected non-virtual destructor means delete through an interface pointer does not compile,
  // so an object can end only through Release.
  ~IUnknown() = default;
};

// This declares no methods and only gives textures a common resource base.
struct IDirect3DResource8 : public IUnknown {
 protected:
  ~IDirect3DResource8() = default;
};

// SetTexture takes this base type, so an IDirect3DTexture8 pointer converts to it implicitly.
struct IDirect3DBaseTexture8 : public IDirect3DResource8 {
 protected:
  ~IDirect3DBaseTexture8() = default;
};

struct IDirect3DSurface8 : public IUnknown {
  // The pitch and address of the locked area are written into pLockedRect.
  virtual HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnlockRect() = 0;

 protected:
  ~IDirect3DSurface8() = default;
};

struct IDirect3DTexture8 : public IDirect3DBaseTexture8 {
  // Level picks one mip level, and LockRect and UnlockRect address levels by the same index.
  // LockRect answers D3DERR_INVALIDCALL while the profile's failTextureLock is set.
  virtual HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                                             DWORD Flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnlockRect(UINT Level) = 0;

 protected:
  ~IDirect3DTexture8() = default;
};

struct IDirect3DDevice8 : public IUnknown {
  // The answer follows the profile's deviceCheck: D3DERR_DEVICENOTRESET in the NotReset case until
  // a Reset.
  virtual HRESULT STDMETHODCALLTYPE TestCooperativeLevel() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS8* pCaps) = 0;
  // This fails with D3DERR_DEVICELOST while deviceCheck is Lost. The profile's thread settings are
  // read again here.
  virtual HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
  // This also fails with D3DERR_DEVICELOST while deviceCheck is Lost.
  virtual HRESULT STDMETHODCALLTYPE Present(const RECT* pSourceRect, const RECT* pDestRect,
                                            HWND hDestWindowOverride, const RGNDATA* pDirtyRegion) = 0;
  // This answers E_OUTOFMEMORY while the profile's failTextureCreation is set.
  // PzeD3D8_LiveTextureCount counts the textures it has made that still exist.
  virtual HRESULT STDMETHODCALLTYPE CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage,
                                                  D3DFORMAT Format, D3DPOOL Pool,
                                                  IDirect3DTexture8** ppTexture) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format,
                                                       D3DMULTISAMPLE_TYPE MultiSample, BOOL Lockable,
                                                       IDirect3DSurface8** ppSurface) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                              D3DMULTISAMPLE_TYPE MultiSample,
                                                              IDirect3DSurface8** ppSurface) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateImageSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                       IDirect3DSurface8** ppSurface) = 0;
  virtual HRESULT STDMETHODCALLTYPE CopyRects(IDirect3DSurface8* pSourceSurface, const RECT* pSourceRectsArray,
                                              UINT cRects, IDirect3DSurface8* pDestinationSurface,
                                              const POINT* pDestPointsArray) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetRenderTarget(IDirect3DSurface8* pRenderTarget,
                                                    IDirect3DSurface8* pNewZStencil) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRenderTarget(IDirect3DSurface8** ppRenderTarget) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface8** ppZStencilSurface) = 0;
  virtual HRESULT STDMETHODCALLTYPE BeginScene() = 0;
  virtual HRESULT STDMETHODCALLTYPE EndScene() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color,
                                          float Z, DWORD Stencil) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT8* pViewport) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT8* pViewport) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetTexture(DWORD Stage, IDirect3DBaseTexture8* pTexture) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                                         DWORD Value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD Handle) = 0;
  // The vertices are read from caller memory, VertexStreamZeroStride bytes apart, in the layout
  // chosen by SetVertexShader. PrimitiveCount counts primitives, not vertices.
  virtual HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                                    const void* pVertexStreamZeroData,
                                                    UINT VertexStreamZeroStride) = 0;

 protected:
  ~IDirect3DDevice8() = default;
};

// The object from which devices are made, and through which the profile's display and depth
// formats are queried.
struct IDirect3D8 : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                                      DWORD Usage, D3DRESOURCETYPE RType,
                                                      D3DFORMAT CheckFormat) = 0;
  virtual HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType,
                                                           D3DFORMAT AdapterFormat,
                                                           D3DFORMAT RenderTargetFormat,
                                                           D3DFORMAT DepthStencilFormat) = 0;
  // Only the vertex-processing flags in the profile's vertexProcessing are accepted.
  // renderThreads, threadedPixels and bandRows are read when the device is made.
  virtual HRESULT STDMETHODCALLTYPE CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                                                 DWORD BehaviorFlags,
                                                 D3DPRESENT_PARAMETERS* pPresentationParameters,
                                                 IDirect3DDevice8** ppReturnedDeviceInterface) = 0;

 protected:
  ~IDirect3D8() = default;
};

typedef IDirect3D8* LPDIRECT3D8;
typedef IDirect3DDevice8* LPDIRECT3DDEVICE8;
typedef IDirect3DTexture8* LPDIRECT3DTEXTURE8;
typedef IDirect3DSurface8* LPDIRECT3DSURFACE8;

// This is the one free function here. It returns the IDirect3D8 object that CreateDevice is called
// on, and the caller gives that reference up with Release.
IDirect3D8* WINAPI Direct3DCreate8(UINT SDKVersion);
