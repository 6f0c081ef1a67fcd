// Drawing a graphic button: its background or frame, then the current
// state's cel, fitted into the fit box and placed by the alignment.
#include <cstdint>

#include "gui/CGraphicButton.h"
#include "gui/GUIDraw.h"
#include "gui/GUIStyle.h"
#include "render/CScreen.h"
#include "render/SCel.h"

namespace {

struct SArea {
  int64_t l, t, r, b;
};

// The cel's size within the fit box, its aspect kept (quotients truncated);
// a side of 0 or less is no limit.
void FitSize(int64_t fitWidth, int64_t fitHeight, int64_t w, int64_t h, int64_t& outW, int64_t& outH) {
  if (fitWidth > 0 && fitHeight > 0) {
    const int64_t fittedHeight = fitWidth * h / w;
    if (fittedHeight <= fitHeight) {
      outW = fitWidth, outH = fittedHeight;
    } else {
      outW = fitHeight * w / h, outH = fitHeight;
    }
  } else if (fitWidth > 0) {
    outW = fitWidth, outH = fitWidth * h / w;
  } else if (fitHeight > 0) {
    outW = fitHeight * w / h, outH = fitHeight;
  } else {
    outW = w, outH = h;
  }
}

int ToInt(int64_t v) { return static_cast<int>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

}  // namespace

void CGraphicButton::Draw(CScreen* screen) {
  SArea area;
  if (style == STYLE_NONE) {
    area = {GetScreenLeft(), GetScreenTop(), GetScreenRight(), GetScreenBottom()};
    if (backgroundColour >> 24) {
      screen->SetBlendMode(NeedsBlending() ? BLEND_PREMULTIPLIED : BLEND_OPAQUE);
      GUIDraw_Fill(screen, area.l, area.t, area.r, area.b, backgroundColour);
    }
  } else {
    DrawFrame(screen, style);
    const int64_t x = GetClientOriginX(), y = GetClientOriginY();
    area = {x, y, x + GetClientWidth() - 1, y + GetClientHeight() - 1};
  }

  if ((m_Tint >> 24) == 0 || !IsState(state)) return;
  const SCel* cel = m_States[state].GetCurrentCel();
  if (!cel) return;
  const int64_t w = cel->width, h = cel->height;
  const int64_t fitWidth = GetMaxWidth(), fitHeight = GetMaxHeight();
  // The fit divides by the cel's sides: an empty cel has nothing to fit.
  if ((fitWidth > 0 || fitHeight > 0) && (w <= 0 || h <= 0)) return;
  int64_t fw, fh;
  FitSize(fitWidth, fitHeight, w, h, fw, fh);

  SArea image;
  switch (alignment) {
    case 0: image = {area.l, area.t, area.l + fw - 1, area.t + fh - 1}; break;
    case 1: {
      const int64_t l = ((area.l + area.r + 1) >> 1) - (fw >> 1), t = ((area.t + area.b + 1) >> 1) - (fh >> 1);
      image = {l, t, l + fw - 1, t + fh - 1};
      break;
    }
    case 2: image = {area.r - fw + 1, area.t, area.r, area.t + fh - 1}; break;
    default: image = area; break;
  }
  m_States[state].Draw(screen, ToInt(image.l), ToInt(image.t), ToInt(image.r), ToInt(image.b), m_DrawColour);
}
