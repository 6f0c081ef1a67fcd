// Drawing on several threads changes nothing that can be seen: random frames
// over every state, target and depth format, with clears, reads, texture
// updates and target switches in the middle, give the same bits in every
// read, the same depth and stencil values and the same results of every
// call with 1 (everything drawn at once), 2, 3 and 8 threads, in bands of
// any height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include <d3d8.h>

#include "platform/d3d8/SoftFrameRecorder.h"
#include "pze_d3d8_config.h"
#include "support/DiskAudio.h"

namespace {

// Field order matches the vertex format that BaseStates sets (XYZRHW | DIFFUSE | TEX1): a
// transformed position with rhw, one diffuse colour and one texture coordinate pair. Quad and
// Triangles pass sizeof(Vertex) as the stride.
struct Vertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};

// Everything a frame let the caller see.
struct Observed {
  // Every HRESULT handed to Note, in call order, plus an E_FAIL when the depth and stencil read
  // fails. Runs with different thread counts must make exactly the same calls in the same order to
  // compare equal.
  std::vector<HRESULT> results;
  // One entry per Read call. Each holds Pitch times height bytes, padding included, and stays
  // empty when the lock failed, so the number of reads still lines up.
  std::vector<std::vector<uint8_t>> reads;
  std::vector<uint32_t> depth;
  std::vector<uint8_t> stencil;
  // The defaulted comparison checks all four members, so any difference in results, reads, depth
  // or stencil makes two frames unequal.
  bool operator==(const Observed&) const = default;
};

// Every choice comes from the single rng_, so a seed fixes the whole sequence of device calls.
// Only the profile's thread count and band height differ between the runs being compared.
class RandomFrame {
 public:
  // Writes the profile before Draw creates the device. The three Pick calls here are the first
  // numbers taken from rng_, so for a given seed these flags never depend on threads or bandRows.
  RandomFrame(uint32_t seed, int threads, int bandRows) : rng_(seed) {
    PzeD3D8_ResetProfile();
    PzeD3D8Profile& p = PzeD3D8_Profile();
    p.renderThreads = threads;
    p.threadedPixels = 0;
    p.bandRows = bandRows;
    p.displayFormats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_R8G8B8};
    p.depthFormats = {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1, D3DFMT_D16};
    p.textureFormats = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A8, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4};
    p.colourWriteCaps = Pick(4) != 0;
    p.genericSpansOnly = Pick(6) == 0;
    p.noQuadPath = Pick(8) == 0;
  }

  // Releases textures and surfaces before the device, then the Direct3D object. The null checks
  // cover a frame whose CreateDevice failed. Resetting the profile keeps one frame's settings out
  // of the next.
  ~RandomFrame() {
    for (IDirect3DTexture8* t : textures_) t->Release();
    for (IDirect3DSurface8* s : {offscreen_, offscreenDepth_, autoDepth_, back_, image_})
      if (s) s->Release();
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
    PzeD3D8_ResetProfile();
  }

  // Builds a target of 24 to 133 by 16 to 95 pixels, an offscreen target of half size plus 3 by 5
  // with its own depth surface, and four textures, then runs 160 random steps. If CreateDevice
  // fails, only the results noted so far are returned.
  Observed Draw() {
    const D3DFORMAT targets[] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_R8G8B8};
    const D3DFORMAT depths[] = {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1, D3DFMT_D16};
    format_ = targets[Pick(3)];
    depthFormat_ = depths[Pick(4)];
    width_ = 24 + int(Pick(110));
    height_ = 16 + int(Pick(80));
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = UINT(width_);
    pp.BackBufferHeight = UINT(height_);
    pp.BackBufferFormat = format_;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = depthFormat_;
    Note(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_));
    if (!device_) return seen_;
    Note(device_->GetRenderTarget(&back_));
    Note(device_->CreateImageSurface(UINT(width_), UINT(height_), format_, &image_));
    Note(device_->CreateRenderTarget(UINT(width_ / 2 + 3), UINT(height_ / 2 + 5), format_, D3DMULTISAMPLE_NONE, TRUE,
                                     &offscreen_));
    Note(device_->CreateDepthStencilSurface(UINT(width_ / 2 + 3), UINT(height_ / 2 + 5), depthFormat_,
                                            D3DMULTISAMPLE_NONE, &offscreenDepth_));
    for (int i = 0; i < 4; ++i) MakeTexture();
    BaseStates();
    Note(device_->BeginScene());
    for (int op = 0; op < 160; ++op) Step();
    // Switching back reads the offscreen target first, so the frame ends on the back buffer and
    // the last read is of it.
    if (onOffscreen_) SwitchTarget();
    Note(device_->EndScene());
    Read(back_, height_);
    // A failed depth and stencil read shows up as an extra E_FAIL in results rather than as empty
    // vectors alone.
    if (!PzeD3D8_ReadDepthStencil(device_, &seen_.depth, &seen_.stencil)) seen_.results.push_back(E_FAIL);
    return seen_;
  }

 private:
  // n must be at least 1. Every caller keeps this, including the viewport code, where x is below w
  // so w - x is at least 1.
  uint32_t Pick(uint32_t n) { return rng_() % n; }
  // Of the 12 cases, one gives -2000 to 1999, one gives ±millions, one gives a half-integer from
  // -4.5 to size + 2.5, and nine give 1/256 steps from -4 to about size + 4.
  float Coordinate(int size) {
    switch (Pick(12)) {
      case 0: return float(int(Pick(4000)) - 2000);        // far outside
      case 1: return Pick(2) ? 3.0e6f : -2.5e6f;            // beyond the guard band
      case 2: return float(int(Pick(size + 8)) - 4) - 0.5f;  // on a pixel edge
      default: return float(int(Pick(size * 256 + 2048)) - 1024) / 256.0f;
    }
  }
  // The order of Note calls is the order the test compares, so every device call that matters goes
  // through here.
  void Note(HRESULT hr) { seen_.results.push_back(hr); }

  // Depth, blend, stencil, filter and viewport are not set here; they keep the device's starting
  // values until SetState picks them.
  void BaseStates() {
    Note(device_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    Note(device_->SetRenderState(D3DRS_ALPHAREF, 0));
    Note(device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER));
    Note(device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE));
    Note(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    Note(device_->SetRenderState(D3DRS_LIGHTING, FALSE));
    Note(device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE));
    Note(device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE));
    Note(device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE));
    Note(device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE));
  }

  // A8R8G8B8 is listed twice, so it is picked twice as often. Sizes run from 1 to 24 by 1 to 20. A
  // failed create is noted, but nothing is pushed.
  void MakeTexture() {
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8, D3DFMT_A4R4G4B4};
    const D3DFORMAT format = formats[Pick(5)];
    const int w = 1 + int(Pick(24)), h = 1 + int(Pick(20));
    IDirect3DTexture8* t = nullptr;
    Note(device_->CreateTexture(UINT(w), UINT(h), 1, 0, format, D3DPOOL_MANAGED, &t));
    if (!t) return;
    textures_.push_back(t);
    Fill(t, 1.0);
  }

  // New texels for part or all of a texture: alpha 0, 255 or anything.
  void Fill(IDirect3DTexture8* t, double share) {
    D3DSURFACE_DESC desc;
    Note(t->GetLevelDesc(0, &desc));
    D3DLOCKED_RECT lr;
    // A failed lock returns without being noted, and the texture keeps its old texels.
    if (FAILED(t->LockRect(0, &lr, nullptr, 0))) return;
    // memcpy copies the first bytes of v in memory, which on a little-endian machine are its low
    // bytes. For example, A8 gets b and A4R4G4B4 gets g and b.
    const int bytes = desc.Format == D3DFMT_A8 ? 1 : desc.Format == D3DFMT_A4R4G4B4 ? 2 : 4;
    // The kind is chosen once per call: 0 makes every written texel opaque, 1 makes alpha 255 two
    // times in three and otherwise 0, and 2 allows any alpha.
    const int kind = int(Pick(3));
    for (UINT y = 0; y < desc.Height; ++y)
      for (UINT x = 0; x < desc.Width; ++x) {
        // With share 0.3, Pick(1000) must be below 300, so about 30% of texels change. With 1.0,
        // every texel is written.
        if (Pick(1000) >= share * 1000) continue;
        uint32_t a = kind == 0 ? 255 : kind == 1 ? (Pick(3) ? 255 : 0) : Pick(256);
        uint32_t rgb = rng_() & 0xFFFFFF;
        // Each colour channel is clamped to alpha, so no channel exceeds its texel's alpha.
        uint32_t r = std::min(rgb >> 16, a), g = std::min((rgb >> 8) & 255, a), b = std::min(rgb & 255, a);
        uint32_t v = a << 24 | r << 16 | g << 8 | b;
        std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * bytes, &v, size_t(bytes));
      }
    Note(t->UnlockRect(0));
  }

  // The bytes of a target as an image surface (or a lock of a lockable one) gives them.
  void Read(IDirect3DSurface8* target, int h) {
    std::vector<uint8_t> bytes;
    D3DLOCKED_RECT lr;
    IDirect3DSurface8* from = target;
    // The back buffer is copied into image_ and read from there. Any other target is locked
    // directly; the offscreen target is created lockable.
    if (target == back_) {
      Note(device_->CopyRects(back_, nullptr, 0, image_, nullptr));
      from = image_;
    }
    if (SUCCEEDED(from->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
      const uint8_t* p = static_cast<const uint8_t*>(lr.pBits);
      bytes.assign(p, p + size_t(lr.Pitch) * size_t(h));
      Note(from->UnlockRect());
    }
    seen_.reads.push_back(std::move(bytes));
  }

  // Leaving the offscreen target reads it first. The back buffer's depth surface is fetched the
  // first time the device leaves it, so it can be restored later; the destructor releases that
  // reference.
  void SwitchTarget() {
    if (onOffscreen_) {
      Read(offscreen_, height_ / 2 + 5);
      Note(device_->SetRenderTarget(back_, autoDepth_));
    } else {
      if (!autoDepth_) Note(device_->GetDepthStencilSurface(&autoDepth_));
      Note(device_->SetRenderTarget(offscreen_, offscreenDepth_));
    }
    onOffscreen_ = !onOffscreen_;
  }

  void SetState() {
    const DWORD blends[] = {D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA};
    // Cases 0 to 12 set states; case 13 falls to default and binds a random texture or none.
    switch (Pick(14)) {
      case 0: Note(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, Pick(3) != 0)); break;
      case 1: Note(device_->SetRenderState(D3DRS_SRCBLEND, blends[Pick(4)])); break;
      case 2: Note(device_->SetRenderState(D3DRS_DESTBLEND, blends[Pick(4)])); break;
      case 3: Note(device_->SetRenderState(D3DRS_ZENABLE, Pick(2))); break;
      case 4: Note(device_->SetRenderState(D3DRS_ZWRITEENABLE, Pick(2))); break;
      // 1 + Pick(8) spans the comparison values 1 to 8, so every depth function can occur.
      case 5: Note(device_->SetRenderState(D3DRS_ZFUNC, 1 + Pick(8))); break;
      case 6:
        Note(device_->SetRenderState(D3DRS_ALPHATESTENABLE, Pick(4) != 0));
        Note(device_->SetRenderState(D3DRS_ALPHAFUNC, Pick(3) ? DWORD(D3DCMP_GREATER) : 1 + Pick(8)));
        Note(device_->SetRenderState(D3DRS_ALPHAREF, Pick(2) ? 0 : Pick(256)));
        break;
      case 7:
        Note(device_->SetRenderState(D3DRS_STENCILENABLE, Pick(2)));
        Note(device_->SetRenderState(D3DRS_STENCILFUNC, Pick(2) ? DWORD(D3DCMP_NOTEQUAL) : 1 + Pick(8)));
        Note(device_->SetRenderState(D3DRS_STENCILREF, Pick(4)));
        break;
      case 8: Note(device_->SetRenderState(D3DRS_COLORWRITEENABLE, Pick(3) ? 0xF : Pick(16))); break;
      case 9: Note(device_->SetRenderState(D3DRS_CULLMODE, 1 + Pick(3))); break;
      case 10: {
        const DWORD filter = Pick(3) ? D3DTEXF_POINT : D3DTEXF_LINEAR;
        Note(device_->SetTextureStageState(0, D3DTSS_MAGFILTER, filter));
        Note(device_->SetTextureStageState(0, D3DTSS_MINFILTER, filter));
        break;
      }
      case 11: {
        const DWORD ops[] = {D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2};
        Note(device_->SetTextureStageState(0, D3DTSS_COLOROP, ops[Pick(4)]));
        Note(device_->SetTextureStageState(0, D3DTSS_ALPHAOP, ops[Pick(4)]));
        break;
      }
      case 12: {
        if (Pick(3) == 0) {
          const int w = onOffscreen_ ? width_ / 2 + 3 : width_, h = onOffscreen_ ? height_ / 2 + 5 : height_;
          const DWORD x = Pick(UINT(w)), y = Pick(UINT(h));
          // The width is 1 + Pick(w - x), so the viewport never passes the target's right or
          // bottom edge. For example, w = 30 and x = 25 give widths 1 to 5.
          D3DVIEWPORT8 vp{x, y, 1 + Pick(UINT(w) - x), 1 + Pick(UINT(h) - y), 0.0f, 1.0f};
          Note(device_->SetViewport(&vp));
        } else {
          const int w = onOffscreen_ ? width_ / 2 + 3 : width_, h = onOffscreen_ ? height_ / 2 + 5 : height_;
          D3DVIEWPORT8 vp{0, 0, DWORD(w), DWORD(h), 0.0f, 1.0f};
          Note(device_->SetViewport(&vp));
        }
        break;
      }
      default: {
        // An index equal to textures_.size() binds no texture.
        const size_t i = Pick(uint32_t(textures_.size()) + 1);
        Note(device_->SetTexture(0, i < textures_.size() ? textures_[i] : nullptr));
        break;
      }
    }
  }

  void Clear() {
    DWORD flags = 0;
    while (flags == 0 || Pick(5) == 0) flags |= 1u << Pick(3);  // sometimes a stencil a D16 buffer lacks
    D3DRECT rects[3];
    // A count of 0 (one time in three) clears the whole viewport. Otherwise, rectangles may start
    // up to 5 pixels outside the target and run past its far edges.
    const DWORD count = Pick(3) == 0 ? 0 : 1 + Pick(3);
    for (DWORD i = 0; i < count; ++i) {
      rects[i].x1 = LONG(Pick(UINT(width_ + 10))) - 5;
      rects[i].y1 = LONG(Pick(UINT(height_ + 10))) - 5;
      rects[i].x2 = rects[i].x1 + LONG(Pick(UINT(width_)));
      rects[i].y2 = rects[i].y1 + LONG(Pick(UINT(height_)));
    }
    Note(device_->Clear(count, count ? rects : nullptr, flags, rng_(), float(Pick(1001)) / 1000, Pick(16)));
  }

  void Quad() {
    const float x0 = Coordinate(width_), y0 = Coordinate(height_);
    const float scales[] = {1, 2, 3, 1.5f, 0.5f, 2.25f, 4.5f};
    // Sides of 1 to 30 multiplied by fractional scales such as 1.5 or 2.25 give edges that fall
    // between pixel centres.
    const float w = (1 + float(Pick(30))) * scales[Pick(7)], h = (1 + float(Pick(30))) * scales[Pick(7)];
    const float z = float(Pick(1000)) / 999;
    const DWORD tints[] = {0xFFFFFFFFu, 0xFFE0D040u, 0x80FFFFFFu, 0x00FFFFFFu, DWORD(rng_())};
    const DWORD c = tints[Pick(5)];
    // The coordinates are picked independently, so u1 may be less than u0 and the texture appears
    // mirrored.
    float u0 = float(Pick(100)) / 100, u1 = float(Pick(100)) / 100, v0 = float(Pick(100)) / 100,
          v1 = float(Pick(100)) / 100;
    Vertex q[4] = {{x0, y0, z, 0.5f, c, u0, v0},
                   {x0 + w, y0, z, 0.5f, c, u1, v0},
                   {x0 + w, y0 + h, z, 0.5f, c, u1, v1},
                   {x0, y0 + h, z, 0.5f, c, u0, v1}};
    Note(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(Vertex)));
  }

  void Triangles() {
    std::vector<Vertex> v(3 * (1 + Pick(4)));
    for (Vertex& p : v) {
      // z runs from -0.05 to 1.049, so some vertices lie outside the 0 to 1 depth range. u and v
      // run from -1 to 1.99, outside the texture.
      p = {Coordinate(width_), Coordinate(height_), float(Pick(1100)) / 1000 - 0.05f, 0.5f, DWORD(rng_()),
           float(int(Pick(300)) - 100) / 100, float(int(Pick(300)) - 100) / 100};
    }
    Note(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(v.size() / 3), v.data(), sizeof(Vertex)));
  }

  void Step() {
    // Cases 0 to 5 each have a 1 in 40 chance. The other 34 in 40 split by kind: states 3, clear
    // 1, quads 4 and triangles 2 out of 10.
    switch (Pick(40)) {
      case 0: Read(back_, height_); break;
      case 1:
        if (!textures_.empty()) Fill(textures_[Pick(uint32_t(textures_.size()))], 0.3);
        break;
      case 2: SwitchTarget(); break;
      case 3: {
        // A texture the device samples, released by its last holders while
        // draws that use it still wait.
        MakeTexture();
        IDirect3DTexture8* t = textures_.back();
        Note(device_->SetTexture(0, t));
        Quad();
        // Removing the texture from textures_ keeps the destructor from releasing it a second time
        // after the Release below.
        textures_.pop_back();
        Note(device_->SetTexture(0, nullptr));
        t->Release();
        break;
      }
      case 4:
        Note(device_->EndScene());
        Note(device_->Present(nullptr, nullptr, nullptr, nullptr));
        Note(device_->BeginScene());
        break;
      // The result the device gives for a null vertex pointer is recorded too, and it must match
      // on every thread count.
      case 5: Note(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof(Vertex))); break;
      default: {
        const uint32_t kind = Pick(10);
        if (kind < 3) SetState();
        else if (kind < 4) Clear();
        else if (kind < 8) Quad();
        else Triangles();
      }
    }
  }

  std::mt19937 rng_;
  Observed seen_;
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
  IDirect3DSurface8* back_ = nullptr;
  IDirect3DSurface8* image_ = nullptr;
  IDirect3DSurface8* offscreen_ = nullptr;
  IDirect3DSurface8* offscreenDepth_ = nullptr;
  IDirect3DSurface8* autoDepth_ = nullptr;  // the back buffer's depth buffer
  std::vector<IDirect3DTexture8*> textures_;
  D3DFORMAT format_ = D3DFMT_X8R8G8B8, depthFormat_ = D3DFMT_D24S8;
  int width_ = 0, height_ = 0;
  bool onOffscreen_ = false;
};

// The frame is destroyed on return, releasing the device and resetting the profile before the next
// run.
Observed DrawRandomFrame(uint32_t seed, int threads, int bandRows) {
  RandomFrame frame(seed, threads, bandRows);
  return frame.Draw();
}

// For each seed, the run on one thread with band height 0 is the reference for the runs on 2, 3
// and 8 threads.
TEST(RenderThreads, RandomFramesAreTheSameOnAnyNumberOfThreads) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    const Observed alone = DrawRandomFrame(seed, 1, 0);
    // An empty list of reads means Draw returned early, so the comparisons below would prove
    // nothing.
    ASSERT_FALSE(alone.reads.empty());
    for (int threads : {2, 3, 8}) {
      // For example, seed 9 draws in bands of 2 rows, and seed 7 leaves the choice to the device.
      const int bandRows = int(seed % 7);  // 0: the device's choice
      const Observed shared = DrawRandomFrame(seed, threads, bandRows);
      ASSERT_EQ(shared.results, alone.results) << "seed " << seed << ", " << threads << " threads";
      ASSERT_EQ(shared.reads.size(), alone.reads.size()) << "seed " << seed;
      for (size_t i = 0; i < alone.reads.size(); ++i)
        ASSERT_EQ(shared.reads[i], alone.reads[i]) << "seed " << seed << ", " << threads << " threads, read " << i;
      ASSERT_EQ(shared.depth, alone.depth) << "seed " << seed << ", " << threads << " threads";
      ASSERT_EQ(shared.stencil, alone.stencil) << "seed " << seed << ", " << threads << " threads";
    }
  }
}

// PZE_RENDER_THREADS sets the number unless the profile does; anything but a
// number from 1 on leaves the number of cores.
TEST(RenderThreads, TheNumberComesFromTheProfileTheEnvironmentOrTheCores) {
  // hardware_concurrency may return 0, so at least 1 is expected.
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  struct Case {
    int configured;
    const char* environment;
    int threads;
  };
  // A nonzero configured count wins over the environment, as with 5 and "3" giving 5. Large values
  // stop at 64, as with "1000" and 200.
  for (const Case& c : {Case{0, "3", 3}, Case{0, "1", 1}, Case{5, "3", 5}, Case{0, "1000", 64},
                        Case{0, "0", cores}, Case{0, "-2", cores}, Case{0, "two", cores}, Case{0, "4x", cores},
                        Case{0, "", cores}, Case{0, nullptr, cores}, Case{200, nullptr, 64}}) {
    pzetest::ScopedEnv env("PZE_RENDER_THREADS", c.environment);
    // The expectation is also capped at 64, so the environment cases still hold on machines with
    // more cores.
    EXPECT_EQ(pze::d3d8::RenderThreadCount(c.configured), std::min(c.threads, 64))
        << c.configured << " " << (c.environment ? c.environment : "(unset)");
  }
}

}  // namespace
