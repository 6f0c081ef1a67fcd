// Helpers of the GUI class tests: fonts of chosen glyph sizes made without a
// renderer, a screen over a recording renderer, and the recorded draws read
// back as filled areas and placed glyphs in logical coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "render/CFont.h"
#include "render/CScreen.h"
#include "support/RecordingRenderer.h"

// The stand-in texture page of the test fonts' glyphs: the recording
// renderer only keeps the handle, which tells glyphs from filled areas.
inline RenderTexture GlyphPage() {
  static int page;
  return &page;
}

// A font of `glyphs` glyphs, each `width` x `height` unless `widthOf` says
// otherwise, on the stand-in page. The caller holds one reference.
inline CFont* MakeFont(int glyphs = 128, int width = 5, int height = 8,
                       const std::function<int(int)>& widthOf = nullptr) {
  auto* font = new CFont("test");
  SLoop* loop = font->AddLoop();
  for (int code = 0; code < glyphs; ++code) {
    SCel* cel = loop->AddCel();
    cel->width = widthOf ? widthOf(code) : width;
    cel->height = height;
    cel->texture = GlyphPage();
  }
  font->refCount = 1;
  return font;
}

inline void ReleaseFont(CFont* font) {
  if (font && --font->refCount <= 0) delete font;
}

// An area filled by CScreen::FillRect, inclusive, and its colour.
struct SFilledArea {
  int l, t, r, b;
  uint32_t colour;
  bool operator==(const SFilledArea& o) const {
    return l == o.l && t == o.t && r == o.r && b == o.b && colour == o.colour;
  }
};

inline std::ostream& operator<<(std::ostream& out, const SFilledArea& a) {
  return out << "{" << a.l << ", " << a.t << ", " << a.r << ", " << a.b << ", 0x" << std::hex << a.colour
             << std::dec << "}";
}

// A cel drawn by CScreen::DrawCel at scale 1: its anchor and colour.
struct SPlacedCel {
  int x, y;
  uint32_t colour;
  bool operator==(const SPlacedCel& o) const { return x == o.x && y == o.y && colour == o.colour; }
};

inline std::ostream& operator<<(std::ostream& out, const SPlacedCel& c) {
  return out << "{" << c.x << ", " << c.y << ", 0x" << std::hex << c.colour << std::dec << "}";
}

// The recording renderer, with the clip rectangles it was given (device
// pixels, right and bottom exclusive).
class ClipRecordingRenderer : public RecordingRenderer {
 public:
  struct Clip {
    int left, top, right, bottom;
    bool operator==(const Clip& o) const {
      return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
  };
  bool SetClipRect(int left, int top, int right, int bottom) override {
    clips.push_back({left, top, right, bottom});
    return RecordingRenderer::SetClipRect(left, top, right, bottom);
  }
  std::vector<Clip> clips;
};

inline std::ostream& operator<<(std::ostream& out, const ClipRecordingRenderer::Clip& c) {
  return out << "{" << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom << "}";
}

// A screen of width x height logical units at scale 1 over a recording renderer.
class GUIScreen : public testing::Test {
 protected:
  GUIScreen(int width = 160, int height = 120) : renderer(new ClipRecordingRenderer) {
    renderer->texelOffset = 0.0f;
    screen.SetDisplayModeValues(width, height, 32);
    screen.AdoptRenderer(renderer);
    screen.SetLogicalSize(width, height);
  }
  ~GUIScreen() override { screen.ShutdownRenderer(); }

  // The untextured fans drawn since the last Forget, as inclusive areas.
  std::vector<SFilledArea> Areas() const {
    std::vector<SFilledArea> areas;
    for (const auto& d : renderer->draws) {
      if (!d.fan || d.texture || d.vertices.size() != 4) continue;
      areas.push_back({int(std::lround(d.vertices[0].x + 0.5f)), int(std::lround(d.vertices[0].y + 0.5f)),
                       int(std::lround(d.vertices[2].x + 0.5f)) - 1, int(std::lround(d.vertices[2].y + 0.5f)) - 1,
                       d.vertices[0].colour});
    }
    return areas;
  }
  // The textured fans (cels) drawn since the last Forget, by anchor.
  std::vector<SPlacedCel> Cels() const {
    std::vector<SPlacedCel> cels;
    for (const auto& d : renderer->draws) {
      if (!d.fan || !d.texture || d.vertices.size() != 4) continue;
      cels.push_back({int(std::lround(d.vertices[0].x + 0.5f)), int(std::lround(d.vertices[0].y + 0.5f)),
                      d.vertices[0].colour});
    }
    return cels;
  }
  void Forget() {
    renderer->draws.clear();
    renderer->clips.clear();
  }

  CScreen screen;
  ClipRecordingRenderer* renderer;  // owned by the screen
};
