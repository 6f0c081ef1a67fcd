// The frame of a GUI element: the primitive of its style over its screen
// rectangle, blended when the frame's colours are translucent.
#include "gui/CGUIElement.h"
#include "gui/GUIDraw.h"
#include "gui/GUIStyle.h"
#include "render/CScreen.h"

void CGUIElement::DrawFrame(CScreen* screen, int frameStyle) {
  screen->SetBlendMode(NeedsBlending() ? BLEND_PREMULTIPLIED : BLEND_OPAQUE);
  const int l = GetScreenLeft(), t = GetScreenTop(), r = GetScreenRight(), b = GetScreenBottom();
  switch (frameStyle) {
    case STYLE_3D_SHADOW: GUIDraw_BevelShadow(screen, l, t, r, b, borderColour, backgroundColour, shadowColour); break;
    case STYLE_3D_RAISED: GUIDraw_BevelRaised(screen, l, t, r, b, borderColour, backgroundColour); break;
    case STYLE_3D_INSET: GUIDraw_BevelSunken(screen, l, t, r, b, borderColour, backgroundColour); break;
    case STYLE_RAISED: GUIDraw_ButtonUp(screen, l, t, r, b, borderColour, backgroundColour); break;
    case STYLE_INSET: GUIDraw_ButtonDown(screen, l, t, r, b, borderColour, backgroundColour); break;
    // The classic frame's margin and face are white whatever the background.
    case STYLE_CLASSIC: GUIDraw_ClassicFrame(screen, l, t, r, b, borderColour, 0xFFFFFFFFu); break;
    case STYLE_FLAT: GUIDraw_Fill(screen, l, t, r, b, backgroundColour); break;
    case STYLE_SOLID: GUIDraw_FramedBox(screen, l, t, r, b, borderColour, backgroundColour); break;
    case STYLE_SOLID_SHADOW: GUIDraw_ShadowBox(screen, l, t, r, b, borderColour, backgroundColour, shadowColour); break;
    default: break;  // STYLE_NONE, STYLE_OS (drawn by the classes) and unknown values
  }
}
