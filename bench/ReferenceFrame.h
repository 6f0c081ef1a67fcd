// The reference frame of the software device, shared by bench_frame and
// bench_scene: a 640 x 480 backdrop in 128 x 128 tiles, 15 depth-mask bands,
// 200 alpha sprites of 32 x 48 and 50 text glyphs, and the device drawing its
// quads directly at scale 1 or 2.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <d3d8.h>

#include "pze_d3d8_config.h"

namespace reference_frame {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kTile = 128;

struct Vertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};

enum class Kind { Backdrop, Band, Sprite, Glyph };

struct Item {
  Kind kind;
  int texture;  // index into the scene's textures
  float x0, y0, x1, y1;  // logical
  float u0, v0, u1, v1;
  float z;
  DWORD colour;
};

struct TextureData {
  int w, h;
  D3DFORMAT format;
  std::vector<uint32_t> argb;  // for SDL and for ARGB textures
  std::vector<uint8_t> alpha;  // for A8 masks
};

inline uint32_t Lcg(uint32_t& s) {
  s = s * 214013u + 2531011u;
  return (s >> 16) & 0x7FFF;
}

// The scene, built once: textures and the ordered quads of one frame.
struct Scene {
  std::vector<TextureData> textures;
  std::vector<Item> items;

  Scene() {
    uint32_t seed = 12345;
    // Backdrop tiles.
    std::vector<int> tileIds;
    for (int ty = 0; ty < kHeight; ty += kTile)
      for (int tx = 0; tx < kWidth; tx += kTile) {
        TextureData t{kTile, std::min(kTile, kHeight - ty), D3DFMT_X8R8G8B8, {}, {}};
        t.argb.resize(size_t(t.w) * t.h);
        for (int y = 0; y < t.h; ++y)
          for (int x = 0; x < t.w; ++x)
            t.argb[size_t(y) * t.w + x] = 0xFF000000u | (uint32_t(tx + x) << 16) | (uint32_t(ty + y) << 8) | 0x40;
        textures.push_back(std::move(t));
        items.push_back({Kind::Backdrop, int(textures.size()) - 1, float(tx), float(ty), float(tx + kTile),
                         float(ty + textures.back().h), 0, 0, 1, 1, 0.0f, 0xFFFFFFFFu});
      }
    // Depth masks: each band covers the picture in tiles; a few blobs per band.
    for (int b = 1; b <= 15; ++b) {
      std::vector<uint8_t> mask(size_t(kWidth) * kHeight, 0);
      for (int blob = 0; blob < 4; ++blob) {
        int bx = int(Lcg(seed) % kWidth), by = int(Lcg(seed) % kHeight), bw = 40 + int(Lcg(seed) % 120),
            bh = 30 + int(Lcg(seed) % 90);
        for (int y = by; y < std::min(kHeight, by + bh); ++y)
          for (int x = bx; x < std::min(kWidth, bx + bw); ++x) mask[size_t(y) * kWidth + x] = 0xFF;
      }
      for (int ty = 0; ty < kHeight; ty += kTile)
        for (int tx = 0; tx < kWidth; tx += kTile) {
          TextureData t{kTile, std::min(kTile, kHeight - ty), D3DFMT_A8, {}, {}};
          t.alpha.resize(size_t(t.w) * t.h);
          t.argb.resize(size_t(t.w) * t.h);
          for (int y = 0; y < t.h; ++y)
            for (int x = 0; x < t.w; ++x) {
              uint8_t a = mask[size_t(ty + y) * kWidth + tx + x];
              t.alpha[size_t(y) * t.w + x] = a;
              t.argb[size_t(y) * t.w + x] = uint32_t(a) << 24;
            }
          textures.push_back(std::move(t));
          items.push_back({Kind::Band, int(textures.size()) - 1, float(tx), float(ty), float(tx + kTile),
                           float(ty + textures.back().h), 0, 0, 1, 1, 1.0f - b / 30.0f, 0xFFFFFFFFu});
        }
    }
    // A sprite page with one 32 x 48 cel (an ellipse with soft edges, premultiplied).
    TextureData page{64, 64, D3DFMT_A8R8G8B8, std::vector<uint32_t>(64 * 64, 0), {}};
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x) {
        float dx = (x - 15.5f) / 16, dy = (y - 23.5f) / 24, d = dx * dx + dy * dy;
        uint32_t a = d >= 1 ? 0 : d > 0.8f ? uint32_t((1 - d) * 5 * 255) : 255;
        uint32_t r = a * 200 / 255, g = a * (x * 8) / 255, bl = a * (y * 5) / 255;
        page.argb[size_t(y + 1) * 64 + x + 1] = (a << 24) | (r << 16) | (g << 8) | bl;
      }
    textures.push_back(page);
    int pageId = int(textures.size()) - 1;
    for (int i = 0; i < 200; ++i) {
      float x = float(Lcg(seed) % (kWidth - 32)), y = float(Lcg(seed) % (kHeight - 48));
      int p = int(Lcg(seed) % 16);
      float z = 1.0f - p / 30.0f;
      items.push_back({Kind::Sprite, pageId, x, y, x + 32, y + 48, 1.0f / 64, 1.0f / 64, 32.99f / 64,
                       48.99f / 64, z, 0xFFFFFFFFu});
    }
    // A font page of 8 x 12 glyphs (alpha coverage).
    TextureData font{128, 64, D3DFMT_A8R8G8B8, std::vector<uint32_t>(128 * 64, 0), {}};
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 128; ++x)
        if ((x * 7 + y * 3) % 5 < 2) font.argb[size_t(y) * 128 + x] = 0xFFFFFFFFu;
    textures.push_back(font);
    int fontId = int(textures.size()) - 1;
    for (int i = 0; i < 50; ++i) {
      int g = i % 64;
      float gx = float(g % 16 * 8), gy = float(g / 16 * 12);
      float x = float(20 + (i % 25) * 9), y = float(440 + (i / 25) * 14);
      items.push_back({Kind::Glyph, fontId, x, y, x + 8, y + 12, gx / 128, gy / 64, (gx + 7.99f) / 128,
                       (gy + 11.99f) / 64, 0.0f, 0xFFE0D040u});
    }
  }
};

inline const Scene& TheScene() {
  static Scene scene;
  return scene;
}

// ---- the frame drawn on our device ----

// A frame of width x height pixels shows the scene scaled to fill it, as the
// screen scales a game to its back buffer. `threads` 0 is the device's own
// choice (PZE_RENDER_THREADS or the cores), `threadedPixels` the smallest
// target drawn on several threads and `bandRows` the rows of a band (the
// device's defaults when 0).
struct OurFrame {
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
  std::vector<IDirect3DTexture8*> textures;
  float scaleX, scaleY;

  explicit OurFrame(int scaleFactor) : OurFrame(kWidth * scaleFactor, kHeight * scaleFactor) {}
  OurFrame(int width, int height, int threads = 0, uint64_t threadedPixels = 0, HWND window = nullptr,
           int bandRows = 0)
      : scaleX(float(width) / kWidth), scaleY(float(height) / kHeight) {
    PzeD3D8_ResetProfile();
    PzeD3D8_Profile().renderThreads = threads;
    if (threadedPixels) PzeD3D8_Profile().threadedPixels = threadedPixels;
    PzeD3D8_Profile().bandRows = bandRows;
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = UINT(width);
    pp.BackBufferHeight = UINT(height);
    pp.hDeviceWindow = window;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    for (const TextureData& t : TheScene().textures) {
      IDirect3DTexture8* tex = nullptr;
      device->CreateTexture(t.w, t.h, 1, 0, t.format, D3DPOOL_MANAGED, &tex);
      D3DLOCKED_RECT lr;
      tex->LockRect(0, &lr, nullptr, D3DLOCK_DISCARD);
      for (int y = 0; y < t.h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch;
        if (t.format == D3DFMT_A8) std::memcpy(row, t.alpha.data() + size_t(y) * t.w, size_t(t.w));
        else std::memcpy(row, t.argb.data() + size_t(y) * t.w, size_t(t.w) * 4);
      }
      tex->UnlockRect(0);
      textures.push_back(tex);
    }
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  }
  ~OurFrame() {
    for (auto* t : textures) t->Release();
    device->Release();
    d3d->Release();
  }

  void Draw() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->BeginScene();
    Kind last = Kind(-1);
    for (const Item& it : TheScene().items) {
      if (it.kind != last) {
        last = it.kind;
        bool blend = it.kind == Kind::Sprite || it.kind == Kind::Glyph;
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, blend ? D3DBLEND_INVSRCALPHA : D3DBLEND_ZERO);
        device->SetRenderState(D3DRS_ZENABLE, it.kind == Kind::Band || it.kind == Kind::Sprite);
        device->SetRenderState(D3DRS_ZWRITEENABLE, it.kind == Kind::Band || it.kind == Kind::Sprite);
        device->SetRenderState(D3DRS_COLORWRITEENABLE, it.kind == Kind::Band ? 0 : 0xF);
      }
      device->SetTexture(0, textures[size_t(it.texture)]);
      const TextureData& t = TheScene().textures[size_t(it.texture)];
      float du = 0.5f / t.w, dv = 0.5f / t.h;
      float x0 = (it.x0 - du) * scaleX - 0.5f, x1 = (it.x1 - du) * scaleX - 0.5f;
      float y0 = (it.y0 - dv) * scaleY - 0.5f, y1 = (it.y1 - dv) * scaleY - 0.5f;
      float rhw = 1 / (it.z + 1);
      Vertex q[4] = {{x0, y0, it.z, rhw, it.colour, it.u0, it.v0},
                     {x1, y0, it.z, rhw, it.colour, it.u1, it.v0},
                     {x1, y1, it.z, rhw, it.colour, it.u1, it.v1},
                     {x0, y1, it.z, rhw, it.colour, it.u0, it.v1}};
      device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(Vertex));
    }
    device->EndScene();
    // The frame is done once it is shown: the threads draw until then.
    // (Headless, presenting shows nothing.)
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }
};

}  // namespace reference_frame
