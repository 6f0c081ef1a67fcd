// Text inputs: construction, the text buffer, editing, saved states, the
// maximum length and the kind.
#include "gui/CTextInput.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"
#include "render/CFont.h"
#include "script/ScriptHost.h"

// The float limits default to the whole double range; the int limits to the whole int32 range.
CTextInput::CTextInput(CGUIElement* parent) : CGUIElement(parent), m_FloatMin(-DBL_MAX), m_FloatMax(DBL_MAX) {
  if (parent && parent->style == STYLE_OS) SetStyle(STYLE_OS);
}

CTextInput::~CTextInput() = default;

void CTextInput::SetStyle(int value) {
  if (value != STYLE_OS) {
    CGUIElement::SetStyle(value);
    return;
  }
  style = STYLE_OS;
  GUI_GetSysColour(backgroundColour, GUI_SYSCOL_WINDOW);
  GUI_GetSysColour(textColour, GUI_SYSCOL_WINDOWTEXT);
  GUI_GetSysColour(selectionBackground, GUI_SYSCOL_HIGHLIGHT);
  GUI_GetSysColour(selectionColour, GUI_SYSCOL_HIGHLIGHTTEXT);
  borderTop = borderRight = borderBottom = borderLeft = 2;
  GUI_GetSysColour(borderColour, GUI_SYSCOL_BTNFACE);
  paddingTop = paddingRight = paddingBottom = paddingLeft = 1;
}

// A disabled input refuses the focus.
bool CTextInput::CanTakeFocus() { return !disabled; }

const char* CTextInput::GetText() { return m_Text.get(); }

int CTextInput::FilterAllowed(std::string& destination, const char* source, size_t size) {
  destination.clear();
  if (!source) return 0;
  // Stops at the first of `size` bytes, a NUL, or kMaxLength kept characters; disallowed bytes are
  // dropped rather than ending the copy.
  for (size_t i = 0; i < size && source[i] && destination.size() < size_t(kMaxLength); ++i)
    if (IsAllowed(static_cast<unsigned char>(source[i]))) destination.push_back(source[i]);
  return static_cast<int>(destination.size());
}

void CTextInput::Reserve(int64_t n, bool keep) {
  if (n <= m_Capacity) return;
  // Rounds up to a multiple of 16: a request for 17 bytes gets 32. A request that fits changes
  // nothing.
  const int64_t capacity = (n + 15) / 16 * 16;
  auto buffer = std::make_unique<char[]>(static_cast<size_t>(capacity));
  // Copies the text and its terminator; without keep the new buffer's contents are left for the
  // caller to fill.
  if (keep && m_Text) std::memcpy(buffer.get(), m_Text.get(), static_cast<size_t>(m_Length) + 1);
  m_Text = std::move(buffer);
  m_Capacity = static_cast<int>(capacity);
}

void CTextInput::SetText(const char* text) {
  std::string allowed;
  const int length = FilterAllowed(allowed, text);
  // The old text is replaced entirely, so nothing needs copying into the new buffer.
  Reserve(int64_t(length) + 1, false);
  std::memcpy(Buffer(), allowed.c_str(), static_cast<size_t>(length) + 1);
  m_Length = length;
  ClearSelection();
  m_Cursor = length;
  m_Scroll = 0;
}

void CTextInput::DeleteRange(int pos, int count) {
  // Out-of-range positions and empty counts do nothing; a count past the end is cut to the text's
  // end.
  if (pos < 0 || pos >= m_Length || count <= 0) return;
  count = std::min(count, m_Length - pos);
  char* text = Buffer();
  // Moves the tail, terminator included, down over the deleted range.
  std::memmove(text + pos, text + pos + count, static_cast<size_t>(m_Length - pos - count) + 1);
  // A caret after the range moves back by the count; one inside it lands at pos. For example, pos
  // 2 and count 3 move caret 7 to 4 and caret 3 to 2.
  if (m_Cursor >= pos) m_Cursor = std::max(m_Cursor - count, pos);
  ClearSelection();
  m_Length -= count;
}

void CTextInput::DeleteSelection() {
  if (!HasSelection()) return;
  // Anchor and end may lie either way round and may exceed the length, so both are ordered and
  // clamped first.
  const int a = std::clamp(std::min(m_SelectionStart, m_SelectionEnd), 0, m_Length);
  const int b = std::clamp(std::max(m_SelectionStart, m_SelectionEnd), 0, m_Length);
  DeleteRange(a, b - a);
  m_Cursor = a;
}

bool CTextInput::InsertAt(int pos, const char* text, int count) {
  // The length check runs before any allocation, so a refused insert leaves the text untouched.
  if (count < 0 || int64_t(m_Length) + count > kMaxLength) return false;
  Reserve(int64_t(m_Length) + count + 1, true);
  // Puts a terminator in place for the memmove below, which moves m_Length - pos + 1 bytes even
  // when the text is empty.
  if (m_Length == 0) Buffer()[0] = '\0';
  pos = std::clamp(pos, 0, m_Length);
  char* buffer = Buffer();
  std::memmove(buffer + pos + count, buffer + pos, static_cast<size_t>(m_Length - pos) + 1);
  std::memcpy(buffer + pos, text, static_cast<size_t>(count));
  m_Length += count;
  m_Cursor = pos + count;
  return true;
}

void CTextInput::SaveState(SState& state) const {
  // Records whether a buffer exists, so restoring can keep GetText null where it was null.
  state.hasText = m_Text != nullptr;
  state.text.assign(m_Text ? m_Text.get() : "", static_cast<size_t>(m_Length));
  state.length = m_Length;
  state.selectionStart = m_SelectionStart;
  state.selectionEnd = m_SelectionEnd;
  state.cursor = m_Cursor;
}

void CTextInput::RestoreState(const SState& state) {
  // When neither the saved state nor the input has a buffer, none is created, so the text stays
  // null.
  if (state.hasText || m_Text) {
    Reserve(int64_t(state.text.size()) + 1, false);
    std::memcpy(Buffer(), state.text.c_str(), state.text.size() + 1);
  }
  // The length comes from the saved text's size, not from the saved length field.
  m_Length = static_cast<int>(state.text.size());
  m_SelectionStart = state.selectionStart;
  m_SelectionEnd = state.selectionEnd;
  m_Cursor = state.cursor;
}

void CTextInput::SetMaxLength(int length) {
  m_MaxLength = length < 0 ? -1 : length;
  // Cutting happens only for a non-negative maximum below the current length; in that case the
  // length is positive, so a buffer exists.
  if (length < 0 || m_Length <= length) return;
  m_Length = length;
  Buffer()[length] = '\0';
  m_Cursor = std::min(m_Cursor, length);
  m_SelectionStart = std::min(m_SelectionStart, length);
  m_SelectionEnd = std::min(m_SelectionEnd, length);
}

void CTextInput::SetKind(int kind) {
  // Values outside INPUT_TEXT..INPUT_FLOAT are ignored; a valid kind validates the current text at
  // once.
  if (kind < INPUT_TEXT || kind > INPUT_FLOAT) return;
  m_Kind = kind;
  Validate();
}

int CTextInput::GetOptimalHeight() {
  CFont* font = GetFont();
  // The font's glyph 0 height plus the top and bottom insets; without a font, only the insets.
  return (font ? font->GetGlyphHeight(0) : 0) + GetTopInset() + GetBottomInset();
}

void CTextInput::FireChange() { CallScriptMethod("onChange", {}); }
