// Base of the shared, reference-counted resources (views and fonts). Holders
// add one when they keep a pointer and subtract one when they drop it; the
// holder that brings the count to 0 deletes the object.
#pragma once

#include <cstdint>

class CResource {
 public:
  virtual ~CResource() = default;

  int32_t refCount = 0;

 protected:
  CResource() = default;
  CResource(const CResource&) = delete;
  CResource& operator=(const CResource&) = delete;
};
