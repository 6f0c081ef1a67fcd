// A bitmap that owns and wraps another one under its own identity: the form
// script images take, with the texture, dirty flag and priority band that
// the screen's image layers need. Whatever refers to a script image without
// owning it (a nine-patch) holds a CBitmapProxyRef, which sees the image go.
#pragma once

#include <memory>

#include "image/CBitmapInterface.h"

class CBitmapProxy : public CBitmapInterface {
 public:
  CBitmapInterface* wrapped;  // owned
  void* texture = nullptr;     // the renderer's texture of the pixels, made by the screen
  uint8_t dirty = 0;           // set by pixel writes so the screen uploads again
  int32_t priority = 0;        // the image layer's priority band

  // Takes ownership of bitmap (which may be null: then there are no pixels).
  explicit CBitmapProxy(CBitmapInterface* bitmap);
  ~CBitmapProxy() override;

 private:
  friend class CBitmapProxyRef;

  // Expires when the proxy is deleted.
  std::shared_ptr<const char> m_Life = std::make_shared<const char>(0);
};

// Refers to an image without keeping it: Get answers null once the image has
// been deleted.
class CBitmapProxyRef {
 public:
  CBitmapProxyRef() = default;
  explicit CBitmapProxyRef(CBitmapProxy* image) : m_pImage(image), m_Life(image ? image->m_Life : nullptr) {}
  CBitmapProxy* Get() const { return m_Life.expired() ? nullptr : m_pImage; }

 private:
  CBitmapProxy* m_pImage = nullptr;
  std::weak_ptr<const char> m_Life;
};
