/*
 * Adds heap-allocated cels to a loop, appends mirrored copies, and frees them.
 */
#include "render/SLoop.h"

SCel* SLoop::AddCel() {
  cels.push_back(new SCel);
  return cels.back();
}

void SLoop::CopyMirrored(const SLoop& source) {
  // Copies first: the source may be this loop itself.
  std::vector<SCel*> copies;
  copies.reserve(source.cels.size());
  for (const SCel* cel : source.cels) copies.push_back(new SCel(cel->MirrorCopy()));
  cels.insert(cels.end(), copies.begin(), copies.end());
  mirror = 1;
}

void SLoop::DeleteCels() {
  for (SCel* cel : cels) delete cel;
  // Clearing prevents a second delete when the destructor calls DeleteCels again.
  cels.clear();
}
