// Helpers of the button and check box tests: views of chosen cel sizes made
// without a renderer, and the recorded draws read back as filled areas,
// stretched cels and vertical strokes in logical coordinates.
#pragma once

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "GUITestSupport.h"
#include "gui/GUISysColours.h"
#include "render/CView.h"
#include "render/SLoop.h"

// The system colour at `index`, as the elements draw it.
inline uint32_t Sys(int index) {
  uint32_t colour = 0;
  GUI_GetSysColour(colour, index);
  return colour;
}

// The stand-in page of the test views' cels, apart from the glyphs' page.
inline RenderTexture CelPage() {
  static int page;
  return &page;
}

// A view whose loops hold cels of the sizes given; the caller holds one
// reference.
inline CView* MakeView(const char* name, std::initializer_list<std::vector<std::pair<int, int>>> loops) {
  auto* view = new CView(name);
  for (const auto& sizes : loops) {
    SLoop* loop = view->AddLoop();
    for (auto [w, h] : sizes) {
      SCel* cel = loop->AddCel();
      cel->width = w;
      cel->height = h;
      cel->texture = CelPage();
    }
  }
  view->refCount = 1;
  return view;
}

inline void ReleaseView(CView* view) {
  if (view && --view->refCount <= 0) delete view;
}

// A cel stretched over an inclusive rectangle, with its colour and blend mode.
struct SDrawnCel {
  int l, t, r, b;
  uint32_t colour;
  bool operator==(const SDrawnCel& o) const {
    return l == o.l && t == o.t && r == o.r && b == o.b && colour == o.colour;
  }
};

inline std::ostream& operator<<(std::ostream& out, const SDrawnCel& c) {
  return out << "{" << c.l << ", " << c.t << ", " << c.r << ", " << c.b << ", 0x" << std::hex << c.colour << std::dec
             << "}";
}

// A vertical stroke of CScreen::DrawLine from (x, top) to (x, bottom).
struct SStroke {
  int x, top, bottom;
  bool operator==(const SStroke& o) const { return x == o.x && top == o.top && bottom == o.bottom; }
};

inline std::ostream& operator<<(std::ostream& out, const SStroke& s) {
  return out << "{" << s.x << ", " << s.top << ", " << s.bottom << "}";
}

class GUIButtonScreen : public GUIScreen {
 protected:
  // Filled areas only: a line's quad starts at its right side.
  std::vector<SFilledArea> Fills() const {
    std::vector<SFilledArea> areas;
    for (const auto& d : renderer->draws) {
      if (!d.fan || d.texture || d.vertices.size() != 4 || d.vertices[1].x < d.vertices[0].x) continue;
      areas.push_back({Round(d.vertices[0].x), Round(d.vertices[0].y), Round(d.vertices[2].x) - 1,
                       Round(d.vertices[2].y) - 1, d.vertices[0].colour});
    }
    return areas;
  }
  std::vector<SStroke> Strokes() const {
    std::vector<SStroke> strokes;
    for (const auto& d : renderer->draws) {
      if (!d.fan || d.texture || d.vertices.size() != 4 || d.vertices[1].x >= d.vertices[0].x) continue;
      strokes.push_back({int(std::lround((d.vertices[0].x + d.vertices[1].x) / 2)), int(std::lround(d.vertices[0].y)),
                         int(std::lround(d.vertices[2].y))});
    }
    return strokes;
  }
  // Cels of the test views (not glyphs), as inclusive rectangles.
  std::vector<SDrawnCel> ViewCels() const { return CelsOn(CelPage()); }
  std::vector<SDrawnCel> Glyphs() const { return CelsOn(GlyphPage()); }

 private:
  static int Round(float v) { return int(std::lround(v + 0.5f)); }
  std::vector<SDrawnCel> CelsOn(RenderTexture page) const {
    std::vector<SDrawnCel> cels;
    for (const auto& d : renderer->draws) {
      if (!d.fan || d.texture != page || d.vertices.size() != 4) continue;
      cels.push_back({Round(d.vertices[0].x), Round(d.vertices[0].y), Round(d.vertices[2].x) - 1,
                      Round(d.vertices[2].y) - 1, d.vertices[0].colour});
    }
    return cels;
  }
};
