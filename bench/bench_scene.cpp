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
// A fourth figure is the game's own frame: 200 sprites that walk and animate,
// driven through CGame::Animate and CGame::Display, against the same
// device-level frame.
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
#include "core/CGame.h"
#include "render/C2DObject.h"
#include "render/CFont.h"
#include "render/CPicture.h"
#include "render/CScreen.h"
#include "render/CSprite.h"
#include "render/CView.h"
#include "render/RendererD3D8Record.h"

#include "BenchGame.h"
#include "RatioReporter.h"
#include "ReferenceFrame.h"

namespace {

using namespace reference_frame;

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
pzpack::ViewCel EllipseCel() {
  pzpack::ViewCel cel;
  cel.width = 32;
  cel.height = 48;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 32; ++x) {
      float dx = (x - 15.5f) / 16, dy = (y - 23.5f) / 24, d = dx * dx + dy * dy;
      uint32_t a = d >= 1 ? 0 : d > 0.8f ? uint32_t((1 - d) * 5 * 255) : 255;
      cel.pixels.push_back(a << 24 | 200u << 16 | uint32_t(x * 8) << 8 | uint32_t(y * 5));
    }
  return cel;
}

std::vector<uint8_t> SpriteViewFile() {
  pzpack::ViewFile file;
  file.loops.push_back(pzpack::MakeLoop({EllipseCel()}));
  return pzpack::WriteView(file);
}

// The same cel as four loops of three cels, for sprites that walk (the loop
// faces the way) and animate (a cel a frame).
std::vector<uint8_t> WalkingViewFile() {
  const pzpack::ViewCel cel = EllipseCel();
  pzpack::ViewFile file;
  for (int loop = 0; loop < 4; ++loop) file.loops.push_back(pzpack::MakeLoop({cel, cel, cel}));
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

// The scene as a game plays it: the picture is the game's backdrop, and 200
// sprites of the view walk about (each sent to a new point when it arrives,
// their loop facing the way), animate and take their depth from their
// height, so they pass in front of and behind the bands. One frame is the
// game's Animate (messages, the sprites' step) and Display (the queue and
// the frame); the glyphs stand in the screen's queue as before.
struct GameFrame {
  BenchGame bench;
  GlyphText text;
  uint32_t seed = 777;

  static std::map<std::string, std::vector<uint8_t>> Files() {
    return {{"settings.xml", BenchGame::Text("<settings><game width=\"640\" height=\"480\"/></settings>")},
            {"room.PZP", PictureFile()},
            {"walker.PZV", WalkingViewFile()},
            {"font.PZF", FontFile()}};
  }

  // At scale 2 the back buffer is made larger than the window, as a
  // resized viewport would make it.
  explicit GameFrame(int scaleFactor) : bench((PzeD3D8_ResetProfile(), Files())) {
    CGame& game = bench.game();
    game.GetScreen()->ResizeBackBuffer(kWidth * scaleFactor, kHeight * scaleFactor);
    game.SetBackdrop("room");
    CView* view = game.GetView("walker");
    if (!view || game.GetScreen()->GetBackBufferWidth() != kWidth * scaleFactor) std::abort();
    for (const Item& it : TheScene().items) {
      if (it.kind == Kind::Sprite) {
        CSprite* sprite = game.CreateSprite();
        sprite->SetView(view);
        sprite->SetXAlignment(0);
        sprite->SetYAlignment(0);
        sprite->SetPosition(int(it.x0), int(it.y0));
        sprite->SetWalkConstraint(WALKOP_EQUAL, 0);  // the picture has no walk mask
      } else if (it.kind == Kind::Glyph) {
        const TextureData& page = TheScene().textures[size_t(it.texture)];
        const int g = int(it.u0 * page.w + 0.5f) / 8 + int(it.v0 * page.h + 0.5f) / 12 * 16;
        text.glyphs.push_back({g, int(it.x0), int(it.y0)});
      }
    }
    text.font = game.GetFont("font");
    game.GetScreen()->AddObject(&text);
  }
  ~GameFrame() {
    CGame& game = bench.game();
    game.GetScreen()->RemoveObject(&text);
    for (CSprite* sprite : game.GetSprites()) game.DestroySprite(sprite);
  }

  void Frame() {
    CGame& game = bench.game();
    for (CSprite* sprite : game.GetSprites())
      if (!sprite->IsWalking())
        game.WalkTo(sprite, int(Lcg(seed) % (kWidth - 32)), int(Lcg(seed) % (kHeight - 48)), 0);
    game.Animate();
    game.Display();
  }
};

// The device calls of one frame, recorded by a device that forwards them.
struct DeviceCall {
  enum Kind { Begin, End, State, StageState, Texture, Clear, Draw, Present } kind;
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
    calls.push_back(DeviceCall(DeviceCall::Present));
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
      case DeviceCall::Present: device->Present(nullptr, nullptr, nullptr, nullptr); break;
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

void BM_GameFrame(benchmark::State& state) {
  GameFrame frame(int(state.range(0)));
  frame.Frame();
  size_t draws = 0;
  for (const DeviceCall& c : RecordFrame(*frame.bench.game().GetScreen())) draws += c.kind == DeviceCall::Draw;
  for (auto _ : state) {
    frame.Frame();
    benchmark::ClobberMemory();
  }
  state.counters["draws"] = double(draws);
}
BENCHMARK(BM_GameFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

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
  for (const char* scale : {"1", "2"})
    std::printf("  scale %s: the game's frame of 200 walking, animating sprites (Animate and Display) / bench_frame's "
                "device-level frame %.2f\n",
                scale, ratio(std::string("BM_GameFrame/") + scale, std::string("BM_DeviceFrame/") + scale));
  benchmark::Shutdown();
  return 0;
}
