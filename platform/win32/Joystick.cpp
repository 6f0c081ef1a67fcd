// joyGetNumDevs, joyGetDevCapsA and joyGetPosEx over SDL joysticks, read on
// demand: every call brings SDL's joystick state up to date first, so a
// reading is as fresh as the Windows call's, with or without a message pump.
#include <mmsystem.h>

#include <SDL.h>

#include <cstring>

#include "platform/win32/Joystick.h"
#include "win32/pze_internal.h"

namespace {

constexpr UINT kSlots = 16;
constexpr int kAxes = 6;  // X, Y, Z, R, U, V
constexpr UINT kMaxButtons = 32;
constexpr UINT kAxisMax = 65535;

struct Slot {
  SDL_Joystick* joystick = nullptr;
  SDL_JoystickID instance = -1;
  // A reading succeeded, and no reading has answered JOYERR_UNPLUGGED since.
  bool seenConnected = false;
  // The controller was replaced by another one between two readings: the
  // next reading answers JOYERR_UNPLUGGED once, so that its reader learns of
  // the change (as it would have of the gap) and reads the capabilities anew.
  bool replaced = false;
};

Slot g_slots[kSlots];

bool EnsureJoysticks() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) return true;
  if (!PzeWin32_EnsureSdl()) return false;
  // Windows answers joystick calls whichever window has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

// Frees the slots of controllers that are gone, then gives every new
// controller the lowest free slot.
void RefreshSlots() {
  SDL_JoystickUpdate();
  for (Slot& slot : g_slots) {
    if (slot.joystick && !SDL_JoystickGetAttached(slot.joystick)) {
      SDL_JoystickClose(slot.joystick);
      slot.joystick = nullptr;
      slot.instance = -1;
    }
  }
  const int count = SDL_NumJoysticks();
  for (int device = 0; device < count; ++device) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);
    bool known = false;
    for (const Slot& slot : g_slots) known = known || (slot.joystick && slot.instance == instance);
    if (known) continue;
    for (Slot& slot : g_slots) {
      if (slot.joystick) continue;
      slot.joystick = SDL_JoystickOpen(device);
      if (slot.joystick) {
        slot.instance = instance;
        slot.replaced = slot.seenConnected;
        slot.seenConnected = false;
      }
      break;
    }
  }
}

// The controller in the slot after a refresh; null with the error to report.
SDL_Joystick* Lookup(UINT id, MMRESULT* error) {
  if (!EnsureJoysticks()) {
    *error = MMSYSERR_NODRIVER;
    return nullptr;
  }
  if (id >= kSlots) {
    *error = JOYERR_PARMS;
    return nullptr;
  }
  RefreshSlots();
  if (!g_slots[id].joystick) *error = JOYERR_UNPLUGGED;
  return g_slots[id].joystick;
}

int AxisCount(SDL_Joystick* joystick) {
  const int axes = SDL_JoystickNumAxes(joystick);
  return axes < 0 ? 0 : axes > kAxes ? kAxes : axes;
}

DWORD AxisPosition(SDL_Joystick* joystick, int axis) {
  if (axis >= AxisCount(joystick)) return 0;
  return static_cast<DWORD>(SDL_JoystickGetAxis(joystick, axis) + 32768);
}

DWORD HatPosition(SDL_Joystick* joystick) {
  if (SDL_JoystickNumHats(joystick) < 1) return JOY_POVCENTERED;
  switch (SDL_JoystickGetHat(joystick, 0)) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return JOY_POVCENTERED;
  }
}

UINT ButtonCount(SDL_Joystick* joystick) {
  const int buttons = SDL_JoystickNumButtons(joystick);
  return buttons < 0 ? 0 : buttons > static_cast<int>(kMaxButtons) ? kMaxButtons : buttons;
}

}  // namespace

UINT joyGetNumDevs() { return kSlots; }

MMRESULT joyGetDevCapsA(UINT_PTR id, LPJOYCAPSA caps, UINT size) {
  if (!caps || size != sizeof(JOYCAPSA)) return MMSYSERR_INVALPARAM;
  MMRESULT error = JOYERR_NOERROR;
  SDL_Joystick* joystick = Lookup(id >= kSlots ? kSlots : static_cast<UINT>(id), &error);
  if (!joystick) return error;
  std::memset(caps, 0, sizeof *caps);
  caps->wMid = SDL_JoystickGetVendor(joystick);
  caps->wPid = SDL_JoystickGetProduct(joystick);
  const char* name = SDL_JoystickName(joystick);
  std::strncpy(caps->szPname, name ? name : "", MAXPNAMELEN - 1);
  const int axes = AxisCount(joystick);
  UINT* ranges[kAxes][2] = {{&caps->wXmin, &caps->wXmax}, {&caps->wYmin, &caps->wYmax},
                            {&caps->wZmin, &caps->wZmax}, {&caps->wRmin, &caps->wRmax},
                            {&caps->wUmin, &caps->wUmax}, {&caps->wVmin, &caps->wVmax}};
  for (int axis = 0; axis < axes; ++axis) *ranges[axis][1] = kAxisMax;
  const UINT axisFlags[kAxes] = {0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
  for (int axis = 2; axis < axes; ++axis) caps->wCaps |= axisFlags[axis];
  if (SDL_JoystickNumHats(joystick) > 0) caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POVCTS;
  caps->wNumAxes = static_cast<UINT>(axes);
  caps->wMaxAxes = kAxes;
  caps->wNumButtons = ButtonCount(joystick);
  caps->wMaxButtons = kMaxButtons;
  caps->wPeriodMin = 10;
  caps->wPeriodMax = 1000;
  return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, LPJOYINFOEX info) {
  if (!info || info->dwSize != sizeof(JOYINFOEX)) return MMSYSERR_INVALPARAM;
  MMRESULT error = JOYERR_NOERROR;
  SDL_Joystick* joystick = Lookup(id, &error);
  if (id < kSlots) {
    Slot& slot = g_slots[id];
    if (slot.replaced || !joystick) {
      slot.replaced = false;
      slot.seenConnected = false;
      return joystick ? JOYERR_UNPLUGGED : error;
    }
    slot.seenConnected = true;
  }
  if (!joystick) return error;
  const DWORD flags = info->dwFlags;
  DWORD* positions[kAxes] = {&info->dwXpos, &info->dwYpos, &info->dwZpos,
                             &info->dwRpos, &info->dwUpos, &info->dwVpos};
  for (int axis = 0; axis < kAxes; ++axis) {
    if (flags & (JOY_RETURNX << axis)) *positions[axis] = AxisPosition(joystick, axis);
  }
  if (flags & JOY_RETURNPOV) info->dwPOV = HatPosition(joystick);
  if (flags & JOY_RETURNBUTTONS) {
    DWORD bits = 0, pressed = 0;
    const UINT buttons = ButtonCount(joystick);
    for (UINT b = 0; b < buttons; ++b) {
      if (SDL_JoystickGetButton(joystick, static_cast<int>(b))) {
        bits |= 1u << b;
        ++pressed;
      }
    }
    info->dwButtons = bits;
    info->dwButtonNumber = pressed;
  }
  return JOYERR_NOERROR;
}

namespace win32impl {

bool ConnectedJoystickName(WORD vendor, WORD product, std::string* name) {
  if (!EnsureJoysticks()) return false;
  RefreshSlots();
  for (const Slot& slot : g_slots) {
    if (!slot.joystick || SDL_JoystickGetVendor(slot.joystick) != vendor ||
        SDL_JoystickGetProduct(slot.joystick) != product) {
      continue;
    }
    const char* text = SDL_JoystickName(slot.joystick);
    *name = text ? text : "";
    return true;
  }
  return false;
}

void CloseJoysticks() {
  for (Slot& slot : g_slots) {
    if (slot.joystick) SDL_JoystickClose(slot.joystick);
    slot = Slot{};
  }
}

}  // namespace win32impl
