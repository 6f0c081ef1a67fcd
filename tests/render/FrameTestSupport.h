// Helpers of the frame composition tests: a screen over a recording renderer
// at a chosen size, cel objects that mark their place in the draw sequence,
// and pictures built with the pzpack writer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "pzpack/PictureWriter.h"
#include "render/C2DObject.h"
#include "render/CDrawingElement.h"
#include "render/CPicture.h"
#include "render/CScreen.h"

// A cel object that draws, in place of a cel, an untextured rectangle whose
// colour is its marker: the recording renderer then shows where in the frame
// it was drawn and under which states.
class MarkerCel : public C2DObject {
 public:
  MarkerCel(uint32_t marker, float depth, bool corporeal = true) : marker(marker), corporeal(corporeal) {
    SetDepth(depth);
  }
  bool IsNoncorporeal() override { return !corporeal; }
  void Draw(CScreen* screen) override { screen->FillRect(0, 0, 1, 1, marker, GetDepthValue()); }

  uint32_t marker;
  bool corporeal;
};

// The depth of priority p as objects store it: the float nearest 1 - p / 30.
inline float PriorityDepth(int priority) { return static_cast<float>(1.0 - priority / 30.0); }

// A screen of width x height over a recording renderer.
class RecordedScreen : public testing::Test {
 protected:
  RecordedScreen() : renderer(new RecordingRenderer) {}
  ~RecordedScreen() override { screen.ShutdownRenderer(); }

  void Start(int width, int height) {
    screen.SetDisplayModeValues(width, height, 32);
    screen.AdoptRenderer(renderer);
  }

  // Draws one frame and keeps only what it drew.
  void Frame() {
    renderer->draws.clear();
    renderer->clears.clear();
    screen.Render();
  }

  CScreen screen;
  RecordingRenderer* renderer;  // owned by the screen
};

// A picture of width x height whose pixel (x, y) is 0xFF000000 | x << 16 | y << 8 | 0x40
// (both wrapped to a byte), with an optional depth mask.
inline std::unique_ptr<CPicture> MakePicture(int width, int height,
                                             std::optional<pzpack::MaskValues> depth = std::nullopt,
                                             bool linear = false, uint32_t bitsPerPixel = 24) {
  pzpack::PictureSource source;
  source.width = width;
  source.height = height;
  source.bitsPerPixel = bitsPerPixel;
  source.linearFiltering = linear;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      source.pixels.push_back(0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40);
  source.depth = std::move(depth);
  auto picture = std::make_unique<CPicture>();
  auto stream = StreamOf(pzpack::WritePicture(source));
  EXPECT_TRUE(picture->Load(stream.get())) << picture->GetLoadError();
  return picture;
}
