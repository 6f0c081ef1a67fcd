// USER32 clipboard, text only (Windows-1252 here, UTF-8 on the desktop).
#pragma once

#include "windef.h"

#define CF_TEXT 1
#define CF_OEMTEXT 7
#define CF_UNICODETEXT 13

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// The clipboard keeps the block it returns until it is emptied or closed.
HANDLE GetClipboardData(UINT format);
// The clipboard takes ownership of the block (GlobalAlloc) on success.
HANDLE SetClipboardData(UINT format, HANDLE memory);
