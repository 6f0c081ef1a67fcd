// The screen's drawing primitives over a recording renderer: the vertex
// tables of cels, rectangles, lines and triangle lists at scales 2.0 and
// 1.5, and image layers (upload, capture size, release). Clip rectangles are
// in ScreenClipRectTest.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FrameTestSupport.h"
#include "image/CBitmapBuffer.h"
#include "image/CBitmapProxy.h"
#include "render/SCel.h"

namespace {

struct Corner {
  float x, y, u, v;
};

// Checks a recorded draw vertex by vertex in the order given. Positions are in back-buffer pixels.
// Every vertex must carry the given z, the colour, and rhw equal to 1 / (z + 1), so z 0.5 gives
// 2/3. Pass checkUV false for untextured shapes, whose texture coordinates are not compared.
void ExpectQuad(const RecordingRenderer::DrawCall& draw, const std::vector<Corner>& corners, float z,
                uint32_t colour, bool checkUV = true) {
  ASSERT_EQ(draw.vertices.size(), corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    const SVertex& v = draw.vertices[i];
    EXPECT_FLOAT_EQ(v.x, corners[i].x) << "corner " << i;
    EXPECT_FLOAT_EQ(v.y, corners[i].y) << "corner " << i;
    if (checkUV) {
      EXPECT_FLOAT_EQ(v.u, corners[i].u) << "corner " << i;
      EXPECT_FLOAT_EQ(v.v, corners[i].v) << "corner " << i;
    }
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.rhw, 1.0f / (z + 1.0f));
    EXPECT_EQ(v.colour, colour);
  }
}

// Calls back into the screen as a device capture does.
class CaptureRecorder : public RecordingRenderer {
 public:
  // Records the size it was asked for, then renders through the screen so that the capture's draws
  // land in the recorded draws. It returns no bitmap.
  CBitmap* RenderToImage(CScreen* screen, int width, int height, int, int) override {
    captureSize = {width, height};
    screen->Render();
    return nullptr;
  }
  std::vector<int> captureSize;
};

// Logical 20 x 20 on a 40 x 30 back buffer: scales 2.0 and 1.5.
class ScreenPrimitives : public testing::Test {
 protected:
  // The test never deletes the default device; it is handed to the screen and kept here only for
  // inspection. The scales are back buffer over logical size: 40 / 20 = 2.0 and 30 / 20 = 1.5.
  explicit ScreenPrimitives(RecordingRenderer* device = new RecordingRenderer) : renderer(device) {
    screen.SetDisplayModeValues(40, 30, 32);
    screen.AdoptRenderer(renderer);
    screen.SetLogicalSize(20, 20);
    // A cel of 8 x 6 with drawing offset (1, -2) on a page of 64 x 32.
    cel.width = 8;
    cel.height = 6;
    cel.xshift = 1;
    cel.yshift = -2;
    // In texels of the 64 x 32 page, the cel runs over u 8..16 and v 16..24.
    cel.leftU = 0.125f;
    cel.rightU = 0.25f;
    cel.topV = 0.5f;
    cel.bottomV = 0.75f;
    // The texel offset is in logical units. It is scaled to pixels and taken off with the usual
    // half pixel, so x loses 0.25 * 2 + 0.5 = 1.0 and y loses 0.5 * 1.5 + 0.5 = 1.25.
    cel.texelU = 0.25f;
    cel.texelV = 0.5f;
  }
  ~ScreenPrimitives() override { screen.ShutdownRenderer(); }

  const RecordingRenderer::DrawCall& Last() const { return renderer->draws.back(); }

  CScreen screen;
  RecordingRenderer* renderer;
  SCel cel;
};

TEST_F(ScreenPrimitives, TheScales) {
  EXPECT_EQ(screen.GetScaleX(), 2.0f);
  EXPECT_EQ(screen.GetScaleY(), 1.5f);
}

TEST_F(ScreenPrimitives, FillRectMovesByHalfAPixel) {
  // Any pointer serves as a texture identity here.
  renderer->SetTexture(&cel);  // any texture: the rectangle unsets it
  screen.FillRect(10, 10, 20, 20, 0x80402010, 0.75f);
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_TRUE(Last().fan);
  EXPECT_EQ(Last().triangles, 2);
  EXPECT_EQ(Last().texture, nullptr);
  // The edges 10 and 20 scale to pixels 20 and 40 across and 15 and 30 down, then move up-left by
  // half a pixel. The result is one fan of two untextured triangles.
  ExpectQuad(Last(), {{19.5f, 14.5f, 0, 0}, {39.5f, 14.5f, 1, 0}, {39.5f, 29.5f, 1, 1}, {19.5f, 29.5f, 0, 1}}, 0.75f,
             0x80402010, false);
}

TEST_F(ScreenPrimitives, EmptyAndReversedRectanglesDrawNothing) {
  screen.FillRect(5, 5, 5, 9, 0xFFFFFFFF, 0.5f);
  screen.FillRect(5, 5, 9, 5, 0xFFFFFFFF, 0.5f);
  screen.FillRect(9, 9, 5, 5, 0xFFFFFFFF, 0.5f);
  EXPECT_TRUE(renderer->draws.empty());
}

TEST_F(ScreenPrimitives, LinesAreNotMoved) {
  // A line of zero length draws nothing.
  screen.DrawLine(5, 5, 5, 5, 0xFFFFFFFF, 0.5f);
  EXPECT_TRUE(renderer->draws.empty());

  screen.DrawLine(0, 10, 10, 10, 0xFF00FF00, 0.5f);
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_EQ(Last().texture, nullptr);
  // The half-width is half a unit scaled per axis, 0.5 * 1.5 = 0.75 pixels above and below y 15.
  // The x ends 0 and 20 get no half-pixel shift.
  ExpectQuad(Last(), {{0, 14.25f, 0, 0}, {0, 15.75f, 0, 0}, {20, 15.75f, 0, 0}, {20, 14.25f, 0, 0}}, 0.5f,
             0xFF00FF00, false);

  // Length 5: the normal is (0.4, 0.3) of half a unit.
  screen.DrawLine(0, 0, 3, 4, 0xFF0000FF, 0.6f);
  // The corners are start + n, start - n, end - n, end + n. The normal is scaled per axis, so n is
  // (0.4 * 2, -0.3 * 1.5) = (0.8, -0.45). The end (3, 4) becomes (6, 6), giving (5.2, 6.45) and
  // (6.8, 5.55).
  ExpectQuad(Last(),
             {{0.8f, -0.45f, 0, 0}, {-0.8f, 0.45f, 0, 0}, {5.2f, 6.45f, 0, 0}, {6.8f, 5.55f, 0, 0}}, 0.6f,
             0xFF0000FF, false);
}

TEST_F(ScreenPrimitives, CelsAtTheirSizeSizedScaledAndOverARectangle) {
  const float lu = cel.leftU, ru = cel.rightU, tv = cel.topV, bv = cel.bottomV;
  // Centre and bottom alignment: the quad from (1 - 4, -2 + 1 - 6) less the texel offset.
  screen.DrawCel(&cel, 1, 2, 10, 10, 0.5f, 0xFFFFFFFF);
  // For x, the left edge is 10 - 3 = 7, which is 14 pixels, less 1.0 for 13. The right edge is 7 +
  // 8 = 15, which is 30 pixels, less 1.0 for 29. For y, the top edge is 10 - 7 = 3, which is 4.5
  // pixels, less 1.25 for 3.25.
  ExpectQuad(Last(), {{13.0f, 3.25f, lu, tv}, {29.0f, 3.25f, ru, tv}, {29.0f, 12.25f, ru, bv}, {13.0f, 12.25f, lu, bv}},
             0.5f, 0xFFFFFFFF);

  screen.DrawCelSized(&cel, 1, 2, 10, 10, 4, 3, 0.6f, 0x80808080);
  // The offsets stay at full size while the quad shrinks. The left edge is 10 + 1 - 4/2 = 9,
  // giving 18 - 1 = 17. The top is 10 - 2 + 1 - 3 = 6, giving 9 - 1.25 = 7.75.
  ExpectQuad(Last(), {{17.0f, 7.75f, lu, tv}, {25.0f, 7.75f, ru, tv}, {25.0f, 12.25f, ru, bv}, {17.0f, 12.25f, lu, bv}},
             0.6f, 0x80808080);

  // Scaled about the anchor, offsets included.
  screen.DrawCelScaled(&cel, 1, 2, 10, 10, 0.7f, 2.0f, 0xFF102030);
  // At scale 2 the offsets and the texel offset double as well. The left edge is 10 - 3 * 2 = 4,
  // and (4 - 0.5) * 2 - 0.5 = 6.5.
  ExpectQuad(Last(), {{6.5f, -8.0f, lu, tv}, {38.5f, -8.0f, ru, tv}, {38.5f, 10.0f, ru, bv}, {6.5f, 10.0f, lu, bv}},
             0.7f, 0xFF102030);

  // (0, 0) to (9, 9) inclusive: 10 x 10 units from the drawing offset.
  screen.DrawCelRect(&cel, 0, 0, 9, 9, 0.8f, 0xFFFFFFFF);
  // The left edge is 0 + 1, and (1 - 0.25) * 2 - 0.5 = 1.0. The right edge is 9 + 1 + 1 = 11,
  // giving 21.
  ExpectQuad(Last(), {{1.0f, -4.25f, lu, tv}, {21.0f, -4.25f, ru, tv}, {21.0f, 10.75f, ru, bv}, {1.0f, 10.75f, lu, bv}},
             0.8f, 0xFFFFFFFF);
  EXPECT_EQ(renderer->draws.size(), 4u);
}

TEST_F(ScreenPrimitives, CelsKeepTheTextureTheCallerSet) {
  int page = 0;
  // An int's address is enough to tell the texture apart. A cel draw does not replace it with a
  // texture of its own.
  screen.SetTexture(&page);
  screen.DrawCel(&cel, 0, 0, 0, 0, 0.5f, 0xFFFFFFFF);
  EXPECT_EQ(Last().texture, &page);
}

TEST_F(ScreenPrimitives, TriangleListsAreMovedInPlace) {
  SVertex v[6] = {{0, 0, 9, 9, 0, 0.1f, 0.2f},  {10, 0, 9, 9, 0, 0.3f, 0.4f}, {10, 10, 9, 9, 0, 0.5f, 0.6f},
                  {0, 0, 9, 9, 0, 0.7f, 0.8f},  {10, 10, 9, 9, 0, 0.9f, 1.0f}, {0, 10, 9, 9, 0, 0.0f, 0.5f}};
  // The list is drawn as six separate vertices, not a fan. The 9s given for z and rhw and the zero
  // colour are overwritten in place by z 0.5, its rhw and the given colour.
  screen.DrawTriangles(v, 2, 0.5f, 0xFFAABBCC);
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_FALSE(Last().fan);
  EXPECT_EQ(Last().triangles, 2);
  ExpectQuad(Last(),
             {{-0.5f, -0.5f, 0.1f, 0.2f}, {19.5f, -0.5f, 0.3f, 0.4f}, {19.5f, 14.5f, 0.5f, 0.6f},
              {-0.5f, -0.5f, 0.7f, 0.8f}, {19.5f, 14.5f, 0.9f, 1.0f}, {-0.5f, 14.5f, 0.0f, 0.5f}},
             0.5f, 0xFFAABBCC);
  EXPECT_EQ(v[1].x, 19.5f);  // changed in place
}

class ImageLayers : public ScreenPrimitives {
 protected:
  // The bitmap format has alpha, so the texture is made with alpha. The destructor removes the
  // layer even in tests that never added it.
  ImageLayers() : image(new CBitmapBuffer(5, 3, PF_A8R8G8B8, nullptr)) { image.priority = 3; }
  ~ImageLayers() override { screen.RemoveImageLayer(&image); }

  CBitmapProxy image;
};

TEST_F(ImageLayers, UploadedOnFirstDrawAndAgainOnlyWhenDirty) {
  screen.DrawImageLayer(&image);
  ASSERT_NE(image.texture, nullptr);
  const auto* texture = RecordingRenderer::Of(image.texture);
  EXPECT_EQ(texture->width, 5);
  EXPECT_EQ(texture->height, 3);
  EXPECT_TRUE(texture->alpha);
  EXPECT_EQ(texture->uploads, 1);
  // The first draw uploads the pixels and clears the dirty flag. A second draw uploads again only
  // once the flag is set, and it reuses the one texture.
  EXPECT_EQ(image.dirty, 0);
  screen.DrawImageLayer(&image);
  EXPECT_EQ(texture->uploads, 1);
  image.dirty = 1;
  screen.DrawImageLayer(&image);
  EXPECT_EQ(texture->uploads, 2);
  EXPECT_EQ(renderer->textures.size(), 1u);
}

TEST_F(ImageLayers, StretchedOverTheWholeBackBuffer) {
  // Both depth states are on before the draw. They are expected off during it and restored
  // afterwards.
  renderer->SetDepthTest(true, false);
  renderer->SetDepthWrite(true, false);
  screen.DrawImageLayer(&image);
  ASSERT_EQ(renderer->draws.size(), 1u);
  const auto& draw = Last();
  EXPECT_EQ(draw.texture, image.texture);
  EXPECT_EQ(draw.state.blendMode, BLEND_PREMULTIPLIED);
  EXPECT_FALSE(draw.state.depthTest);
  EXPECT_FALSE(draw.state.depthWrite);
  // The quad spans the whole 40 x 30 back buffer. Its far texture coordinates are 40 / 39 and 30 /
  // 29.
  const float u = 40.0f / 39.0f, v = 30.0f / 29.0f;
  const Corner corners[4] = {{0, 0, 0, 0}, {40, 0, u, 0}, {40, 30, u, v}, {0, 30, 0, v}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(draw.vertices[i].x, corners[i].x);
    EXPECT_EQ(draw.vertices[i].y, corners[i].y);
    EXPECT_EQ(draw.vertices[i].u, corners[i].u);
    EXPECT_EQ(draw.vertices[i].v, corners[i].v);
    EXPECT_EQ(draw.vertices[i].z, 0.0f);
    EXPECT_EQ(draw.vertices[i].rhw, 0.5f);
    EXPECT_EQ(draw.vertices[i].colour, 0xFFFFFFFFu);
  }
  // The depth states come back as they were.
  EXPECT_TRUE(renderer->state.depthTest);
  EXPECT_TRUE(renderer->state.depthWrite);
}

TEST_F(ImageLayers, LeavingTheScreenReleasesTheTexture) {
  ASSERT_TRUE(screen.AddImageLayer(&image));
  screen.DrawImageLayer(&image);
  RenderTexture texture = image.texture;
  // Removing the layer releases its texture and clears the pointer. Adding and drawing it again
  // creates a fresh texture that has one upload.
  ASSERT_TRUE(screen.RemoveImageLayer(&image));
  EXPECT_EQ(image.texture, nullptr);
  EXPECT_EQ(renderer->releasedTextures, std::vector<RenderTexture>{texture});
  EXPECT_EQ(renderer->LiveTextureCount(), 0);
  // Shown again, it gets a new texture with its pixels.
  ASSERT_TRUE(screen.AddImageLayer(&image));
  screen.DrawImageLayer(&image);
  ASSERT_NE(image.texture, nullptr);
  EXPECT_EQ(RecordingRenderer::Of(image.texture)->uploads, 1);
}

// Counts the textures released into a number that outlives it.
class ReleaseCounter : public RecordingRenderer {
 public:
  explicit ReleaseCounter(int& released) : released(released) {}
  void ReleaseTexture(RenderTexture texture) override {
    // Only non-null textures are counted.
    if (texture) ++released;
    RecordingRenderer::ReleaseTexture(texture);
  }
  // The count lives in the test, so it can be read after ShutdownRenderer is done with the device.
  int& released;
};

TEST(ImageLayerTextures, TheRenderersEndTakesTheTexturesOfLayersStillShown) {
  int released = 0;
  CScreen screen;
  screen.SetDisplayModeValues(16, 16, 32);
  screen.AdoptRenderer(new ReleaseCounter(released));
  CBitmapProxy image(new CBitmapBuffer(2, 2, PF_A8R8G8B8, nullptr));
  ASSERT_TRUE(screen.AddImageLayer(&image));
  // Rendering uploads the added layer, and ShutdownRenderer must release that texture although the
  // layer is still added.
  screen.Render();
  ASSERT_NE(image.texture, nullptr);
  screen.ShutdownRenderer();
  EXPECT_EQ(image.texture, nullptr);
  EXPECT_EQ(released, 1);
  screen.RemoveImageLayer(&image);
}

// Logical 32 x 24 on a 64 x 48 back buffer, with a layer in band 16.
class CaptureScreen : public testing::Test {
 protected:
  CaptureScreen() : device(new CaptureRecorder), image(new CBitmapBuffer(4, 4, PF_A8R8G8B8, nullptr)) {
    screen.SetDisplayModeValues(64, 48, 32);
    screen.AdoptRenderer(device);
    screen.SetLogicalSize(32, 24);
    image.priority = 16;
    screen.AddImageLayer(&image);
  }
  ~CaptureScreen() override {
    screen.RemoveImageLayer(&image);
    screen.ShutdownRenderer();
  }
  CScreen screen;
  CaptureRecorder* device;
  CBitmapProxy image;
};

TEST_F(CaptureScreen, ImageLayersCoverTheCaptureTarget) {
  // A request of 16 x 12 reaches the device as 32 x 24, that is, times the scale of 2. The layer's
  // far corner covers that target, and the screen's scale is unchanged afterwards.
  screen.RenderToImage(16, 12);
  EXPECT_EQ(device->captureSize, (std::vector<int>{32, 24}));
  ASSERT_FALSE(device->draws.empty());
  const auto& capture = device->draws.back();
  EXPECT_EQ(capture.vertices[2].x, 32.0f);
  EXPECT_EQ(capture.vertices[2].y, 24.0f);
  EXPECT_EQ(screen.GetScaleX(), 2.0f);

  // After the capture the back buffer is the target again.
  device->draws.clear();
  // A normal render stretches the layer over the 64 x 48 back buffer again.
  screen.Render();
  ASSERT_FALSE(device->draws.empty());
  EXPECT_EQ(device->draws.back().vertices[2].x, 64.0f);
  EXPECT_EQ(device->draws.back().vertices[2].y, 48.0f);
}

}  // namespace
