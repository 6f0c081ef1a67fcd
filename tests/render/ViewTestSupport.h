// Helpers of the view, font and picture tests: a screen over a recording
// renderer (so views make their page textures where the test can see them),
// streams over fixture bytes, and cels of distinct pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "support/RecordingRenderer.h"
#include "data/CBuffer.h"
#include "pzpack/ViewWriter.h"
#include "render/CScreen.h"
#include "render/CView.h"

inline std::unique_ptr<CBuffer> StreamOf(const std::vector<uint8_t>& bytes) {
  auto stream = std::make_unique<CBuffer>();
  if (!bytes.empty()) stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream->Seek(0);
  return stream;
}

template <class View = CView>
std::unique_ptr<View> ReadViewBytes(const std::vector<uint8_t>& bytes, bool* complete = nullptr) {
  auto view = std::make_unique<View>("fixture");
  auto stream = StreamOf(bytes);
  const bool ok = view->Read(stream.get());
  if (complete) *complete = ok;
  return view;
}

// A cel whose every pixel is different: 0xAARRGGBB with the alpha given,
// red = x, green = y, blue = the seed.
inline pzpack::ViewCel PatternCel(int width, int height, uint8_t seed = 7, uint8_t alpha = 0xFF,
                                  int xshift = 0, int yshift = 0) {
  pzpack::ViewCel cel;
  cel.width = width;
  cel.height = height;
  cel.xshift = xshift;
  cel.yshift = yshift;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      cel.pixels.push_back(uint32_t{alpha} << 24 | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | seed);
  return cel;
}

inline pzpack::ViewFile ViewOfLoops(std::vector<pzpack::ViewLoop> loops, uint32_t bitsPerPixel = 32) {
  pzpack::ViewFile file;
  file.bitsPerPixel = bitsPerPixel;
  file.loops = std::move(loops);
  return file;
}

// A screen whose renderer records; views read while it lives make their
// textures through it.
class ScreenFixture : public testing::Test {
 protected:
  ScreenFixture() : renderer(new RecordingRenderer) {
    screen.SetDisplayModeValues(320, 240, 32);
    screen.AdoptRenderer(renderer);
  }
  ~ScreenFixture() override { screen.ShutdownRenderer(); }

  CScreen screen;
  RecordingRenderer* renderer;  // owned by the screen
};
