// The reference frame of the software Direct3D 8 device: a 640 x 480
// backdrop in tiles, 15 depth-mask bands, 200 alpha sprites of 32 x 48 and
// 50 text glyphs, drawn at scale 1 (640 x 480) and scale 2 (1280 x 960).
//
// References, in the same run:
// - SDL2's software renderer drawing the same picture with SDL_RenderGeometry
//   per quad (which it turns into its blitters for rectangles), one texture
//   per source. SDL has no depth buffer, so the bands have no counterpart
//   there: they draw nothing visible, and drawing them as blended tiles
//   would make SDL blend 300 tiles our device never colours.
// - A plain memcpy of one 32-bit frame. A presented frame lives in memory,
//   not in cache, so the copy rotates through buffers far larger than the
//   last-level cache; the cache-resident copy is printed for reference.
// Times differ between machines and runs; the ratios printed at the end, all
// from one run, are what counts.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <d3d8.h>

#include "pze_d3d8_config.h"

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

// ---- our device ----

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

// ---- SDL's software renderer ----

struct SdlFrame {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<SDL_Texture*> textures;
  float scale;

  explicit SdlFrame(int scaleFactor) : scale(float(scaleFactor)) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth * scaleFactor, kHeight * scaleFactor, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    for (const TextureData& t : TheScene().textures) {
      SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, t.w, t.h);
      SDL_UpdateTexture(tex, nullptr, t.argb.data(), t.w * 4);
      textures.push_back(tex);
    }
  }
  ~SdlFrame() {
    for (auto* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }

  void Draw() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (const Item& it : TheScene().items) {
      if (it.kind == Kind::Band) continue;
      SDL_Texture* tex = textures[size_t(it.texture)];
      SDL_SetTextureBlendMode(tex, it.kind == Kind::Backdrop ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_Color c{Uint8(it.colour >> 16), Uint8(it.colour >> 8), Uint8(it.colour), Uint8(it.colour >> 24)};
      float x0 = it.x0 * scale, x1 = it.x1 * scale, y0 = it.y0 * scale, y1 = it.y1 * scale;
      // SDL blits a rectangle plainly only when its texture rectangle is whole
      // texels (else it stretches): the cel's texel edges, where our device is
      // given coordinates just inside them for its floor(u * width).
      const TextureData& t = TheScene().textures[size_t(it.texture)];
      auto edge = [](float u, int size) { return std::round(u * float(size)) / float(size); };
      float u0 = edge(it.u0, t.w), u1 = edge(it.u1, t.w), v0 = edge(it.v0, t.h), v1 = edge(it.v1, t.h);
      SDL_Vertex q[4] = {{{x0, y0}, c, {u0, v0}}, {{x1, y0}, c, {u1, v0}}, {{x1, y1}, c, {u1, v1}}, {{x0, y1}, c, {u0, v1}}};
      SDL_RenderGeometry(renderer, tex, q, 4, indices, 6);
    }
    SDL_RenderFlush(renderer);
  }
};

void BM_OurFrame(benchmark::State& state) {
  OurFrame frame(int(state.range(0)));
  for (auto _ : state) {
    frame.Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OurFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SdlFrame(benchmark::State& state) {
  SdlFrame frame(int(state.range(0)));
  for (auto _ : state) {
    frame.Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SdlFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Copies of one frame, cold: source and destination rotate through buffers
// of kColdBytes in all, so each copy reads and writes memory.
constexpr size_t kColdBytes = size_t(512) << 20;

size_t FrameBytes(int64_t scale) { return size_t(kWidth) * kHeight * 4 * size_t(scale * scale); }

void BM_FrameCopy(benchmark::State& state) {
  const size_t bytes = FrameBytes(state.range(0));
  const size_t pairs = std::max<size_t>(2, kColdBytes / (2 * bytes));
  std::vector<std::vector<uint8_t>> from(pairs, std::vector<uint8_t>(bytes, 1)), to(pairs, std::vector<uint8_t>(bytes, 2));
  size_t i = 0;
  for (auto _ : state) {
    std::memcpy(to[i].data(), from[i].data(), bytes);
    benchmark::DoNotOptimize(to[i].data());
    benchmark::ClobberMemory();
    i = (i + 1) % pairs;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_FrameCopy)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same copy between two buffers that stay in cache.
void BM_FrameCopyCached(benchmark::State& state) {
  const size_t bytes = FrameBytes(state.range(0));
  std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_FrameCopyCached)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto t = [&](const char* name) {
    auto it = reporter.times.find(name);
    return it == reporter.times.end() ? 0.0 : it->second;
  };
  double copy1 = t("BM_FrameCopy/1"), copy2 = t("BM_FrameCopy/2");
  double cached1 = t("BM_FrameCopyCached/1"), cached2 = t("BM_FrameCopyCached/2");
  double our1 = t("BM_OurFrame/1"), our2 = t("BM_OurFrame/2");
  double sdl1 = t("BM_SdlFrame/1"), sdl2 = t("BM_SdlFrame/2");
  if (copy1 > 0 && copy2 > 0 && cached1 > 0 && cached2 > 0 && our1 > 0 && our2 > 0 && sdl1 > 0 && sdl2 > 0) {
    auto gbps = [](double us, int scale) { return double(FrameBytes(scale)) / (us * 1e3); };
    std::printf("\nFrame copy (memcpy of one 32-bit frame from memory; in cache for reference):\n");
    std::printf("  640x480:  %.1f us, %.1f GB/s (in cache %.1f us, %.1f GB/s)\n", copy1, gbps(copy1, 1), cached1,
                gbps(cached1, 1));
    std::printf("  1280x960: %.1f us, %.1f GB/s (in cache %.1f us, %.1f GB/s)\n", copy2, gbps(copy2, 2), cached2,
                gbps(cached2, 2));
    std::printf("Ratios (one run; SDL draws no bands, having no depth buffer):\n");
    std::printf("  scale 1: ours %.1fx and SDL %.1fx one 640x480 frame copy (%.1fx and %.1fx in cache); SDL / ours %.2f\n",
                our1 / copy1, sdl1 / copy1, our1 / cached1, sdl1 / cached1, sdl1 / our1);
    std::printf("  scale 2: ours %.1fx and SDL %.1fx one 1280x960 frame copy (%.1fx and %.1fx in cache); SDL / ours %.2f\n",
                our2 / copy2, sdl2 / copy2, our2 / cached2, sdl2 / cached2, sdl2 / our2);
    std::printf("Targets: SDL / ours at least 1 at scale 1 and 2 at scale 2; ours at most 20x the copy at scale 2.\n");
  }
  benchmark::Shutdown();
  return 0;
}
