// A nine-patch: an image cut by four margins into a 3 x 3 grid whose corners
// keep their size while the edges and the centre are stretched or tiled to
// fill any rectangle. It holds the script Image it is made from (without
// owning it: its script object keeps the Image's), the margins, the two fill
// modes and the texture made from the image on demand. Windows draw one as
// their background (NinePatchDrawState).
//
// The links image -> nine-patch -> window are weak: a destroyed image is
// never read (a texture made before stays, as it holds its own copy of the
// pixels; without one the nine-patch draws nothing and says so once on
// stderr), and a window forgets a destroyed nine-patch (NinePatchRectRef).
#pragma once

#include <cstdint>
#include <memory>

#include "image/CBitmapProxy.h"
#include "render/CRenderer.h"

class CScreen;

// Fill modes of the middle strips; any value but SM_TILE stretches.
enum NinePatchMode : int { SM_TILE = 0, SM_STRETCH = 1 };

class NinePatchRect {
 public:
  NinePatchRect();
  ~NinePatchRect();
  NinePatchRect(const NinePatchRect&) = delete;
  NinePatchRect& operator=(const NinePatchRect&) = delete;

  // Gives the texture back and takes the image (none: no image); the image
  // size is taken from it.
  void SetImage(CBitmapProxy* image);
  void ClearImage() { SetImage(nullptr); }
  // Null when there is none or it has been destroyed.
  CBitmapProxy* GetImage() const { return m_Image.Get(); }

  // Each marks the nine-patch changed only when the value changes.
  void SetMarginTop(int value);
  void SetMarginRight(int value);
  void SetMarginBottom(int value);
  void SetMarginLeft(int value);
  void SetMargins(int top, int right, int bottom, int left);
  // -1 keeps that mode.
  void SetModes(int modeX, int modeY);

  void GetImageSize(int& width, int& height) const;
  // In this order: top, left, bottom, right.
  void GetMargins(int& top, int& left, int& bottom, int& right) const;
  void GetModes(int& modeX, int& modeY) const;
  void GetTextureSize(int& width, int& height) const;
  int GetMarginTop() const { return m_MarginTop; }
  int GetMarginRight() const { return m_MarginRight; }
  int GetMarginBottom() const { return m_MarginBottom; }
  int GetMarginLeft() const { return m_MarginLeft; }
  int GetModeX() const { return m_ModeX; }
  int GetModeY() const { return m_ModeY; }
  // Set by every change of image, margin or mode.
  bool IsChanged() const { return m_Changed; }

  // The texture of the image, made on the first call and kept from then on:
  // of the image's own size when the renderer takes any size, else of the
  // next powers of two with the image in its top-left corner and transparent
  // black around it. None without an image; an image that was destroyed
  // before its texture was made, or that has no pixels, gives none and one
  // line on stderr.
  RenderTexture GetTexture(CScreen* screen);

  // The key of the script object ("npr@"); null: none.
  void* GetBindingKey() const { return m_pBindingKey; }
  void SetBindingKey(void* key) { m_pBindingKey = key; }

 private:
  friend class NinePatchRectRef;

  void ReleaseTexture();
  // One line on stderr, the first time a texture cannot be made from the
  // image set.
  void ReportNothingToDraw(const char* reason);

  void* m_pBindingKey = nullptr;
  CBitmapProxyRef m_Image;
  // An image was set (it may have been destroyed since).
  bool m_HasImage = false;
  bool m_NothingToDrawReported = false;
  RenderTexture m_Texture = nullptr;
  // The screen the texture was made on; it is given back there only while
  // that screen still has its renderer.
  CScreen* m_pTextureScreen = nullptr;
  int m_ImageWidth = 0;
  int m_ImageHeight = 0;
  int m_TextureWidth = 0;
  int m_TextureHeight = 0;
  int m_MarginTop = 0;
  int m_MarginRight = 0;
  int m_MarginBottom = 0;
  int m_MarginLeft = 0;
  int m_ModeX = SM_TILE;
  int m_ModeY = SM_TILE;
  bool m_Changed = false;
  // Expires when the nine-patch is destroyed; NinePatchRectRef watches it.
  std::shared_ptr<const char> m_Life;
};

// Refers to a nine-patch without keeping it: Get answers null once it has
// been destroyed.
class NinePatchRectRef {
 public:
  NinePatchRectRef() = default;
  explicit NinePatchRectRef(NinePatchRect* ninePatch)
      : m_pNinePatch(ninePatch), m_Life(ninePatch ? ninePatch->m_Life : nullptr) {}
  NinePatchRect* Get() const { return m_Life.expired() ? nullptr : m_pNinePatch; }

 private:
  NinePatchRect* m_pNinePatch = nullptr;
  std::weak_ptr<const char> m_Life;
};
