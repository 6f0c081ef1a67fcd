// One game controller as the Windows joystick calls see it: identity (USB
// ids and a name, which the registry's "OEMName" overrides), which of the six
// axes X, Y, Z, R, U, V and the point-of-view hat it has, and the last
// reading (axes scaled to -1..1, NaN for an axis without a range; the hat in
// hundredths of degrees, 65535 when centred or absent; the button bits).
//
// Controllers are read only when a script asks: ReadGameControllers polls
// every joystick id, keeps one CJoystick per id for the whole run and
// rebuilds the list of those connected now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CJoystick {
 public:
  static constexpr int AXES = 6;

  explicit CJoystick(uint32_t deviceId);
  ~CJoystick();
  CJoystick(const CJoystick&) = delete;
  CJoystick& operator=(const CJoystick&) = delete;

  // The disconnected state; the point of view keeps its value.
  void Reset();
  // The capabilities and the registry name. A failed capability query
  // leaves the controller disconnected with nothing of it read.
  void ReadCaps();
  // One reading; false (and the disconnected state) when the controller
  // does not answer. A controller that answers again is read anew.
  bool Poll();

  uint32_t m_DeviceId;
  uint16_t m_VendorId;
  uint16_t m_ProductId;
  char* m_Name;  // heap copy, or null
  uint32_t m_AxisMin[AXES];
  uint32_t m_AxisMax[AXES];
  float m_Axis[AXES];
  uint32_t m_PointOfView;
  uint32_t m_Buttons;
  uint32_t m_ButtonCount;
  bool m_AxisPresent[AXES];
  bool m_HasPointOfView;
  bool m_Connected;

 private:
  void SetName(const char* text, size_t length);
  void ReadRegistryName();
};

// Polls every joystick id and rebuilds the list of connected controllers;
// the number of them.
int ReadGameControllers();
// The controllers the last ReadGameControllers found, in id order.
const std::vector<CJoystick*>& GetConnectedControllers();
