// SHELL32 special folders, mapped to the XDG folders of the desktop.
#pragma once

#include "windef.h"

#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_FLAG_CREATE 0x8000

// path receives at most MAX_PATH bytes. With create set (or CSIDL_FLAG_CREATE)
// a missing folder is created. FALSE for an unknown folder or a path that
// does not fit.
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create);
