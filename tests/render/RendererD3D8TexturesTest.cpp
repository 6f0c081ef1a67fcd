// Textures: creation and lock failures, uploads of bitmaps with and without
// alpha, conversion to the texture formats, release of the current texture.
#include <cstring>
#include <memory>

#include "RenderTestSupport.h"
#include "image/CBitmapBuffer.h"

namespace {

// Tests that need a different profile edit it before calling Start, because Init reads the texture
// formats.
class RendererTextures : public testing::Test {
 protected:
  void Start() { ASSERT_TRUE(renderer.Init(nullptr, nullptr, 16, 16, 32)); }

  // The texels of a locked texture, rows top first, as 32-bit words.
  std::vector<uint32_t> Texels(RenderTexture texture, int width, int height) {
    // On a failed lock the vector comes back empty. Otherwise rows are stepped by the pitch the
    // lock reports and texels by its byte size. A two-byte texel fills only the low bytes of its
    // word, so it reads as, for example, 0x0000FFFF.
    uint8_t* bits = nullptr;
    int pitch = 0, bytes = 0;
    std::vector<uint32_t> texels;
    if (!renderer.LockTexture(texture, &bits, &pitch, &bytes)) return texels;
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = bits + y * pitch;
      for (int x = 0; x < width; ++x) {
        uint32_t v = 0;
        std::memcpy(&v, row + x * bytes, bytes);
        texels.push_back(v);
      }
    }
    renderer.UnlockTexture(texture);
    return texels;
  }

  ScopedD3D8Profile profile;
  CRendererD3D8 renderer;
};

// A 2 x 2 bitmap whose top row is `top` and bottom row `bottom`.
std::unique_ptr<CBitmapBuffer> TwoRows(PixelFormat format, uint32_t top, uint32_t bottom) {
  // Four bytes are written per pixel whatever the format, two identical pixels per row.
  auto bitmap = std::make_unique<CBitmapBuffer>(2, 2, format, nullptr);
  for (int x = 0; x < 2; ++x) {
    std::memcpy(bitmap->Row(0) + 4 * x, &top, 4);
    std::memcpy(bitmap->Row(1) + 4 * x, &bottom, 4);
  }
  return bitmap;
}

// The image is premultiplied into the texture. Traced for 0x80FF8000 with alpha 0x80: red 0xFF ×
// 0x80 / 255 = 0x80, green 0x80 × 0x80 / 255 = 0x40, blue 0. The opaque row is unchanged, and the
// source bitmap keeps its 0x80FF8000.
TEST_F(RendererTextures, UploadPremultipliesTheTextureNotTheImage) {
  Start();
  auto image = TwoRows(PF_A8R8G8B8, 0x80FF8000, 0xFF102030);
  RenderTexture texture = renderer.CreateTextureFromImage(image.get());
  ASSERT_NE(texture, nullptr);
  // Rows arrive top first; colour is multiplied by alpha.
  EXPECT_EQ(Texels(texture, 2, 2), (std::vector<uint32_t>{0x80804000, 0x80804000, 0xFF102030, 0xFF102030}));
  uint32_t topLeft;
  std::memcpy(&topLeft, image->Row(0), 4);
  EXPECT_EQ(topLeft, 0x80FF8000u);
  renderer.ReleaseTexture(texture);
}

TEST_F(RendererTextures, OpaqueImagesAreCopiedAsTheyAre) {
  Start();
  auto image = TwoRows(PF_X8R8G8B8, 0x00FF8000, 0x00102030);
  RenderTexture texture = renderer.CreateTextureFromImage(image.get());
  ASSERT_NE(texture, nullptr);
  std::vector<uint32_t> texels = Texels(texture, 2, 2);
  ASSERT_EQ(texels.size(), 4u);
  // The top byte is unused in X8R8G8B8, so only the colour is compared.
  EXPECT_EQ(texels[0] & 0xFFFFFF, 0xFF8000u);
  EXPECT_EQ(texels[3] & 0xFFFFFF, 0x102030u);
  renderer.ReleaseTexture(texture);
}

TEST_F(RendererTextures, ImagesAreConvertedToTheTextureFormats) {
  // A8R8G8B8 is missing from this format list. An image with alpha is converted to A4R4G4B4. An
  // opaque image needs no conversion, so ConvertImageForTexture returns null for it.
  profile->textureFormats = {D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A8};
  Start();
  auto alpha = TwoRows(PF_A8R8G8B8, 0xFFFFFFFF, 0xFFFFFFFF);
  std::unique_ptr<CBitmapBuffer> converted(renderer.ConvertImageForTexture(alpha.get()));
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->format, PixelFormat(PF_A4R4G4B4));
  auto opaque = TwoRows(PF_X8R8G8B8, 0, 0);
  EXPECT_EQ(renderer.ConvertImageForTexture(opaque.get()), nullptr);

  // An alpha texture locks with the alpha format's two bytes a texel.
  RenderTexture texture = renderer.CreateTextureFromImage(alpha.get());
  ASSERT_NE(texture, nullptr);
  uint8_t* bits = nullptr;
  int pitch = 0, bytes = 0;
  ASSERT_TRUE(renderer.LockTexture(texture, &bits, &pitch, &bytes));
  EXPECT_EQ(bytes, 2);
  uint16_t texel;
  std::memcpy(&texel, bits, 2);
  // White at full alpha has every 4-bit channel full, which gives 0xFFFF.
  EXPECT_EQ(texel, 0xFFFF);
  renderer.UnlockTexture(texture);
  renderer.ReleaseTexture(texture);

  RenderTexture plain = renderer.CreateTexture(4, 4, false);
  ASSERT_TRUE(renderer.LockTexture(plain, &bits, &pitch, &bytes));
  // A texture without alpha uses X8R8G8B8, four bytes per texel.
  EXPECT_EQ(bytes, 4);
  renderer.UnlockTexture(plain);
  renderer.ReleaseTexture(plain);
}

// Zero or negative sizes and a null image give no texture before the device is asked. After that,
// a device that refuses creation gives none either.
TEST_F(RendererTextures, CreationFailuresGiveNoTexture) {
  Start();
  EXPECT_EQ(renderer.CreateTexture(0, 8, false), nullptr);
  EXPECT_EQ(renderer.CreateTexture(8, -1, true), nullptr);
  EXPECT_EQ(renderer.CreateMaskTexture(0, 0), nullptr);
  EXPECT_EQ(renderer.CreateTextureFromImage(nullptr), nullptr);
  profile->failTextureCreation = true;
  auto image = TwoRows(PF_A8R8G8B8, 0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_EQ(renderer.CreateTextureFromImage(image.get()), nullptr);
  EXPECT_EQ(renderer.CreateMaskTexture(8, 8), nullptr);
}

TEST_F(RendererTextures, NoTextureFormatMeansNoTextures) {
  // With only A8 offered, neither kind of colour texture can be made, but a mask texture still
  // can.
  profile->textureFormats = {D3DFMT_A8};
  Start();
  EXPECT_EQ(renderer.CreateTexture(8, 8, false), nullptr);
  EXPECT_EQ(renderer.CreateTexture(8, 8, true), nullptr);
  EXPECT_NE(renderer.CreateMaskTexture(8, 8), nullptr);
}

TEST_F(RendererTextures, LockFailuresWriteNothing) {
  Start();
  RenderTexture texture = renderer.CreateTexture(2, 2, true);
  ASSERT_NE(texture, nullptr);
  profile->failTextureLock = true;
  // Writable values are placed in the outputs before the failed lock. The lock sets bits to null.
  uint8_t sentinel = 0;
  uint8_t* bits = &sentinel;
  int pitch = -7, bytes = -7;
  EXPECT_FALSE(renderer.LockTexture(texture, &bits, &pitch, &bytes));
  EXPECT_EQ(bits, nullptr);
  EXPECT_FALSE(renderer.LockMaskTexture(texture, &bits, &pitch, &bytes));
  auto image = TwoRows(PF_A8R8G8B8, 0xFFFFFFFF, 0xFFFFFFFF);
  // This upload goes through the failing lock, so it has to leave the texture untouched.
  renderer.UploadImage(texture, image.get(), true);
  profile->failTextureLock = false;
  // New textures are zero-filled and the failed upload left them so.
  EXPECT_EQ(Texels(texture, 2, 2), std::vector<uint32_t>(4, 0));
  renderer.ReleaseTexture(texture);
}

// The image is 2 by 2 and the texture 2 by 1. Only the image's top row is copied, and the texture
// holds no texel of the bottom row.
TEST_F(RendererTextures, UploadNeverWritesPastTheTexture) {
  Start();
  RenderTexture texture = renderer.CreateTexture(2, 1, true);
  ASSERT_NE(texture, nullptr);
  auto image = TwoRows(PF_A8R8G8B8, 0xFF010203, 0xFF040506);
  renderer.UploadImage(texture, image.get(), true);
  EXPECT_EQ(Texels(texture, 2, 1), (std::vector<uint32_t>{0xFF010203, 0xFF010203}));
  renderer.ReleaseTexture(texture);
}

TEST_F(RendererTextures, ReleasingTheCurrentTextureUnsetsIt) {
  Start();
  RenderTexture texture = renderer.CreateTexture(4, 4, false);
  ASSERT_NE(texture, nullptr);
  renderer.SetTexture(texture);
  EXPECT_EQ(g_RendererD3D8.currentTexture, texture);
  // Recording starts after SetTexture, so the stage-state calls counted below come from the
  // release alone.
  RecordingDevice* device = RecordRendererDevice();
  renderer.ReleaseTexture(texture);
  EXPECT_EQ(g_RendererD3D8.currentTexture, nullptr);
  ASSERT_GE(device->stageStates.size(), 2u);
  EXPECT_EQ(device->stageStates.back().second, DWORD(D3DTOP_SELECTARG2));
  device->Forget();
  // Releasing null records no stage-state call.
  renderer.ReleaseTexture(nullptr);
  EXPECT_TRUE(device->stageStates.empty());
}

TEST_F(RendererTextures, MaskTexturesReportTheMaskTexelSize) {
  profile->textureFormats = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A8L8};
  Start();
  RenderTexture mask = renderer.CreateMaskTexture(4, 4);
  ASSERT_NE(mask, nullptr);
  uint8_t* bits = nullptr;
  int pitch = 0, bytes = 0;
  // A8L8 takes two bytes per texel, so four texels need a pitch of at least 8.
  ASSERT_TRUE(renderer.LockMaskTexture(mask, &bits, &pitch, &bytes));
  EXPECT_EQ(bytes, 2);
  EXPECT_GE(pitch, 8);
  renderer.UnlockMaskTexture(mask);
  renderer.ReleaseMaskTexture(mask);
}

// Textures and mask textures nobody gave back go with the device; giving
// one back after that does nothing.
TEST_F(RendererTextures, ShutdownFreesTheTexturesStillHeld) {
  // The count is taken first, so textures from other tests do not matter. The kept texture and the
  // mask are still live after the release, which is before + 2. Shutdown frees them even though
  // one is current. Releasing them afterwards leaves the count unchanged.
  const unsigned before = PzeD3D8_LiveTextureCount();
  Start();
  RenderTexture kept = renderer.CreateTexture(8, 8, true);
  RenderTexture mask = renderer.CreateMaskTexture(8, 8);
  RenderTexture released = renderer.CreateTexture(8, 8, false);
  ASSERT_TRUE(kept && mask && released);
  renderer.SetTexture(kept);
  renderer.ReleaseTexture(released);
  EXPECT_EQ(PzeD3D8_LiveTextureCount(), before + 2);
  renderer.Shutdown();
  EXPECT_EQ(PzeD3D8_LiveTextureCount(), before);

  renderer.ReleaseTexture(kept);
  renderer.ReleaseMaskTexture(mask);
  EXPECT_EQ(PzeD3D8_LiveTextureCount(), before);
}

}  // namespace
