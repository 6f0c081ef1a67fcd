// Configuration of the software Direct3D 8 device, for tests: which formats,
// capabilities and vertex-processing modes it reports, what the device check
// answers, and switches that make creation or locking fail. The profile is
// process-wide and read live by every call; PzeD3D8_ResetProfile restores the
// default (X8R8G8B8, R5G6B5 and R8G8B8 displays, D24S8 depth, X8R8G8B8/A8R8G8B8/A8 textures,
// colour-write caps, textures of any size up to 8192, the largest square
// the device's surface limit holds).
#pragma once

#include <cstdint>
#include <vector>

#include "d3d8types.h"

enum class PzeD3D8DeviceCheck {
  Ok,        // TestCooperativeLevel succeeds
  Lost,      // lost and cannot be reset yet: Reset and Present fail with D3DERR_DEVICELOST
  NotReset,  // lost but ready: TestCooperativeLevel says D3DERR_DEVICENOTRESET until a Reset
};

struct PzeD3D8Profile {
  std::vector<D3DFORMAT> displayFormats;  // adapter / back-buffer formats
  std::vector<D3DFORMAT> depthFormats;    // depth/stencil formats
  std::vector<D3DFORMAT> textureFormats;  // texture formats (any display format)
  bool colourWriteCaps = true;            // D3DPMISCCAPS_COLORWRITEENABLE
  bool pow2TexturesOnly = false;          // D3DPTEXTURECAPS_POW2
  bool nonPow2Conditional = false;        // D3DPTEXTURECAPS_NONPOW2CONDITIONAL (with POW2)
  DWORD maxTextureWidth = 8192;
  DWORD maxTextureHeight = 8192;
  // Vertex-processing flags CreateDevice accepts (D3DCREATE_*_VERTEXPROCESSING).
  DWORD vertexProcessing = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING |
                           D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  PzeD3D8DeviceCheck deviceCheck = PzeD3D8DeviceCheck::Ok;
  bool failTextureCreation = false;  // CreateTexture answers E_OUTOFMEMORY
  bool failTextureLock = false;      // texture LockRect answers D3DERR_INVALIDCALL
  // Rasterizer switches for tests that compare the specialised paths with
  // the reference ones: every span through the generic loop, and quads drawn
  // as two triangles.
  bool genericSpansOnly = false;
  bool noQuadPath = false;
  // Threads that draw (read when a device is made or reset): 0 takes
  // PZE_RENDER_THREADS, else the number of cores; 1 draws every command at
  // once on the calling thread. Targets of fewer pixels than threadedPixels
  // are always drawn that way; bandRows (0: chosen by the device) is how
  // many rows of the target a thread draws at a time.
  int renderThreads = 0;
  uint64_t threadedPixels = kThreadedPixels;
  int bandRows = 0;
  // Below this many pixels a target is drawn on one thread: starting the
  // threads costs more than they save. bench_frame measured 640x480 slower on
  // eight threads than on one (616 against 504 us) and 1280x960 faster (922
  // against 2059 us).
  static constexpr uint64_t kThreadedPixels = 1024 * 1024;
};

// The live profile; changes take effect on the next call that reads them.
PzeD3D8Profile& PzeD3D8_Profile();
void PzeD3D8_ResetProfile();

// How many textures of the device exist now, in every device (tests find
// leaked textures with it).
unsigned PzeD3D8_LiveTextureCount();

struct IDirect3DDevice8;

// The depth and stencil values of a device's current depth/stencil surface,
// rows top first, once everything drawn so far has reached them; false when
// it has none (tests compare them between ways of drawing).
bool PzeD3D8_ReadDepthStencil(IDirect3DDevice8* device, std::vector<uint32_t>* depth,
                              std::vector<uint8_t>* stencil);
