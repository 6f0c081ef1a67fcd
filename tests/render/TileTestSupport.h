// Helpers of the tile-layer tests: views of uniform cels with a chosen number
// of cels per loop, held by the test (one reference), and a layer's cells as
// text for readable failures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "render/CTileLayer.h"

// A view whose loop i has celsPerLoop[i] cels of width x height; cel c of
// loop l has blue = 16 x l + c, so every cel's pixels tell which it is.
inline std::unique_ptr<CView> TileView(const std::vector<int>& celsPerLoop, int width = 16, int height = 16,
                                      uint8_t filter = 0) {
  std::vector<pzpack::ViewLoop> loops;
  for (size_t l = 0; l < celsPerLoop.size(); ++l) {
    pzpack::ViewLoop loop;
    for (int c = 0; c < celsPerLoop[l]; ++c)
      loop.cels.push_back(PatternCel(width, height, static_cast<uint8_t>(16 * l + static_cast<size_t>(c))));
    loops.push_back(std::move(loop));
  }
  pzpack::ViewFile file = ViewOfLoops(std::move(loops));
  file.filter = filter;
  auto view = ReadViewBytes(pzpack::WriteView(file));
  view->refCount = 1;  // the test's
  return view;
}

// "loop:cel" per used cell ("*" when animated), "." per empty one, rows
// separated by "/".
inline std::string CellsText(const CTileLayer& layer) {
  std::string text;
  for (int r = 0; r < layer.GetRows(); ++r) {
    if (r) text += '/';
    for (int c = 0; c < layer.GetColumns(); ++c) {
      if (c) text += ' ';
      const STileCell* cell = layer.GetCell(c, r);
      if (!cell || !cell->used) {
        text += '.';
        continue;
      }
      text += std::to_string(cell->loop) + ":" + std::to_string(cell->currentCel);
      if (cell->animated) text += "*";
    }
  }
  return text;
}
