// Walk masks for the walk map's tests, drawn as text: one character a pixel,
// '#' blocked (mask value 0), '.' open (1), '0'-'9' that value, and 'S' and
// 'G' open cells (1) that mark a start and a goal.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "pzpack/PictureWriter.h"
#include "render/CRunMask.h"
#include "render/CWalkMap.h"

// A run mask as a "WALK" chunk holds it: total, count and the run words.
inline CRunMask RunMaskOf(int32_t total, const std::vector<uint32_t>& runs) {
  std::vector<uint8_t> bytes;
  auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(static_cast<uint32_t>(total));
  put(static_cast<uint32_t>(runs.size()));
  for (uint32_t run : runs) put(run);
  CRunMask mask;
  auto stream = StreamOf(bytes);
  EXPECT_TRUE(mask.Read(stream.get()));
  return mask;
}

struct AsciiWalkMask {
  explicit AsciiWalkMask(const std::vector<std::string>& rows)
      : width(rows.empty() ? 0 : static_cast<int>(rows[0].size())), height(static_cast<int>(rows.size())) {
    pzpack::MaskValues values;
    for (int y = 0; y < height; ++y) {
      EXPECT_EQ(rows[size_t(y)].size(), size_t(width)) << "row " << y;
      for (int x = 0; x < width; ++x) {
        const char c = rows[size_t(y)][size_t(x)];
        if (c == 'S') start = {x, y};
        if (c == 'G') goal = {x, y};
        values.push_back(c == '#' ? 0 : c >= '0' && c <= '9' ? uint8_t(c - '0') : 1);
      }
    }
    mask = RunMaskOf(width * height, pzpack::EncodeRuns(values));
  }
  void CreateIn(CWalkMap& map) const { map.Create(&mask, width, height); }

  int width;
  int height;
  SWalkPoint start, goal;
  CRunMask mask;
};

inline std::string PathText(const WalkPath& path) {
  std::string text;
  for (const SWalkPoint& p : path) text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return text.empty() ? "(none)" : text;
}
