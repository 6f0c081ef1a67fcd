// Game controllers as the engine reads them: axes scaled to -1..1, NaN for
// absent and rangeless axes, the hat, unplugging and replugging (the name is
// read again from the registry), on SDL virtual joysticks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/CJoystick.h"
#include "support/VirtualJoystick.h"

namespace {

const std::string kLongName = "Virtual Pad With A Name Longer Than The Caps Field";

// The controllers live for the whole process: each test starts from a
// reading that has seen every controller of earlier tests gone.
class CJoystickTest : public ::testing::Test {
 protected:
  void SetUp() override { ReadGameControllers(); }
};

}  // namespace

TEST_F(CJoystickTest, WithoutControllersTheListIsEmpty) {
  EXPECT_EQ(ReadGameControllers(), 0);
  EXPECT_EQ(ReadGameControllers(), 0);
  EXPECT_TRUE(GetConnectedControllers().empty());
}

TEST_F(CJoystickTest, ATwoAxisPadWithAHat) {
  VirtualJoystick pad(kLongName.c_str(), 0x045E, 0x028E, 2, 4, 1);
  ASSERT_EQ(ReadGameControllers(), 1);
  const CJoystick* j = GetConnectedControllers()[0];
  EXPECT_EQ(j->m_DeviceId, 0u);
  EXPECT_EQ(j->m_VendorId, 0x045E);
  EXPECT_EQ(j->m_ProductId, 0x028E);
  ASSERT_NE(j->m_Name, nullptr);
  EXPECT_EQ(std::string(j->m_Name), kLongName);  // the registry's whole name, not the cut one
  EXPECT_TRUE(j->m_AxisPresent[0] && j->m_AxisPresent[1]);
  EXPECT_NEAR(j->m_Axis[0], 0.0f, 1e-4f);  // centred
  for (int axis = 2; axis < CJoystick::AXES; ++axis) {
    EXPECT_FALSE(j->m_AxisPresent[axis]);
    EXPECT_TRUE(std::isnan(j->m_Axis[axis])) << axis;
  }
  EXPECT_TRUE(j->m_HasPointOfView);
  EXPECT_EQ(j->m_PointOfView, 65535u);
  EXPECT_EQ(j->m_ButtonCount, 4u);

  const struct {
    Sint16 raw;
    float value;
  } kAxes[] = {{-32768, -1.0f}, {32767, 1.0f}, {0, static_cast<float>(2.0 * 32768 / 65535 - 1)}, {-16384, -0.5f}};
  for (const auto& a : kAxes) {
    pad.SetAxis(1, a.raw);
    ASSERT_EQ(ReadGameControllers(), 1);
    EXPECT_NEAR(GetConnectedControllers()[0]->m_Axis[1], a.value, 1e-4f) << a.raw;
  }
  pad.SetHat(SDL_HAT_RIGHT);
  pad.SetButton(2, true);
  ASSERT_EQ(ReadGameControllers(), 1);
  EXPECT_EQ(GetConnectedControllers()[0]->m_PointOfView, 9000u);
  EXPECT_EQ(GetConnectedControllers()[0]->m_Buttons, 4u);
}

TEST_F(CJoystickTest, APadWithoutAHatReadsCentred) {
  VirtualJoystick pad("Stick", 1, 2, 6, 2, 0);
  ASSERT_EQ(ReadGameControllers(), 1);
  const CJoystick* j = GetConnectedControllers()[0];
  EXPECT_FALSE(j->m_HasPointOfView);
  EXPECT_EQ(j->m_PointOfView, 65535u);
  for (int axis = 0; axis < CJoystick::AXES; ++axis) EXPECT_TRUE(j->m_AxisPresent[axis]) << axis;
}

TEST_F(CJoystickTest, AnAxisWithoutARangeReadsNaN) {
  VirtualJoystick pad("Pad", 1, 2, 2, 0, 0);
  CJoystick joystick(0);
  ASSERT_TRUE(joystick.Poll());
  EXPECT_FALSE(std::isnan(joystick.m_Axis[0]));
  joystick.m_AxisMin[0] = joystick.m_AxisMax[0] = 500;
  ASSERT_TRUE(joystick.Poll());
  EXPECT_TRUE(std::isnan(joystick.m_Axis[0]));
}

TEST_F(CJoystickTest, UnpluggingRemovesAPadAndReplugReadsItAnew) {
  auto pad = std::make_unique<VirtualJoystick>(kLongName.c_str(), 0x045E, 0x028E, 2, 4, 1);
  ASSERT_EQ(ReadGameControllers(), 1);
  CJoystick* j = GetConnectedControllers()[0];
  pad.reset();
  EXPECT_EQ(ReadGameControllers(), 0);
  EXPECT_FALSE(j->m_Connected);
  EXPECT_EQ(j->m_Name, nullptr);
  EXPECT_EQ(j->m_ButtonCount, 0u);
  EXPECT_TRUE(std::isnan(j->m_Axis[0]));

  // Another pad in the same id: its own identity and name.
  VirtualJoystick other("Other Pad", 0x054C, 0x05C4, 6, 13, 0);
  ASSERT_EQ(ReadGameControllers(), 1);
  EXPECT_EQ(GetConnectedControllers()[0], j);  // one object per id for the whole run
  EXPECT_EQ(std::string(j->m_Name), "Other Pad");
  EXPECT_EQ(j->m_VendorId, 0x054C);
  EXPECT_FALSE(j->m_HasPointOfView);
  EXPECT_EQ(j->m_ButtonCount, 13u);
}

// A pad replaced by another between two readings is read as gone once, then
// as the new pad with its own capabilities.
TEST_F(CJoystickTest, APadReplacedBetweenReadingsIsReadAnew) {
  auto pad = std::make_unique<VirtualJoystick>("Pad", 1, 1, 2, 4, 1);
  ASSERT_EQ(ReadGameControllers(), 1);
  pad.reset();
  VirtualJoystick stick("Stick", 2, 2, 6, 2, 0);
  EXPECT_EQ(ReadGameControllers(), 0);
  ASSERT_EQ(ReadGameControllers(), 1);
  const CJoystick* j = GetConnectedControllers()[0];
  EXPECT_EQ(std::string(j->m_Name), "Stick");
  EXPECT_FALSE(j->m_HasPointOfView);
  EXPECT_TRUE(j->m_AxisPresent[5]);
}

// Capabilities that cannot be read leave nothing of an earlier controller.
TEST_F(CJoystickTest, AFailedCapabilityReadStopsThere) {
  auto pad = std::make_unique<VirtualJoystick>("Pad", 7, 8, 2, 4, 1);
  CJoystick joystick(0);
  ASSERT_TRUE(joystick.Poll());
  pad.reset();
  joystick.ReadCaps();
  EXPECT_FALSE(joystick.m_Connected);
  EXPECT_EQ(joystick.m_Name, nullptr);
  EXPECT_EQ(joystick.m_VendorId, 0);
  EXPECT_EQ(joystick.m_ProductId, 0);
  EXPECT_FALSE(joystick.m_HasPointOfView);
  EXPECT_EQ(joystick.m_ButtonCount, 0u);
  for (int axis = 0; axis < CJoystick::AXES; ++axis) EXPECT_FALSE(joystick.m_AxisPresent[axis]);
  EXPECT_FALSE(joystick.Poll());
}
