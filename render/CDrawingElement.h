// The scripts' lines and rectangles: drawables with two corners, a fill and
// a stroke colour, a priority and a line or border width. They are always
// noncorporeal, so the frame draws them between the objects by depth,
// without depth testing: the backdrop's bands never hide them.
#pragma once

#include <cstdint>

#include "render/CSpriteBase.h"

class CDrawingElement : public CSpriteBase {
 public:
  // Corners in logical units: a line's end points, or a rectangle's top-left
  // corner and its exclusive bottom-right corner.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  uint32_t fill = 0;
  uint32_t stroke = 0;
  uint32_t premultipliedFill = 0;
  uint32_t premultipliedStroke = 0;
  float depth = 1.0f;  // 1 - priority / 30, kept by the script API
  int priority = 0;
  int width = 1;  // a rectangle's border width; a line is always one unit wide

  float GetDepth() override { return depth; }
  // Whether the fill or the stroke is partly transparent.
  virtual bool IsTranslucent();

  // Store the colour and its premultiplied form.
  void SetFill(uint32_t colour);
  void SetStroke(uint32_t colour);

 protected:
  CDrawingElement() = default;
};

class C2DLine : public CDrawingElement {
 public:
  void Draw(CScreen* screen) override;
};

// Covers [x1, x2) x [y1, y2), its border inside that area.
class C2DRectangle : public CDrawingElement {
 public:
  void Draw(CScreen* screen) override;
};
