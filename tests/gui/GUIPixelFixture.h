// The screen and element bookkeeping shared by the GUI pixel tests: a
// software Direct3D 8 screen of a given size over a plain backdrop, elements
// added at the top level with the test's font, and the frame read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/CGUIElement.h"
#include "render/CFont.h"
#include "render/CScreen.h"
#include "render/RenderTestSupport.h"

class GUIPixelFixture : public testing::Test {
 protected:
  static constexpr uint32_t kBackdrop = 0xFF306080;

  GUIPixelFixture(int width, int height) : width(width), height(height) {}

  void SetUp() override {
    screen.SetDisplayModeValues(width, height, 32);
    ASSERT_TRUE(screen.CreateRenderer());
    screen.SetLogicalSize(width, height);
    screen.SetBackgroundColour(kBackdrop);
  }
  void TearDown() override {
    RemoveElements();
    ShutdownScreen();
  }
  // Fixtures with resources the elements use release them between these two.
  void RemoveElements() {
    for (CGUIElement* e : elements) {
      screen.RemoveGUIElement(e);
      delete e;
    }
    elements.clear();
  }
  void ShutdownScreen() {
    font.reset();
    screen.ShutdownRenderer();
  }

  // A top-level element with the test's font at (x1, y1)-(x2, y2).
  template <class T>
  T* Add(int x1, int y1, int x2, int y2, int style, const char* text = nullptr) {
    T* e = new T(nullptr);
    e->SetFont(font.get());
    e->left = x1, e->top = y1, e->right = x2, e->bottom = y2;
    e->SetStyle(style);
    if (text) e->SetText(text);
    elements.push_back(e);
    EXPECT_TRUE(screen.AddGUIElement(e));
    return e;
  }

  // The rendered frame, opaque.
  std::vector<uint32_t> Frame() {
    screen.Render();
    std::vector<uint32_t> pixels = ReadTarget(g_RendererD3D8.device, width, height);
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    return pixels;
  }
  // The RGB of one pixel of a frame.
  uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const {
    return pixels[size_t(y) * width + x] & 0xFFFFFF;
  }

  const int width, height;
  ScopedD3D8Profile profile;
  CScreen screen;
  std::unique_ptr<CFont> font;
  std::vector<CGUIElement*> elements;
};
