// Our own stand-in for the Windows multimedia header (WINMM). Each area has
// its own header under win32/.
#pragma once

#include <windows.h>

#include "win32/mmtime.h"
#include "win32/playsound.h"
#include "win32/joystick.h"
