/*
 * Reads game controllers through the multimedia joystick calls. One CJoystick per device id is
 * kept in g_Joysticks, and ReadGameControllers polls each id below joyGetNumDevs. It then swaps in
 * a fresh list of the connected ones, which points into the map's objects. Poll reads the
 * capabilities again whenever a controller answers after being disconnected, and falls back to the
 * disconnected state when it stops answering.
 */
#include "core/CJoystick.h"

#include <mmsystem.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

const float kNoAxis = std::numeric_limits<float>::quiet_NaN();

std::map<uint32_t, std::unique_ptr<CJoystick>> g_Joysticks;
std::vector<CJoystick*> g_Connected;

}  // namespace

CJoystick::CJoystick(uint32_t deviceId)
    : m_DeviceId(deviceId), m_VendorId(0), m_ProductId(0), m_Name(nullptr), m_PointOfView(JOY_POVCENTERED) {
  Reset();
}

CJoystick::~CJoystick() { delete[] m_Name; }

void CJoystick::Reset() {
  m_Connected = false;
  delete[] m_Name;
  m_Name = nullptr;
  for (int axis = 0; axis < AXES; ++axis) {
    m_Axis[axis] = kNoAxis;
    m_AxisMin[axis] = 0;
    m_AxisMax[axis] = 0;
    m_AxisPresent[axis] = false;
  }
  m_HasPointOfView = false;
  m_Buttons = 0;
  m_ButtonCount = 0;
}

// Copies length bytes and adds the terminator, so text need not end in a zero.
void CJoystick::SetName(const char* text, size_t length) {
  delete[] m_Name;
  m_Name = new char[length + 1];
  std::memcpy(m_Name, text, length);
  m_Name[length] = '\0';
}

void CJoystick::ReadCaps() {
  Reset();
  m_VendorId = 0;
  m_ProductId = 0;
  JOYCAPSA caps;
  std::memset(&caps, 0, sizeof caps);
  if (joyGetDevCapsA(m_DeviceId, &caps, sizeof caps) != JOYERR_NOERROR) return;
  m_Connected = true;
  m_VendorId = caps.wMid;
  m_ProductId = caps.wPid;
  SetName(caps.szPname, strnlen(caps.szPname, sizeof caps.szPname));
  ReadRegistryName();

  // wNumAxes counts every axis, and each optional axis found takes one from it; what remains
  // decides X and Y. With three axes and Z, X and Y are both present; with two axes, Z and R,
  // neither is.
  UINT axes = caps.wNumAxes;
  const struct {
    int axis;
    UINT flag, min, max;
  } optional[] = {{2, JOYCAPS_HASZ, caps.wZmin, caps.wZmax},
                  {3, JOYCAPS_HASR, caps.wRmin, caps.wRmax},
                  {4, JOYCAPS_HASU, caps.wUmin, caps.wUmax},
                  {5, JOYCAPS_HASV, caps.wVmin, caps.wVmax}};
  for (const auto& o : optional) {
    if (!(caps.wCaps & o.flag)) continue;
    m_AxisPresent[o.axis] = true;
    m_AxisMin[o.axis] = o.min;
    m_AxisMax[o.axis] = o.max;
    if (axes > 0) --axes;
  }
  if (axes >= 1) {
    m_AxisPresent[0] = true;
    m_AxisMin[0] = caps.wXmin;
    m_AxisMax[0] = caps.wXmax;
  }
  if (axes >= 2) {
    m_AxisPresent[1] = true;
    m_AxisMin[1] = caps.wYmin;
    m_AxisMax[1] = caps.wYmax;
  }
  m_HasPointOfView = (caps.wCaps & JOYCAPS_HASPOV) != 0;
  m_ButtonCount = caps.wNumButtons;
}

// The registry's name of the controller replaces the product name: its size
// first, then the data, again (a few times at most) while the value grows
// between the two reads.
void CJoystick::ReadRegistryName() {
  char path[160];
  // The key is named after the vendor and product ids, written as four upper-case hex digits each.
  std::snprintf(path, sizeof path,
                "System\\CurrentControlSet\\Control\\MediaProperties\\PrivateProperties\\Joystick\\OEM\\"
                "VID_%04X&PID_%04X",
                m_VendorId, m_ProductId);
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DWORD size = 0;
  LSTATUS status = RegQueryValueExA(key, "OEMName", nullptr, nullptr, nullptr, &size);
  std::vector<char> buffer;
  // The first query only gets the size. On ERROR_MORE_DATA, got holds the size now needed, which
  // the next attempt allocates; there are four attempts at most.
  for (int attempt = 0; attempt < 4 && size > 0 && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA);
       ++attempt) {
    buffer.assign(size, '\0');
    DWORD got = size;
    status = RegQueryValueExA(key, "OEMName", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &got);
    if (status == ERROR_SUCCESS) {
      // The data need not end in a zero; the name ends at the first one.
      const size_t length = got < buffer.size() ? got : buffer.size();
      SetName(buffer.data(), strnlen(buffer.data(), length));
      break;
    }
    size = got;
  }
  RegCloseKey(key);
}

bool CJoystick::Poll() {
  JOYINFOEX info;
  std::memset(&info, 0, sizeof info);
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNALL;
  if (joyGetPosEx(m_DeviceId, &info) != JOYERR_NOERROR) {
    // Only a connected controller is reset, so an absent one is not cleared again on every poll.
    if (m_Connected) Reset();
    return false;
  }
  if (!m_Connected) {
    ReadCaps();
    if (!m_Connected) return false;
  }
  m_Buttons = info.dwButtons;
  const DWORD positions[AXES] = {info.dwXpos, info.dwYpos, info.dwZpos,
                                 info.dwRpos, info.dwUpos, info.dwVpos};
  for (int axis = 0; axis < AXES; ++axis) {
    // A zero range, as for an absent axis, gives NaN. Otherwise min maps to -1 and max to 1: with
    // 0..65535, 0 gives -1, 65535 gives 1 and 32767 gives just below 0.
    if (m_AxisMax[axis] != m_AxisMin[axis]) {
      const uint32_t offset = positions[axis] - m_AxisMin[axis];
      const uint32_t range = m_AxisMax[axis] - m_AxisMin[axis];
      m_Axis[axis] = static_cast<float>(2.0 * offset / range - 1.0);
    } else {
      m_Axis[axis] = kNoAxis;
    }
  }
  m_PointOfView = m_HasPointOfView ? info.dwPOV : JOY_POVCENTERED;
  return m_Connected;
}

int ReadGameControllers() {
  const UINT count = joyGetNumDevs();
  std::vector<CJoystick*> connected;
  for (UINT id = 0; id < count; ++id) {
    // operator[] makes an empty entry for a new id, which is filled here once.
    std::unique_ptr<CJoystick>& joystick = g_Joysticks[id];
    if (!joystick) joystick = std::make_unique<CJoystick>(id);
    if (joystick->Poll()) connected.push_back(joystick.get());
  }
  g_Connected.swap(connected);
  return static_cast<int>(g_Connected.size());
}

const std::vector<CJoystick*>& GetConnectedControllers() { return g_Connected; }
