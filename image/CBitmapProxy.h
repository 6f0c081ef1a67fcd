// A bitmap that owns and wraps another one under its own identity: the form
// script images take, with the texture, dirty flag and priority band that
// the screen's image layers need.
#pragma once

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
};
