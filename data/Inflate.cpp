/*
 * Each entry point builds a fresh inflater per call, passing true only for Deflate64, and returns
 * its result.
 */
#include "data/Inflate.h"

#include <memory>

#include "data/CInflater.h"

bool Inflate(CDataBin* in, CDataBin* out, uint32_t maxOutput, InflateLimit limit) {
  return std::make_unique<CInflater>(false)->Inflate(in, out, maxOutput, limit);
}

bool Inflate64(CDataBin* in, CDataBin* out, uint32_t maxOutput, InflateLimit limit) {
  return std::make_unique<CInflater>(true)->Inflate(in, out, maxOutput, limit);
}
