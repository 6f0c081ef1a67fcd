// The abstract render device. The screen manager creates the one instance,
// owns it and is its only caller; everything else draws through the screen.
// It offers a back buffer with depth, five cached render states, a clip
// rectangle, textures as opaque handles, frame capture into a bitmap and two
// ways of drawing pre-transformed triangles.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class CBitmap;
class CBitmapBuffer;
class CBitmapInterface;
class CScreen;

// The vertex of every draw call, handed to the device as an array with a
// 28-byte stride.
struct SVertex {
  float x;          // back-buffer pixels, already transformed
  float y;          // downwards
  float z;          // 0.0 near .. 1.0 far; scene depths lie between 0.5 and 1.0
  float rhw;        // 1 / (z + 1) for the screen's primitives, 0.5 for full-screen quads
  uint32_t colour;  // 0xAARRGGBB, multiplied with the texture when one is set
  float u;          // 0.0 left .. 1.0 right
  float v;          // 0.0 top .. 1.0 bottom
};
static_assert(sizeof(SVertex) == 28, "the device reads vertices with a 28-byte stride");
static_assert(offsetof(SVertex, colour) == 16 && offsetof(SVertex, u) == 20, "vertex layout");

// Opaque texture handle owned by the device; null means no texture.
typedef void* RenderTexture;

// Blend modes: the source replaces the destination; premultiplied
// translucency (src + dst * (1 - src alpha)); additive (src + dst, and depth
// writing off). Any other value turns blending on and keeps the factors.
enum : int { BLEND_OPAQUE = 0, BLEND_PREMULTIPLIED = 1, BLEND_ADDITIVE = 2 };

// Clear flags.
enum : uint8_t { CLEAR_TARGET = 1, CLEAR_DEPTH = 2, CLEAR_STENCIL = 4 };

// Device check results.
enum : int {
  DEVICE_READY = 0,
  DEVICE_RESET = 1,  // was lost and has just been reset: restore states, skip the frame
  DEVICE_LOST = 2,   // lost and cannot be reset yet
};

class CRenderer {
 public:
  virtual ~CRenderer() = default;

  // Creates the device with a back buffer of that size and colour depth (16,
  // 24 or 32); false on any failure, with nothing left allocated.
  virtual bool Init(HWND focusWindow, HWND deviceWindow, int width, int height, int bitsPerPixel) = 0;
  // Clears the screen to black, presents it and releases the device.
  virtual void Shutdown() = 0;
  virtual bool SupportsNonPow2Textures() = 0;
  virtual int GetMaxTextureHeight() = 0;
  virtual int GetMaxTextureWidth() = 0;
  // Offset between pixel centres and texel centres.
  virtual float GetTexelOffset();
  // Resets the device with a new back-buffer size; false keeps the old one.
  virtual bool ResizeBackBuffer(int width, int height) = 0;
  virtual int CheckDevice() = 0;
  virtual void BeginScene() = 0;
  virtual void EndScene() = 0;
  virtual void Present() = 0;
  virtual void Clear(uint8_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
  // The base state: texture stage, alpha test, depth comparison, stencil
  // ready for clipping, the cached blend mode, depth test and writing on,
  // and the cached filtering and colour writing programmed again.
  virtual void ResetRenderStates() = 0;

  virtual int GetBlendMode() = 0;
  virtual bool GetColourWrite() = 0;
  virtual bool GetFiltering() = 0;
  virtual bool GetDepthTest() = 0;
  virtual bool GetDepthWrite() = 0;
  // Cached setters: nothing happens when the value equals the cached one and
  // force is false. Setting the blend mode first sets depth writing to
  // (mode != 2) without force.
  virtual void SetBlendMode(int mode, bool force) = 0;
  virtual void SetColourWrite(bool on, bool force) = 0;
  virtual void SetFiltering(bool on, bool force) = 0;
  virtual void SetDepthTest(bool on, bool force) = 0;
  virtual void SetDepthWrite(bool on, bool force) = 0;

  // Back-buffer pixels, right and bottom exclusive.
  virtual bool SetClipRect(int left, int top, int right, int bottom) = 0;
  virtual void ResetClipRect() = 0;

  // Textures in the depth-mask format.
  virtual RenderTexture CreateMaskTexture(int width, int height) = 0;
  virtual void ReleaseMaskTexture(RenderTexture texture) = 0;
  // False (and bits null) when the texture cannot be locked.
  virtual bool LockMaskTexture(RenderTexture texture, uint8_t** bits, int* pitch, int* bytesPerTexel) = 0;
  virtual void UnlockMaskTexture(RenderTexture texture) = 0;

  // A texture of the bitmap's size holding its pixels (premultiplied when it
  // has alpha); null when the texture cannot be made.
  virtual RenderTexture CreateTextureFromImage(const CBitmapInterface* bitmap);
  // One level, in the device's alpha or opaque texture format; null on failure.
  virtual RenderTexture CreateTexture(int width, int height, bool alpha) = 0;
  // Null is ignored; a texture that is set is unset first.
  virtual void ReleaseTexture(RenderTexture texture) = 0;
  // The whole top level, rows top first. False (and bits null) when the
  // texture cannot be locked.
  virtual bool LockTexture(RenderTexture texture, uint8_t** bits, int* pitch, int* bytesPerPixel) = 0;
  virtual void UnlockTexture(RenderTexture texture) = 0;
  // Copies the bitmap into the texture; the bitmap itself is left unchanged.
  virtual void UploadImage(RenderTexture texture, const CBitmapInterface* bitmap, bool discard) = 0;
  // The texture of all following draws; null draws the vertex colour alone.
  virtual void SetTexture(RenderTexture texture) = 0;

  // Renders one frame of the screen off-screen at width x height and returns
  // it as a new opaque PF_A8R8G8B8 bitmap of the output size, or null.
  virtual CBitmap* RenderToImage(CScreen* screen, int width, int height, int outputWidth, int outputHeight) = 0;
  // A fan of n triangles over n + 2 vertices; a list of n over 3n.
  virtual void DrawTriangleFan(int triangles, const SVertex* vertices) = 0;
  virtual void DrawTriangleList(int triangles, const SVertex* vertices) = 0;
  // A new bitmap in the pixel format of the matching texture format, or null
  // when the bitmap already has it.
  virtual CBitmapBuffer* ConvertImageForTexture(const CBitmapInterface* bitmap);
};
