// The WINMM joystick calls over SDL virtual joysticks: capabilities, axis
// positions, hat angles, buttons, fixed ids across unplugging and replugging,
// and the controller-name key of the registry.
#include <mmsystem.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/VirtualJoystick.h"

namespace {

constexpr Uint16 kVendor = 0x045E;
constexpr Uint16 kProduct = 0x028E;

MMRESULT Caps(UINT id, JOYCAPSA* caps) {
  std::memset(caps, 0xCD, sizeof *caps);
  return joyGetDevCapsA(id, caps, sizeof *caps);
}

MMRESULT Position(UINT id, JOYINFOEX* info, DWORD flags = JOY_RETURNALL) {
  std::memset(info, 0xCD, sizeof *info);
  info->dwSize = sizeof *info;
  info->dwFlags = flags;
  return joyGetPosEx(id, info);
}

std::string OemKey(unsigned vendor, unsigned product) {
  char path[160];
  std::snprintf(path, sizeof path,
                "System\\CurrentControlSet\\Control\\MediaProperties\\PrivateProperties\\Joystick\\OEM\\"
                "VID_%04X&PID_%04X",
                vendor, product);
  return path;
}

}  // namespace

TEST(JoystickTest, WithoutControllersEveryIdIsUnplugged) {
  EXPECT_EQ(joyGetNumDevs(), 16u);
  JOYCAPSA caps;
  JOYINFOEX info;
  for (UINT id = 0; id < joyGetNumDevs(); ++id) {
    EXPECT_EQ(Caps(id, &caps), static_cast<MMRESULT>(JOYERR_UNPLUGGED)) << id;
    EXPECT_EQ(Position(id, &info), static_cast<MMRESULT>(JOYERR_UNPLUGGED)) << id;
  }
  EXPECT_EQ(Caps(16, &caps), static_cast<MMRESULT>(JOYERR_PARMS));
  EXPECT_EQ(Position(16, &info), static_cast<MMRESULT>(JOYERR_PARMS));
  EXPECT_EQ(joyGetDevCapsA(0, &caps, sizeof caps - 1), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
  EXPECT_EQ(joyGetDevCapsA(0, nullptr, sizeof caps), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
  info.dwSize = sizeof info - 4;
  EXPECT_EQ(joyGetPosEx(0, &info), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
  EXPECT_EQ(joyGetPosEx(0, nullptr), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
}

TEST(JoystickTest, CapabilitiesFollowTheController) {
  const struct {
    int axes, buttons, hats;
    UINT numAxes, flags, numButtons;
  } kCases[] = {
      {2, 10, 1, 2, JOYCAPS_HASPOV | JOYCAPS_POVCTS, 10},
      {1, 0, 0, 1, 0, 0},
      {3, 4, 0, 3, JOYCAPS_HASZ, 4},
      {6, 12, 2, 6, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASV | JOYCAPS_HASPOV | JOYCAPS_POVCTS, 12},
      {8, 40, 0, 6, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASV, 32},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.axes);
    VirtualJoystick pad("Test Pad", kVendor, kProduct, c.axes, c.buttons, c.hats);
    JOYCAPSA caps;
    ASSERT_EQ(Caps(0, &caps), static_cast<MMRESULT>(JOYERR_NOERROR));
    EXPECT_EQ(caps.wMid, kVendor);
    EXPECT_EQ(caps.wPid, kProduct);
    EXPECT_STREQ(caps.szPname, "Test Pad");
    EXPECT_EQ(caps.wNumAxes, c.numAxes);
    EXPECT_EQ(caps.wMaxAxes, 6u);
    EXPECT_EQ(caps.wCaps, c.flags);
    EXPECT_EQ(caps.wNumButtons, c.numButtons);
    EXPECT_EQ(caps.wMaxButtons, 32u);
    const UINT ranges[6][2] = {{caps.wXmin, caps.wXmax}, {caps.wYmin, caps.wYmax}, {caps.wZmin, caps.wZmax},
                               {caps.wRmin, caps.wRmax}, {caps.wUmin, caps.wUmax}, {caps.wVmin, caps.wVmax}};
    for (UINT axis = 0; axis < 6; ++axis) {
      EXPECT_EQ(ranges[axis][0], 0u);
      EXPECT_EQ(ranges[axis][1], axis < c.numAxes ? 65535u : 0u) << axis;
    }
  }
}

TEST(JoystickTest, ALongNameIsCutToTheStructuresField) {
  const std::string name(50, 'n');
  VirtualJoystick pad(name.c_str(), kVendor, kProduct, 2, 1, 0);
  JOYCAPSA caps;
  ASSERT_EQ(Caps(0, &caps), static_cast<MMRESULT>(JOYERR_NOERROR));
  EXPECT_EQ(std::string(caps.szPname), name.substr(0, MAXPNAMELEN - 1));
}

TEST(JoystickTest, AxesHatAndButtonsAsTheControllerHoldsThem) {
  VirtualJoystick pad("Test Pad", kVendor, kProduct, 6, 34, 1);
  JOYINFOEX info;
  ASSERT_EQ(Position(0, &info), static_cast<MMRESULT>(JOYERR_NOERROR));
  EXPECT_EQ(info.dwXpos, 32768u);  // centred
  EXPECT_EQ(info.dwPOV, static_cast<DWORD>(JOY_POVCENTERED));
  EXPECT_EQ(info.dwButtons, 0u);
  EXPECT_EQ(info.dwButtonNumber, 0u);

  const Sint16 kValues[6] = {-32768, 32767, 0, -1, 1, 12345};
  for (int axis = 0; axis < 6; ++axis) pad.SetAxis(axis, kValues[axis]);
  ASSERT_EQ(Position(0, &info), static_cast<MMRESULT>(JOYERR_NOERROR));
  const DWORD positions[6] = {info.dwXpos, info.dwYpos, info.dwZpos, info.dwRpos, info.dwUpos, info.dwVpos};
  for (int axis = 0; axis < 6; ++axis) EXPECT_EQ(positions[axis], static_cast<DWORD>(kValues[axis] + 32768)) << axis;

  const struct {
    Uint8 hat;
    DWORD pov;
  } kHats[] = {{SDL_HAT_UP, 0},         {SDL_HAT_RIGHTUP, 4500},  {SDL_HAT_RIGHT, 9000},
               {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000}, {SDL_HAT_LEFTDOWN, 22500},
               {SDL_HAT_LEFT, 27000},   {SDL_HAT_LEFTUP, 31500}, {SDL_HAT_CENTERED, JOY_POVCENTERED}};
  for (const auto& h : kHats) {
    pad.SetHat(h.hat);
    ASSERT_EQ(Position(0, &info), static_cast<MMRESULT>(JOYERR_NOERROR));
    EXPECT_EQ(info.dwPOV, h.pov) << int(h.hat);
  }

  // Buttons beyond the 32 the structure holds are left out.
  for (int b : {0, 3, 31, 33}) pad.SetButton(b, true);
  ASSERT_EQ(Position(0, &info), static_cast<MMRESULT>(JOYERR_NOERROR));
  EXPECT_EQ(info.dwButtons, (1u << 0) | (1u << 3) | (1u << 31));
  EXPECT_EQ(info.dwButtonNumber, 3u);

  // Only what the flags ask for is filled.
  ASSERT_EQ(Position(0, &info, JOY_RETURNX | JOY_RETURNBUTTONS), static_cast<MMRESULT>(JOYERR_NOERROR));
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 0xCDCDCDCDu);
  EXPECT_EQ(info.dwPOV, 0xCDCDCDCDu);
  EXPECT_EQ(info.dwButtonNumber, 3u);
}

TEST(JoystickTest, IdsStayWithTheirControllersAcrossUnplugging) {
  auto first = std::make_unique<VirtualJoystick>("First", 1, 1, 2, 1, 0);
  auto second = std::make_unique<VirtualJoystick>("Second", 2, 2, 2, 1, 0);
  JOYCAPSA caps;
  ASSERT_EQ(Caps(0, &caps), static_cast<MMRESULT>(JOYERR_NOERROR));
  EXPECT_STREQ(caps.szPname, "First");
  ASSERT_EQ(Caps(1, &caps), static_cast<MMRESULT>(JOYERR_NOERROR));
  EXPECT_STREQ(caps.szPname, "Second");

  first->Unplug();
  JOYINFOEX info;
  EXPECT_EQ(Position(0, &info), static_cast<MMRESULT>(JOYERR_UNPLUGGED));
  ASSERT_EQ(Caps(1, &caps), static_cast<MMRESULT>(JOYERR_NOERROR));
  EXPECT_STREQ(caps.szPname, "Second");  // the second keeps its id

  // A controller plugged in takes the lowest free id.
  auto third = std::make_unique<VirtualJoystick>("Third", 3, 3, 2, 1, 0);
  ASSERT_EQ(Caps(0, &caps), static_cast<MMRESULT>(JOYERR_NOERROR));
  EXPECT_STREQ(caps.szPname, "Third");
  second.reset();
  third.reset();
  EXPECT_EQ(Caps(0, &caps), static_cast<MMRESULT>(JOYERR_UNPLUGGED));
  EXPECT_EQ(Caps(1, &caps), static_cast<MMRESULT>(JOYERR_UNPLUGGED));
}

// A reader that never saw the gap between two controllers in one id still
// learns of the change: one reading answers unplugged.
TEST(JoystickTest, AControllerReplacedBetweenReadingsIsSeenUnpluggedOnce) {
  auto first = std::make_unique<VirtualJoystick>("First", 1, 1, 2, 1, 0);
  JOYINFOEX info;
  ASSERT_EQ(Position(0, &info), static_cast<MMRESULT>(JOYERR_NOERROR));
  first.reset();
  VirtualJoystick second("Second", 2, 2, 2, 1, 0);
  EXPECT_EQ(Position(0, &info), static_cast<MMRESULT>(JOYERR_UNPLUGGED));
  EXPECT_EQ(Position(0, &info), static_cast<MMRESULT>(JOYERR_NOERROR));
  // Seen unplugged in between: no extra answer.
  second.Unplug();
  EXPECT_EQ(Position(0, &info), static_cast<MMRESULT>(JOYERR_UNPLUGGED));
  VirtualJoystick third("Third", 3, 3, 2, 1, 0);
  EXPECT_EQ(Position(0, &info), static_cast<MMRESULT>(JOYERR_NOERROR));
}

TEST(JoystickRegistryTest, AConnectedControllerHasItsNameKey) {
  const std::string name = "A Controller With A Name Longer Than Thirty-One";
  VirtualJoystick pad(name.c_str(), kVendor, kProduct, 2, 1, 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, OemKey(kVendor, kProduct).c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "OEMName", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, name.size() + 1);
  char small[8];
  DWORD smallSize = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "OEMName", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &smallSize),
            ERROR_MORE_DATA);
  EXPECT_EQ(smallSize, name.size() + 1);
  std::string data(size, 'x');
  EXPECT_EQ(RegQueryValueExA(key, "oemname", nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(data, name + '\0');
  EXPECT_EQ(RegQueryValueExA(key, "Other", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  // Lower-case hex names the same key; other ids, roots and keys have none.
  std::string lower = OemKey(kVendor, kProduct);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, lower.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, OemKey(kVendor, kProduct + 1).c_str(), 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, OemKey(kVendor, kProduct).c_str(), 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (OemKey(kVendor, kProduct) + "X").c_str(), 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  pad.Unplug();
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, OemKey(kVendor, kProduct).c_str(), 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
}
