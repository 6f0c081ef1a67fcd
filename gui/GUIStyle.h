// The frame styles of GUI elements and the decorations of their text (the
// scripts' "STYLE_" and "EFFECT_" constants).
#pragma once

enum GUIStyle : int {
  STYLE_NONE = 0,
  STYLE_3D_SHADOW = 1,
  STYLE_3D_RAISED = 2,
  STYLE_3D_INSET = 3,
  STYLE_RAISED = 4,
  STYLE_INSET = 5,
  STYLE_CLASSIC = 6,
  STYLE_FLAT = 7,
  STYLE_SOLID = 8,
  STYLE_SOLID_SHADOW = 9,
  STYLE_OS = 10,
};

enum TextEffect : int {
  EFFECT_NONE = 0,
  EFFECT_OUTLINE = 1,
  EFFECT_RAISED = 2,
  EFFECT_RAISED_OUTLINE = 3,
  EFFECT_SHADOW = 4,
};
