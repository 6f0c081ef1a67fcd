// The program's entry point as Windows calls it. The game core defines it;
// platform/win32/entry/main.cpp calls it from main.
#pragma once

#include "windef.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
