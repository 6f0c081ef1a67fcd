// A controller for tests: an SDL virtual joystick, attached while the object
// lives, with its axes, first hat and buttons set as a test needs. The
// platform layer reads it like any controller on its next call.
#pragma once

#include <SDL.h>
#include <mmsystem.h>

#include <stdexcept>
#include <string>

class VirtualJoystick {
 public:
  VirtualJoystick(const char* name, Uint16 vendor, Uint16 product, int axes, int buttons, int hats) {
    // Any joystick call starts the layer's SDL joysticks.
    JOYCAPSA caps;
    joyGetDevCapsA(JOYSTICKID1, &caps, sizeof caps);
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) throw std::runtime_error(std::string("attach: ") + SDL_GetError());
    joystick_ = SDL_JoystickOpen(device);
    if (!joystick_) throw std::runtime_error(std::string("open: ") + SDL_GetError());
  }
  ~VirtualJoystick() { Unplug(); }
  VirtualJoystick(const VirtualJoystick&) = delete;
  VirtualJoystick& operator=(const VirtualJoystick&) = delete;

  void SetAxis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
  void SetHat(Uint8 value) { SDL_JoystickSetVirtualHat(joystick_, 0, value); }
  void SetButton(int button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }

  void Unplug() {
    if (!joystick_) return;
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
      if (SDL_JoystickGetDeviceInstanceID(device) == instance) {
        SDL_JoystickDetachVirtual(device);
        break;
      }
    }
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};
