// Mouse events as the viewport hands them to the game, and the bits of the
// buttons held. The wheel event carries whole notches of 120 units; there are
// no double-click events (neither window class asks for them).
#pragma once

enum MouseEventType {
  MOUSE_MOVE = 0,
  MOUSE_LBUTTONDOWN = 1,
  MOUSE_RBUTTONDOWN = 2,
  MOUSE_LBUTTONUP = 3,
  MOUSE_RBUTTONUP = 4,
  MOUSE_MBUTTONDOWN = 5,
  MOUSE_MBUTTONUP = 6,
  MOUSE_WHEEL = 7,
};

enum MouseButtonBits {
  MOUSE_BUTTON_LEFT = 1,
  MOUSE_BUTTON_RIGHT = 2,
  MOUSE_BUTTON_MIDDLE = 4,
};
