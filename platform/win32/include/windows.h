// Our own stand-in for the Windows SDK header: the subset of the Windows
// interface the engine calls, implemented over SDL2 and POSIX in
// platform/win32. Each area has its own header under win32/.
#pragma once

#include "win32/windef.h"
#include "win32/gdi.h"
