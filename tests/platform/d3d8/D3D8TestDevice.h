// A small software device for the tests: a back buffer of a given size with
// a D24S8 depth buffer, helpers to build vertices and quads, draw, and read
// the back buffer back through CopyRects and an image surface.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <d3d8.h>

#include "pze_d3d8_config.h"

struct TestVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};

class D3D8Test : public ::testing::Test {
 protected:
  void SetUp() override { PzeD3D8_ResetProfile(); }
  void TearDown() override {
    for (IDirect3DTexture8* t : textures_) t->Release();
    textures_.clear();
    if (device_) device_->Release();
    device_ = nullptr;
    if (d3d_) d3d_->Release();
    d3d_ = nullptr;
    PzeD3D8_ResetProfile();
  }

  static D3DPRESENT_PARAMETERS Params(UINT w, UINT h, D3DFORMAT back = D3DFMT_X8R8G8B8,
                                      D3DFORMAT depth = D3DFMT_D24S8) {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = w;
    pp.BackBufferHeight = h;
    pp.BackBufferFormat = back;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = depth;
    return pp;
  }

  // A device in the renderer's base state (blend off, depth off, alpha test
  // "greater than 0", modulate, point sampling), inside a scene.
  void MakeDevice(UINT w, UINT h, D3DFORMAT back = D3DFMT_X8R8G8B8, D3DFORMAT depth = D3DFMT_D24S8) {
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS pp = Params(w, h, back, depth);
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE, &pp, &device_),
              D3D_OK);
    width_ = int(w);
    height_ = int(h);
    BaseStates();
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
  }

  void BaseStates() {
    device_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device_->SetRenderState(D3DRS_ALPHAREF, 0);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    Untextured();
  }

  void Untextured() {
    device_->SetTexture(0, nullptr);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  }

  void Textured(IDirect3DTexture8* t) {
    device_->SetTexture(0, t);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  }

  void Blend(D3DBLEND src, D3DBLEND dst) {
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, src);
    device_->SetRenderState(D3DRS_DESTBLEND, dst);
  }

  void Depth(bool test, bool write) {
    device_->SetRenderState(D3DRS_ZENABLE, test ? D3DZB_TRUE : D3DZB_FALSE);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, write);
  }

  // An ARGB texture of w x h filled from texels (row-major, top first).
  IDirect3DTexture8* MakeTexture(int w, int h, const std::vector<DWORD>& texels,
                                 D3DFORMAT format = D3DFMT_A8R8G8B8) {
    IDirect3DTexture8* t = nullptr;
    EXPECT_EQ(device_->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &t), D3D_OK);
    if (!t) return nullptr;
    D3DLOCKED_RECT lr;
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, D3DLOCK_DISCARD), D3D_OK);
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, texels.data() + y * w, size_t(w) * 4);
    t->UnlockRect(0);
    textures_.push_back(t);
    return t;
  }

  // A quad as the screen draws it: fan TL, TR, BR, BL.
  void Quad(float x0, float y0, float x1, float y1, DWORD colour, float z = 0.0f, float u0 = 0, float v0 = 0,
            float u1 = 1, float v1 = 1) {
    TestVertex q[4] = {{x0, y0, z, 0.5f, colour, u0, v0},
                       {x1, y0, z, 0.5f, colour, u1, v0},
                       {x1, y1, z, 0.5f, colour, u1, v1},
                       {x0, y1, z, 0.5f, colour, u0, v1}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(TestVertex)), D3D_OK);
  }

  void Triangles(const std::vector<TestVertex>& v) {
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(v.size() / 3), v.data(), sizeof(TestVertex)),
              D3D_OK);
  }

  // The back buffer (or current render target) as ARGB with the unused byte
  // reported as 0xFF.
  std::vector<DWORD> Pixels() {
    IDirect3DSurface8* rt = nullptr;
    EXPECT_EQ(device_->GetRenderTarget(&rt), D3D_OK);
    IDirect3DSurface8* image = nullptr;
    EXPECT_EQ(device_->CreateImageSurface(width_, height_, D3DFMT_X8R8G8B8, &image), D3D_OK);
    EXPECT_EQ(device_->CopyRects(rt, nullptr, 0, image, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    EXPECT_EQ(image->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<DWORD> out(size_t(width_) * height_);
    for (int y = 0; y < height_; ++y)
      std::memcpy(out.data() + size_t(y) * width_, static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch,
                  size_t(width_) * 4);
    image->UnlockRect();
    image->Release();
    rt->Release();
    return out;
  }

  DWORD Pixel(int x, int y) { return Pixels()[size_t(y) * width_ + x]; }

  // The pixels of one colour as a picture: '#' where the colour is, '.' elsewhere.
  std::vector<std::string> Mask(DWORD colour) {
    std::vector<DWORD> p = Pixels();
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string r;
      for (int x = 0; x < width_; ++x) r += p[size_t(y) * width_ + x] == colour ? '#' : '.';
      rows.push_back(r);
    }
    return rows;
  }

  // Bounding box {x0, y0, x1, y1} (inclusive) of the pixels of one colour; -1s if none.
  std::vector<int> Box(DWORD colour) {
    std::vector<DWORD> p = Pixels();
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (p[size_t(y) * width_ + x] == colour) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    if (x1 < 0) return {-1, -1, -1, -1};
    return {x0, y0, x1, y1};
  }

  int Count(DWORD colour) {
    int n = 0;
    for (DWORD c : Pixels()) n += c == colour;
    return n;
  }

  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
  std::vector<IDirect3DTexture8*> textures_;
  int width_ = 0, height_ = 0;
};
