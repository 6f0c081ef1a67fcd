// Joystick internals shared with the registry layer.
#pragma once

#include <windows.h>

#include <string>

namespace win32impl {

// The name SDL gives the first connected controller with these USB ids.
bool ConnectedJoystickName(WORD vendor, WORD product, std::string* name);

// Closes the controllers before SDL quits; ids are given anew afterwards.
void CloseJoysticks();

}  // namespace win32impl
