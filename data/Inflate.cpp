#include "data/Inflate.h"

#include <memory>

#include "data/CInflater.h"

bool Inflate(CDataBin* in, CDataBin* out, uint32_t maxOutput) {
  return std::make_unique<CInflater>(false)->Inflate(in, out, maxOutput);
}

bool Inflate64(CDataBin* in, CDataBin* out, uint32_t maxOutput) {
  return std::make_unique<CInflater>(true)->Inflate(in, out, maxOutput);
}
