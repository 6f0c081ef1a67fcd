// Text input and the clipboard: copying the selection as text, pasting the
// clipboard's allowed characters in place of the selection.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "gui/CTextInput.h"

namespace {

// Movable, zero-initialised and shareable, as the clipboard wants its blocks.
constexpr UINT kClipboardBlock = GMEM_SHARE | GMEM_ZEROINIT | GMEM_MOVEABLE;

}  // namespace

void CTextInput::CopySelection() {
  if (!OpenClipboard(nullptr)) return;
  const int a = std::clamp(std::min(m_SelectionStart, m_SelectionEnd), 0, m_Length);
  const int b = std::clamp(std::max(m_SelectionStart, m_SelectionEnd), 0, m_Length);
  const size_t count = static_cast<size_t>(b - a);
  // Without a block the clipboard keeps what it has.
  if (HGLOBAL block = GlobalAlloc(kClipboardBlock, count + 1)) {
    if (char* memory = static_cast<char*>(GlobalLock(block))) {
      if (count) std::memcpy(memory, Buffer() + a, count);
      memory[count] = '\0';
      GlobalUnlock(block);
    }
    EmptyClipboard();
    // The clipboard owns the block once it takes it.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
}

bool CTextInput::Paste() {
  if (!OpenClipboard(nullptr)) return false;
  bool pasted = false;
  HANDLE data = IsClipboardFormatAvailable(CF_TEXT) ? GetClipboardData(CF_TEXT) : nullptr;
  if (const char* memory = data ? static_cast<const char*>(GlobalLock(data)) : nullptr) {
    std::string taken;
    FilterAllowed(taken, memory, GlobalSize(data));
    SState saved;
    SaveState(saved);
    DeleteSelection();
    if (m_Kind == INPUT_TEXT && m_MaxLength > 0) {
      // A negative room cuts nothing: validation then refuses the paste.
      const int64_t room = int64_t(m_MaxLength) - m_Length;
      if (room >= 0 && int64_t(taken.size()) > room) taken.resize(static_cast<size_t>(room));
    }
    pasted = InsertAt(m_Cursor, taken.data(), static_cast<int>(taken.size())) && Validate();
    if (!pasted) RestoreState(saved);
    GlobalUnlock(data);
  }
  CloseClipboard();
  return pasted;
}
