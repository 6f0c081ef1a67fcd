// Our own stand-in for the Windows SDK header: the subset of the Windows
// interface the engine calls, implemented over SDL2 and POSIX in
// platform/win32. Each area has its own header under win32/.
#pragma once

#include "win32/windef.h"
#include "win32/error.h"
#include "win32/kernel.h"
#include "win32/message.h"
#include "win32/window.h"
#include "win32/input.h"
#include "win32/display.h"
#include "win32/msgbox.h"
#include "win32/clipboard.h"
#include "win32/syscolor.h"
#include "win32/gdistock.h"
#include "win32/registry.h"
#include "win32/entry.h"
#include "win32/gdi.h"
#include "win32/files.h"
#include "win32/controls.h"
