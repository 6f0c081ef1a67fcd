// The reference frame of bench_frame (a 640 x 480 backdrop, 15 depth-mask
// bands, 200 alpha sprites of 32 x 48 and 50 glyphs, at scale 1 and 2)
// drawn through the screen manager: a real picture with its depth mask, a
// real view whose cel objects stand in for the sprites, and a real font.
// The same run draws bench_frame's device-level frame (the quads handed to
// the device directly), and the ratio of the two is the cost of the layers
// above the device: the queue sort, the band and noncorporeal interleaving,
// the state caching and the vertex building.
//
// A third figure replays, straight on the device, the calls the screen made
// for one frame (recorded by a pass-through device): screen over replay is
// the overhead alone, as both draw the same pixels.
//
// The screen cuts the backdrop into tiles as the device allows: one tile of
// 640 x 480 by default (textures of any size), or tiles of at most 128 x 128
// as bench_frame has them (/128); mask tiles without a pixel of their band
// are not made.
//
// Steadier figures: --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <d3d8.h>

#include "data/CBuffer.h"
#include "pzpack/FontWriter.h"
#include "pzpack/PictureWriter.h"
#include "pzpack/ViewWriter.h"
#include "pze_d3d8_config.h"
#include "render/C2DObject.h"
#include "render/CFont.h"
#include "render/CPicture.h"
#include "render/CScreen.h"
#include "render/CView.h"
#include "render/RendererD3D8Record.h"

namespace {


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

uint32_t Lcg(uint32_t& s) {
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

const Scene& TheScene() {
  static Scene scene;
  return scene;
}

// ---- the device-level frame, as bench_frame draws it ----

struct OurFrame {
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
  std::vector<IDirect3DTexture8*> textures;
  float scale;

  explicit OurFrame(int scaleFactor) : scale(float(scaleFactor)) {
    PzeD3D8_ResetProfile();
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = UINT(kWidth * scaleFactor);
    pp.BackBufferHeight = UINT(kHeight * scaleFactor);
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
      float x0 = (it.x0 - du) * scale - 0.5f, x1 = (it.x1 - du) * scale - 0.5f;
      float y0 = (it.y0 - dv) * scale - 0.5f, y1 = (it.y1 - dv) * scale - 0.5f;
      float rhw = 1 / (it.z + 1);
      Vertex q[4] = {{x0, y0, it.z, rhw, it.colour, it.u0, it.v0},
                     {x1, y0, it.z, rhw, it.colour, it.u1, it.v0},
                     {x1, y1, it.z, rhw, it.colour, it.u1, it.v1},
                     {x0, y1, it.z, rhw, it.colour, it.u0, it.v1}};
      device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(Vertex));
    }
    device->EndScene();
  }
};

// ---- the same frame through the screen ----

std::unique_ptr<CBuffer> StreamOf(const std::vector<uint8_t>& bytes) {
  auto stream = std::make_unique<CBuffer>();
  stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream->Seek(0);
  return stream;
}

int BandOf(float z) { return int((1.0f - z) * 30.0f + 0.5f); }

// The backdrop with its depth mask made of the scene's band tiles.
std::vector<uint8_t> PictureFile() {
  pzpack::PictureSource source;
  source.width = kWidth;
  source.height = kHeight;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      source.pixels.push_back(0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40);
  pzpack::MaskValues depth(size_t(kWidth) * kHeight, 0);
  for (const Item& it : TheScene().items) {
    if (it.kind != Kind::Band) continue;
    const TextureData& t = TheScene().textures[size_t(it.texture)];
    for (int y = 0; y < t.h; ++y)
      for (int x = 0; x < t.w; ++x)
        if (t.alpha[size_t(y) * t.w + x]) depth[size_t(int(it.y0) + y) * kWidth + int(it.x0) + x] = uint8_t(BandOf(it.z));
  }
  source.depth = std::move(depth);
  return pzpack::WritePicture(source);
}

// The sprites' cel: the scene's ellipse, not premultiplied (the upload does that).
std::vector<uint8_t> SpriteViewFile() {
  pzpack::ViewCel cel;
  cel.width = 32;
  cel.height = 48;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 32; ++x) {
      float dx = (x - 15.5f) / 16, dy = (y - 23.5f) / 24, d = dx * dx + dy * dy;
      uint32_t a = d >= 1 ? 0 : d > 0.8f ? uint32_t((1 - d) * 5 * 255) : 255;
      cel.pixels.push_back(a << 24 | 200u << 16 | uint32_t(x * 8) << 8 | uint32_t(y * 5));
    }
  pzpack::ViewFile file;
  file.loops.push_back(pzpack::MakeLoop({cel}));
  return pzpack::WriteView(file);
}

// 64 glyphs of 8 x 12 cut from the scene's font page.
std::vector<uint8_t> FontFile() {
  const TextureData& page = TheScene().textures.back();
  std::vector<pzpack::ViewCel> glyphs;
  for (int g = 0; g < 64; ++g) {
    pzpack::ViewCel cel;
    cel.width = 8;
    cel.height = 12;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 8; ++x) cel.pixels.push_back(page.argb[size_t(g / 16 * 12 + y) * page.w + g % 16 * 8 + x]);
    glyphs.push_back(cel);
  }
  return pzpack::WriteView(pzpack::FontFromGlyphs(std::move(glyphs), 32));
}

// A sprite is corporeal: the backdrop's bands hide it where they are nearer.
class SpriteCel : public C2DObject {
 public:
  bool IsNoncorporeal() override { return false; }
};

// The scene's glyphs, drawn as text is: blended, without depth testing.
class GlyphText : public CSpriteBase {
 public:
  struct Glyph {
    int code, x, y;
  };
  CFont* font = nullptr;
  std::vector<Glyph> glyphs;
  uint32_t colour = 0xFFE0D040u;

  float GetDepth() override { return 0.5f; }
  void Draw(CScreen* screen) override {
    screen->SetBlendMode(BLEND_PREMULTIPLIED);
    screen->SetFiltering(false);
    for (const Glyph& g : glyphs) {
      const SCel* cel = font->GetGlyph(g.code);
      screen->SetTexture(cel->texture);
      screen->DrawCel(cel, 0, 0, g.x, g.y, 0.5f, colour);
    }
  }
};

struct ScreenFrame {
  CScreen screen;
  CPicture picture;
  CView* view = nullptr;
  CFont* font = nullptr;
  std::vector<std::unique_ptr<SpriteCel>> sprites;
  GlyphText text;

  ScreenFrame(int scaleFactor, int maxTexture) {
    PzeD3D8_ResetProfile();
    PzeD3D8_Profile().maxTextureWidth = PzeD3D8_Profile().maxTextureHeight = DWORD(maxTexture);
    screen.SetDisplayModeValues(kWidth * scaleFactor, kHeight * scaleFactor, 32);
    if (!screen.CreateRenderer()) std::abort();
    screen.SetLogicalSize(kWidth, kHeight);
    picture.Load(StreamOf(PictureFile()).get());
    screen.SetBackdropPicture(&picture);
    view = new CView("sprite");
    view->Read(StreamOf(SpriteViewFile()).get());
    view->refCount = 1;
    font = new CFont("font");
    font->Read(StreamOf(FontFile()).get());
    for (const Item& it : TheScene().items) {
      if (it.kind == Kind::Sprite) {
        auto sprite = std::make_unique<SpriteCel>();
        sprite->SetView(view);
        sprite->SetXAlignment(0);
        sprite->SetYAlignment(0);
        sprite->SetPosition(int(it.x0), int(it.y0));
        sprite->SetDepth(it.z);
        screen.AddObject(sprite.get());
        sprites.push_back(std::move(sprite));
      } else if (it.kind == Kind::Glyph) {
        const TextureData& page = TheScene().textures[size_t(it.texture)];
        const int g = int(it.u0 * page.w + 0.5f) / 8 + int(it.v0 * page.h + 0.5f) / 12 * 16;
        text.glyphs.push_back({g, int(it.x0), int(it.y0)});
      }
    }
    text.font = font;
    screen.AddObject(&text);
  }
  ~ScreenFrame() {
    sprites.clear();
    delete view;
    delete font;
    screen.ShutdownRenderer();
  }
};

// The device calls of one frame, recorded by a device that forwards them.
struct DeviceCall {
  enum Kind { Begin, End, State, StageState, Texture, Clear, Draw } kind;
  explicit DeviceCall(Kind kind) : kind(kind) {}
  DWORD a = 0, b = 0;
  IDirect3DBaseTexture8* texture = nullptr;
  D3DPRIMITIVETYPE primitive = D3DPT_TRIANGLEFAN;
  DWORD clearFlags = 0;
  D3DCOLOR colour = 0;
  float z = 0;
  std::vector<SVertex> vertices;
};

class CallRecorder final : public IDirect3DDevice8 {
 public:
  explicit CallRecorder(IDirect3DDevice8* real) : real(real) {}
  IDirect3DDevice8* real;
  std::vector<DeviceCall> calls;

  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override { return real->TestCooperativeLevel(); }
  HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS8* c) override { return real->GetDeviceCaps(c); }
  HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* p) override { return real->Reset(p); }
  HRESULT STDMETHODCALLTYPE Present(const RECT* s, const RECT* d, HWND w, const RGNDATA* r) override {
    return real->Present(s, d, w, r);
  }
  HRESULT STDMETHODCALLTYPE CreateTexture(UINT w, UINT h, UINT l, DWORD u, D3DFORMAT f, D3DPOOL p,
                                          IDirect3DTexture8** t) override {
    return real->CreateTexture(w, h, l, u, f, p, t);
  }
  HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT w, UINT h, D3DFORMAT f, D3DMULTISAMPLE_TYPE m, BOOL l,
                                               IDirect3DSurface8** s) override {
    return real->CreateRenderTarget(w, h, f, m, l, s);
  }
  HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT f, D3DMULTISAMPLE_TYPE m,
                                                      IDirect3DSurface8** s) override {
    return real->CreateDepthStencilSurface(w, h, f, m, s);
  }
  HRESULT STDMETHODCALLTYPE CreateImageSurface(UINT w, UINT h, D3DFORMAT f, IDirect3DSurface8** s) override {
    return real->CreateImageSurface(w, h, f, s);
  }
  HRESULT STDMETHODCALLTYPE CopyRects(IDirect3DSurface8* s, const RECT* r, UINT n, IDirect3DSurface8* d,
                                      const POINT* p) override {
    return real->CopyRects(s, r, n, d, p);
  }
  HRESULT STDMETHODCALLTYPE SetRenderTarget(IDirect3DSurface8* t, IDirect3DSurface8* z) override {
    return real->SetRenderTarget(t, z);
  }
  HRESULT STDMETHODCALLTYPE GetRenderTarget(IDirect3DSurface8** t) override { return real->GetRenderTarget(t); }
  HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface8** z) override {
    return real->GetDepthStencilSurface(z);
  }
  HRESULT STDMETHODCALLTYPE BeginScene() override {
    calls.push_back(DeviceCall(DeviceCall::Begin));
    return real->BeginScene();
  }
  HRESULT STDMETHODCALLTYPE EndScene() override {
    calls.push_back(DeviceCall(DeviceCall::End));
    return real->EndScene();
  }
  HRESULT STDMETHODCALLTYPE Clear(DWORD n, const D3DRECT* r, DWORD flags, D3DCOLOR colour, float z,
                                  DWORD stencil) override {
    DeviceCall call(DeviceCall::Clear);
    call.clearFlags = flags, call.colour = colour, call.z = z, call.b = stencil;
    calls.push_back(call);
    return real->Clear(n, r, flags, colour, z, stencil);
  }
  HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT8* v) override { return real->SetViewport(v); }
  HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT8* v) override { return real->GetViewport(v); }
  HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
    DeviceCall call(DeviceCall::State);
    call.a = DWORD(state), call.b = value;
    calls.push_back(call);
    return real->SetRenderState(state, value);
  }
  HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture8* t) override {
    DeviceCall call(DeviceCall::Texture);
    call.a = stage, call.texture = t;
    calls.push_back(call);
    return real->SetTexture(stage, t);
  }
  HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
    DeviceCall call(DeviceCall::StageState);
    call.a = DWORD(type), call.b = value;
    calls.push_back(call);
    return real->SetTextureStageState(stage, type, value);
  }
  HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD handle) override { return real->SetVertexShader(handle); }
  HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* v, UINT stride) override {
    DeviceCall call(DeviceCall::Draw);
    call.primitive = type, call.a = count;
    const UINT n = type == D3DPT_TRIANGLEFAN ? count + 2 : 3 * count;
    const auto* first = static_cast<const SVertex*>(v);
    call.vertices.assign(first, first + n);
    calls.push_back(std::move(call));
    return real->DrawPrimitiveUP(type, count, v, stride);
  }
};

// Records the device calls of one frame of the screen.
std::vector<DeviceCall> RecordFrame(CScreen& screen) {
  CallRecorder recorder(g_RendererD3D8.device);
  g_RendererD3D8.device = &recorder;
  screen.Render();
  g_RendererD3D8.device = recorder.real;
  return std::move(recorder.calls);
}

void Replay(IDirect3DDevice8* device, const std::vector<DeviceCall>& calls) {
  for (const DeviceCall& c : calls) {
    switch (c.kind) {
      case DeviceCall::Begin: device->BeginScene(); break;
      case DeviceCall::End: device->EndScene(); break;
      case DeviceCall::State: device->SetRenderState(D3DRENDERSTATETYPE(c.a), c.b); break;
      case DeviceCall::StageState: device->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(c.a), c.b); break;
      case DeviceCall::Texture: device->SetTexture(c.a, c.texture); break;
      case DeviceCall::Clear: device->Clear(0, nullptr, c.clearFlags, c.colour, c.z, c.b); break;
      case DeviceCall::Draw:
        device->DrawPrimitiveUP(c.primitive, c.a, c.vertices.data(), sizeof(SVertex));
        break;
    }
  }
}

void BM_DeviceFrame(benchmark::State& state) {
  OurFrame frame(int(state.range(0)));
  for (auto _ : state) {
    frame.Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DeviceFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ScreenFrame(benchmark::State& state) {
  ScreenFrame frame(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    frame.screen.Render();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScreenFrame)->Args({1, 4096})->Args({2, 4096})->Args({1, 128})->Args({2, 128})
    ->Unit(benchmark::kMicrosecond);

void BM_ScreenFrameReplayed(benchmark::State& state) {
  ScreenFrame frame(int(state.range(0)), int(state.range(1)));
  const std::vector<DeviceCall> calls = RecordFrame(frame.screen);
  size_t draws = 0;
  for (const DeviceCall& c : calls) draws += c.kind == DeviceCall::Draw;
  for (auto _ : state) {
    Replay(g_RendererD3D8.device, calls);
    benchmark::ClobberMemory();
  }
  state.counters["draws"] = double(draws);
}
BENCHMARK(BM_ScreenFrameReplayed)->Args({1, 4096})->Args({2, 4096})->Args({1, 128})->Args({2, 128})
    ->Unit(benchmark::kMicrosecond);

// Keeps each run's time for the ratios: the median when the runs are
// repeated (--benchmark_repetitions), which steadies them on a busy machine.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      std::string name = run.run_name.str();
      name = name.substr(0, name.find("/repeats"));
      if (run.run_type == Run::RT_Iteration && !medians.count(name)) times[name] = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        times[name] = run.GetAdjustedRealTime(), medians[name] = true;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  std::map<std::string, bool> medians;
};

}  // namespace

int main(int argc, char** argv) {
  // Frames are not shown anywhere: presenting costs nothing, as in bench_frame.
  setenv("PZE_HEADLESS", "1", 1);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto t = [&](const char* name) {
    auto it = reporter.times.find(name);
    return it == reporter.times.end() ? 0.0 : it->second;
  };
  auto ratio = [&](const std::string& a, const std::string& b) {
    const double x = t(a.c_str()), y = t(b.c_str());
    return x > 0 && y > 0 ? x / y : 0.0;
  };
  std::printf("\nRatios (one run):\n");
  for (const char* scale : {"1", "2"})
    for (const char* tiles : {"4096", "128"}) {
      const std::string args = std::string(scale) + "/" + tiles;
      std::printf("  scale %s, textures up to %s: screen / its own calls replayed %.3f; screen / bench_frame's "
                  "device-level frame %.2f\n",
                  scale, tiles, ratio("BM_ScreenFrame/" + args, "BM_ScreenFrameReplayed/" + args),
                  ratio("BM_ScreenFrame/" + args, std::string("BM_DeviceFrame/") + scale));
    }
  benchmark::Shutdown();
  return 0;
}
