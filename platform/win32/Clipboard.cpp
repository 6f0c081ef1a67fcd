// The clipboard over SDL's, text only. The engine's text is Windows-1252;
// the desktop's is UTF-8.
#include <windows.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "win32/pze_internal.h"

namespace {

bool g_open = false;
// The block GetClipboardData handed out or SetClipboardData received; the
// clipboard owns it until the next EmptyClipboard or GetClipboardData.
HGLOBAL g_block = nullptr;

void FreeBlock() {
  if (g_block) GlobalFree(g_block);
  g_block = nullptr;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  if (g_open) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  g_open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!g_open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  g_open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!g_open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  FreeBlock();
  if (PzeWin32_EnsureSdl()) SDL_SetClipboardText("");
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT || !PzeWin32_EnsureSdl()) return FALSE;
  return SDL_HasClipboardText() ? TRUE : FALSE;
}

HANDLE GetClipboardData(UINT format) {
  if (!g_open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (format != CF_TEXT || !PzeWin32_EnsureSdl() || !SDL_HasClipboardText()) return nullptr;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return nullptr;
  std::string text = PzeWin32_Cp1252FromUtf8(utf8, '?');
  SDL_free(utf8);
  FreeBlock();
  g_block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!g_block) return nullptr;
  char* memory = static_cast<char*>(GlobalLock(g_block));
  std::memcpy(memory, text.c_str(), text.size() + 1);
  GlobalUnlock(g_block);
  return g_block;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
  if (!g_open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (format != CF_TEXT || !memory) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const char* text = static_cast<const char*>(GlobalLock(memory));
  if (!text || !PzeWin32_EnsureSdl()) {
    if (text) GlobalUnlock(memory);
    return nullptr;
  }
  // The block need not end in a NUL: read at most its size.
  SIZE_T size = GlobalSize(memory);
  std::string cp1252(text, strnlen(text, size));
  GlobalUnlock(memory);
  if (SDL_SetClipboardText(PzeWin32_Utf8FromCp1252(cp1252).c_str()) != 0) return nullptr;
  if (memory != g_block) FreeBlock();
  g_block = memory;
  return memory;
}
