#include "render/CDrawingElement.h"

#include <algorithm>
#include <climits>

#include "render/CScreen.h"
#include "render/PremultipliedColour.h"

namespace {

uint32_t Alpha(uint32_t colour) { return colour >> 24; }

// Partly transparent colours blend with what lies below them.
int BlendModeFor(uint32_t colour) { return Alpha(colour) < 255 ? BLEND_PREMULTIPLIED : BLEND_OPAQUE; }

// Corners and border come from scripts: an edge moved past the int range
// stops at its end instead of wrapping round to the far side of the screen.
int MoveEdge(int edge, int64_t by) { return static_cast<int>(std::clamp<int64_t>(edge + by, INT_MIN, INT_MAX)); }

}  // namespace

bool CDrawingElement::IsTranslucent() {
  const uint32_t f = Alpha(fill), s = Alpha(stroke);
  return (f > 0 && f < 255) || (s > 0 && s < 255);
}

void CDrawingElement::SetFill(uint32_t colour) {
  fill = colour;
  premultipliedFill = Colour_Premultiply(colour);
}

void CDrawingElement::SetStroke(uint32_t colour) {
  stroke = colour;
  premultipliedStroke = Colour_Premultiply(colour);
}

void C2DLine::Draw(CScreen* screen) {
  screen->SetBlendMode(BlendModeFor(stroke));
  screen->DrawLine(x1, y1, x2, y2, premultipliedStroke, depth);
}

void C2DRectangle::Draw(CScreen* screen) {
  // Scripts may give the corners in any order; the box is the same.
  const int x1 = std::min(this->x1, this->x2), x2 = std::max(this->x1, this->x2);
  const int y1 = std::min(this->y1, this->y2), y2 = std::max(this->y1, this->y2);
  const int w = width;
  const int innerLeft = MoveEdge(x1, w), innerRight = MoveEdge(x2, -int64_t{w});
  const int innerTop = MoveEdge(y1, w), innerBottom = MoveEdge(y2, -int64_t{w});
  if (Alpha(fill) != 0) {
    screen->SetBlendMode(BlendModeFor(fill));
    screen->FillRect(innerLeft, innerTop, innerRight, innerBottom, premultipliedFill, depth);
  }
  if (Alpha(stroke) != 0 && w != 0) {
    screen->SetBlendMode(BlendModeFor(stroke));
    screen->FillRect(x1, y1, innerLeft, y2, premultipliedStroke, depth);
    screen->FillRect(innerRight, y1, x2, y2, premultipliedStroke, depth);
    screen->FillRect(innerLeft, y1, innerRight, innerTop, premultipliedStroke, depth);
    screen->FillRect(innerLeft, innerBottom, innerRight, y2, premultipliedStroke, depth);
  }
}
