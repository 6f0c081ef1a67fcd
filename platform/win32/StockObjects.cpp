// GDI stock objects: one fixed token per object number. They carry no data
// of their own (the dialog's text uses DejaVu Sans whatever font it is given).
#include <windows.h>

#include "win32/pze_internal.h"

namespace {

constexpr int kStockCount = DC_PEN + 1;
char g_stockTokens[kStockCount];

}  // namespace

HGDIOBJ GetStockObject(int object) {
  if (object < 0 || object >= kStockCount || object == 9) return nullptr;
  return &g_stockTokens[object];
}

bool PzeWin32_IsStockObject(HGDIOBJ object) {
  const char* p = static_cast<const char*>(object);
  return p >= g_stockTokens && p < g_stockTokens + kStockCount;
}
