// Our own stand-in for the Windows shell header (SHELL32 special folders).
#pragma once

#include <windows.h>

#include "win32/shellfolders.h"
