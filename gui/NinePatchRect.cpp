// Nine-patches: the image, the margins and modes, and the texture made from
// the image on demand.
#include "gui/NinePatchRect.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "image/CBitmapBuffer.h"
#include "render/CScreen.h"
#include "render/CView.h"

namespace {

// The smallest power of two that is at least `side` (1 for sides up to 1).
int PowerOfTwoAtLeast(int side) {
  int64_t p = 1;
  while (p < side) p <<= 1;
  return static_cast<int>(p);
}

}  // namespace

NinePatchRect::NinePatchRect() : m_Life(std::make_shared<const char>(0)) {}

NinePatchRect::~NinePatchRect() {
  m_Life.reset();
  ReleaseTexture();
}

void NinePatchRect::ReleaseTexture() {
  // A screen that has shut its renderer down has taken the textures with it.
  if (m_Texture && m_pTextureScreen && CView::GetScreen() == m_pTextureScreen)
    m_pTextureScreen->ReleaseTexture(m_Texture);
  m_Texture = nullptr;
  m_pTextureScreen = nullptr;
  m_TextureWidth = m_TextureHeight = 0;
}

void NinePatchRect::SetImage(CBitmapProxy* image) {
  ReleaseTexture();
  m_Image = CBitmapProxyRef(image);
  m_HasImage = image != nullptr;
  m_NothingToDrawReported = false;
  if (image) {
    m_ImageWidth = image->width;
    m_ImageHeight = image->height;
  }
  m_Changed = true;
}

void NinePatchRect::SetMarginTop(int value) {
  m_Changed |= value != m_MarginTop;
  m_MarginTop = value;
}

void NinePatchRect::SetMarginRight(int value) {
  m_Changed |= value != m_MarginRight;
  m_MarginRight = value;
}

void NinePatchRect::SetMarginBottom(int value) {
  m_Changed |= value != m_MarginBottom;
  m_MarginBottom = value;
}

void NinePatchRect::SetMarginLeft(int value) {
  m_Changed |= value != m_MarginLeft;
  m_MarginLeft = value;
}

void NinePatchRect::SetMargins(int top, int right, int bottom, int left) {
  SetMarginTop(top);
  SetMarginRight(right);
  SetMarginBottom(bottom);
  SetMarginLeft(left);
}

void NinePatchRect::SetModes(int modeX, int modeY) {
  if (modeX != -1) {
    m_Changed |= modeX != m_ModeX;
    m_ModeX = modeX;
  }
  if (modeY != -1) {
    m_Changed |= modeY != m_ModeY;
    m_ModeY = modeY;
  }
}

void NinePatchRect::GetImageSize(int& width, int& height) const {
  width = m_ImageWidth;
  height = m_ImageHeight;
}

void NinePatchRect::GetMargins(int& top, int& left, int& bottom, int& right) const {
  top = m_MarginTop;
  left = m_MarginLeft;
  bottom = m_MarginBottom;
  right = m_MarginRight;
}

void NinePatchRect::GetModes(int& modeX, int& modeY) const {
  modeX = m_ModeX;
  modeY = m_ModeY;
}

void NinePatchRect::GetTextureSize(int& width, int& height) const {
  width = m_TextureWidth;
  height = m_TextureHeight;
}

void NinePatchRect::ReportNothingToDraw(const char* reason) {
  if (m_NothingToDrawReported) return;
  m_NothingToDrawReported = true;
  std::fprintf(stderr, "NinePatchRect draws nothing: %s\n", reason);
}

RenderTexture NinePatchRect::GetTexture(CScreen* screen) {
  // The texture holds its own copy of the pixels: it outlives the image.
  if (m_Texture || !screen || !screen->GetRenderer()) return m_Texture;
  CBitmapProxy* image = m_Image.Get();
  if (!image) {
    if (m_HasImage) ReportNothingToDraw("its Image was destroyed (DestroyImage) before the nine-patch was first drawn");
    return nullptr;
  }
  if (!image->pixels || image->bytesPerPixel != 4 || image->width <= 0 || image->height <= 0) {
    ReportNothingToDraw("its Image is empty (no pixels)");
    return nullptr;
  }

  const CBitmapInterface* source = image;
  std::unique_ptr<CBitmapBuffer> padded;
  int width = image->width, height = image->height;
  if (!screen->GetRenderer()->SupportsNonPow2Textures()) {
    width = PowerOfTwoAtLeast(image->width);
    height = PowerOfTwoAtLeast(image->height);
    padded = std::make_unique<CBitmapBuffer>(width, height, PF_A8R8G8B8, nullptr);
    if (!padded->pixels) return nullptr;
    // Rows counted from the top keep their place: the image fills the
    // top-left corner and the rest stays transparent black.
    for (int y = 0; y < image->height; ++y)
      std::memcpy(padded->Row(y), image->Row(y), static_cast<size_t>(image->width) * 4);
    source = padded.get();
  }
  m_Texture = screen->CreateTextureFromImage(source);
  if (!m_Texture) return nullptr;
  m_pTextureScreen = screen;
  m_TextureWidth = width;
  m_TextureHeight = height;
  return m_Texture;
}
