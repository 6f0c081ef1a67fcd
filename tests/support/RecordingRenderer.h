// A CRenderer that draws nothing and records everything: the textures it is
// asked to make with the pixels uploaded into them, releases, draws with the
// states they were made under, clears and scene calls. Sizes, texel offset
// and capabilities are set by the test. Header-only so that any test folder
// can hand it to a CScreen (CScreen::AdoptRenderer); include it as "support/RecordingRenderer.h".
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "image/CBitmapBuffer.h"
#include "image/CBitmapInterface.h"
#include "render/CRenderer.h"

// Tests drive a CScreen with this renderer and then read its public vectors and counters directly.
// Every texture handle it hands out is the address of a Texture it owns, and Of() turns the handle
// back into that record.
class RecordingRenderer : public CRenderer {
 public:
  // There is one record per texture made. A released texture stays in textures and is only
  // flagged, so handles to released textures still resolve.
  struct Texture {
    int width = 0;
    int height = 0;
    bool alpha = false;
    bool mask = false;
    int bytesPerTexel = 4;
    int uploads = 0;
    bool released = false;
    std::vector<uint8_t> bits;  // rows top first, pitch width x bytesPerTexel
    // Texel (x, y) as 0xAARRGGBB (4-byte textures), as uploaded: the real
    // device premultiplies colour on upload, the recorder keeps it as given.
    uint32_t Pixel(int x, int y) const {
      uint32_t p = 0;
      // The byte offset is (y * width + x) * 4. For example, on an 8-wide texture, texel (3, 2)
      // starts at byte 76. The four bytes are read in the host's byte order.
      std::memcpy(&p, bits.data() + (size_t(y) * size_t(width) + size_t(x)) * 4, 4);
      return p;
    }
  };

  // blendMode starts at -1 until SetBlendMode is first called.
  struct State {
    int blendMode = -1;
    bool colourWrite = true;
    bool filtering = false;
    bool depthTest = false;
    bool depthWrite = false;
  };

  // A draw is a snapshot of the bound texture, the states and a copy of the vertices at draw time,
  // so later state changes leave recorded draws as they were.
  struct DrawCall {
    bool fan = true;  // a triangle fan, else a triangle list
    int triangles = 0;
    RenderTexture texture = nullptr;
    State state;
    std::vector<SVertex> vertices;
  };

  struct ClearCall {
    uint8_t flags;
    uint32_t colour;
    float z;
    uint32_t stencil;
  };

  // Capabilities the test chooses.
  float texelOffset = 0.5f;
  bool nonPow2 = false;
  int maxTextureWidth = 2048;
  int maxTextureHeight = 2048;
  // Only mask textures use this; colour textures always have 4 bytes per texel.
  int maskBytesPerTexel = 1;
  int deviceCheck = 0;
  bool failTextures = false;  // texture creation answers null

  std::vector<std::unique_ptr<Texture>> textures;  // in creation order; handles point at them
  std::vector<DrawCall> draws;
  std::vector<ClearCall> clears;
  // Handles are kept in release order, one entry per ReleaseTexture call, so a texture released
  // twice appears twice.
  std::vector<RenderTexture> releasedTextures;
  int scenesBegun = 0, scenesEnded = 0, presents = 0, stateResets = 0, shutdowns = 0;
  State state;
  // SetTexture sets this, and each draw records it.
  RenderTexture currentTexture = nullptr;
  bool clipping = false;

  static Texture* Of(RenderTexture texture) { return static_cast<Texture*>(texture); }
  // Counts records not flagged released; creations refused by failTextures add no record.
  int LiveTextureCount() const {
    int n = 0;
    for (const auto& t : textures) n += !t->released;
    return n;
  }

  bool Init(HWND, HWND, int, int, int) override { return true; }
  void Shutdown() override { ++shutdowns; }
  bool SupportsNonPow2Textures() override { return nonPow2; }
  int GetMaxTextureHeight() override { return maxTextureHeight; }
  int GetMaxTextureWidth() override { return maxTextureWidth; }
  float GetTexelOffset() override { return texelOffset; }
  bool ResizeBackBuffer(int, int) override { return true; }
  int CheckDevice() override { return deviceCheck; }
  void BeginScene() override { ++scenesBegun; }
  void EndScene() override { ++scenesEnded; }
  void Present() override { ++presents; }
  void Clear(uint8_t flags, uint32_t colour, float z, uint32_t stencil) override {
    clears.push_back({flags, colour, z, stencil});
  }
  // Re-applies the current blend mode with force, which sets depthWrite from that mode, then
  // forces depth test and write on. Because SetDepthWrite runs last, depthWrite ends true even
  // under mode 2.
  void ResetRenderStates() override {
    ++stateResets;
    currentTexture = nullptr;
    SetBlendMode(state.blendMode, true);
    SetDepthTest(true, true);
    SetDepthWrite(true, true);
  }

  int GetBlendMode() override { return state.blendMode; }
  bool GetColourWrite() override { return state.colourWrite; }
  bool GetFiltering() override { return state.filtering; }
  bool GetDepthTest() override { return state.depthTest; }
  bool GetDepthWrite() override { return state.depthWrite; }
  // Without force, repeating the current mode changes nothing. Mode 2 turns depth writing off and
  // any other mode turns it on; for example, SetBlendMode(2, false) from mode 0 leaves depthWrite
  // false.
  void SetBlendMode(int mode, bool force) override {
    if (mode == state.blendMode && !force) return;
    SetDepthWrite(mode != 2, false);
    state.blendMode = mode;
  }
  // These setters ignore force and write the value on every call.
  void SetColourWrite(bool on, bool force) override { state.colourWrite = on; }
  void SetFiltering(bool on, bool force) override { state.filtering = on; }
  void SetDepthTest(bool on, bool force) override { state.depthTest = on; }
  void SetDepthWrite(bool on, bool force) override { state.depthWrite = on; }

  bool SetClipRect(int, int, int, int) override { return clipping = true; }
  void ResetClipRect() override { clipping = false; }

  RenderTexture CreateMaskTexture(int width, int height) override {
    return Make(width, height, false, true, maskBytesPerTexel);
  }
  void ReleaseMaskTexture(RenderTexture texture) override { ReleaseTexture(texture); }
  bool LockMaskTexture(RenderTexture texture, uint8_t** bits, int* pitch, int* bytesPerTexel) override {
    return LockTexture(texture, bits, pitch, bytesPerTexel);
  }
  void UnlockMaskTexture(RenderTexture) override {}

  RenderTexture CreateTexture(int width, int height, bool alpha) override {
    return Make(width, height, alpha, false, 4);
  }
  // A null handle is ignored. Unbinding the current texture makes later draws record null. The
  // texel memory is kept for inspection.
  void ReleaseTexture(RenderTexture texture) override {
    if (!texture) return;
    if (currentTexture == texture) currentTexture = nullptr;
    Of(texture)->released = true;
    releasedTextures.push_back(texture);
  }
  // bits points straight into the record, so writes land without Unlock. The pitch is width ×
  // bytesPerTexel; for example, a 16-wide mask of 1 byte per texel gives 16.
  bool LockTexture(RenderTexture texture, uint8_t** bits, int* pitch, int* bytesPerPixel) override {
    if (!texture) return false;
    Texture* t = Of(texture);
    *bits = t->bits.data();
    *pitch = t->width * t->bytesPerTexel;
    *bytesPerPixel = t->bytesPerTexel;
    return true;
  }
  void UnlockTexture(RenderTexture) override {}
  // Only the overlap of bitmap and texture is copied, row by row, and texels outside it keep their
  // earlier content. For example, a 10 x 6 bitmap into an 8 x 8 texture copies 8 x 6. discard is
  // not used.
  void UploadImage(RenderTexture texture, const CBitmapInterface* bitmap, bool discard) override {
    if (!texture || !bitmap || !bitmap->pixels) return;
    Texture* t = Of(texture);
    ++t->uploads;
    // Holds the A8R8G8B8 copy of a bitmap that is not 32-bit; bitmap points into it until the copy
    // loop ends.
    std::unique_ptr<CBitmapBuffer> converted;
    if (bitmap->bitsPerPixel != 32) {
      converted = std::make_unique<CBitmapBuffer>(bitmap, PF_A8R8G8B8);
      bitmap = converted.get();
    }
    const int w = bitmap->width < t->width ? bitmap->width : t->width;
    const int h = bitmap->height < t->height ? bitmap->height : t->height;
    for (int y = 0; y < h; ++y)
      std::memcpy(t->bits.data() + size_t(y) * size_t(t->width) * 4, bitmap->Row(y), size_t(w) * 4);
  }
  void SetTexture(RenderTexture texture) override { currentTexture = texture; }

  CBitmap* RenderToImage(CScreen*, int, int, int, int) override { return nullptr; }
  // A fan of n triangles has n + 2 vertices and a list has 3n, so 4 triangles record 6 or 12
  // vertices.
  void DrawTriangleFan(int triangles, const SVertex* vertices) override { Record(true, triangles, vertices, triangles + 2); }
  void DrawTriangleList(int triangles, const SVertex* vertices) override {
    Record(false, triangles, vertices, 3 * triangles);
  }

 private:
  // With failTextures set it returns null and records nothing. Texels start zeroed. The unique_ptr
  // keeps each record's address fixed as the vector grows, so earlier handles stay valid.
  RenderTexture Make(int width, int height, bool alpha, bool mask, int bytesPerTexel) {
    if (failTextures) return nullptr;
    auto t = std::make_unique<Texture>();
    t->width = width;
    t->height = height;
    t->alpha = alpha;
    t->mask = mask;
    t->bytesPerTexel = bytesPerTexel;
    t->bits.assign(size_t(width) * size_t(height) * size_t(bytesPerTexel), 0);
    textures.push_back(std::move(t));
    return textures.back().get();
  }
  void Record(bool fan, int triangles, const SVertex* vertices, int count) {
    DrawCall call;
    call.fan = fan;
    call.triangles = triangles;
    call.texture = currentTexture;
    call.state = state;
    call.vertices.assign(vertices, vertices + count);
    draws.push_back(std::move(call));
  }
};
