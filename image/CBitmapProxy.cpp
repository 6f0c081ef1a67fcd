/*
 * Mirrors the wrapped bitmap's fields at construction. On destruction it expires m_Life, so every
 * CBitmapProxyRef reads null, and then deletes the wrapped bitmap.
 */
#include "image/CBitmapProxy.h"

CBitmapProxy::CBitmapProxy(CBitmapInterface* bitmap) : wrapped(bitmap) {
  if (!bitmap) return;
  format = bitmap->format;
  width = bitmap->width;
  height = bitmap->height;
  bitsPerPixel = bitmap->bitsPerPixel;
  bytesPerPixel = bitmap->bytesPerPixel;
  colourKey = bitmap->colourKey;
  pitch = bitmap->pitch;
  pixels = bitmap->pixels;
}

CBitmapProxy::~CBitmapProxy() {
  m_Life.reset();
  delete wrapped;
}
