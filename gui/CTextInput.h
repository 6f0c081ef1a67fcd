// A single-line edit field. Its text holds only the 95 printable ASCII
// characters; it has a caret, a selection (anchor and end, -1 and -1 for
// none) and a horizontal scroll. It takes the focus while enabled, edits its
// text from key codes, exchanges text with the clipboard, and validates its
// text after each edit as free text with an optional maximum length, an
// integer between limits or a number between limits: an edit that fails is
// undone, one that succeeds fires "onChange". Clicks only focus it (the
// element defaults).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/CGUIElement.h"

enum TextInputKind : int { INPUT_TEXT = 0, INPUT_INT = 1, INPUT_FLOAT = 2 };

class CTextInput : public CGUIElement {
 public:
  // No text grows beyond this many characters: longer texts are cut, edits
  // past it are undone.
  static constexpr int kMaxLength = 65535;

  // What an edit may have to put back when validation refuses it.
  struct SState {
    std::string text;
    bool hasText = false;
    int length = 0, selectionStart = -1, selectionEnd = -1, cursor = 0;
  };

  explicit CTextInput(CGUIElement* parent);
  ~CTextInput() override;

  void Draw(CScreen* screen) override;
  // Null until a text is first set or edited in.
  const char* GetText() override;
  // Keeps the allowed characters (a null text gives the empty text); the
  // caret goes to the end, the selection and the scroll are dropped. No
  // validation, no maximum length, nothing fired.
  void SetText(const char* text) override;
  // STYLE_OS takes the desktop colours, borders 2 and padding 1; the other
  // styles are the element's.
  void SetStyle(int style) override;
  bool CanTakeFocus() override;  // while enabled
  bool OnKey(int code) override;

  // --- Text and buffer --------------------------------------------------------
  static bool IsAllowed(int c) { return c >= 0x20 && c <= 0x7E; }
  // Copies the allowed characters of the first `size` bytes of source (up
  // to a NUL; at most kMaxLength of them) into destination and answers
  // their count. A null source gives the empty copy.
  static int FilterAllowed(std::string& destination, const char* source, size_t size = SIZE_MAX);
  bool HasText() const { return m_Text != nullptr; }
  int GetLength() const { return m_Length; }
  int GetCapacity() const { return m_Capacity; }
  // The whole text read as a base-10 64-bit integer or a number in the C
  // locale; value is written in every case, and the answer says whether the
  // whole text was read (an empty text reads as 0).
  bool GetInt(int64_t& value) const;
  bool GetFloat(double& value) const;
  // The low 32 bits as a signed decimal.
  void SetInt(int64_t value);
  // Printed with "%f" in the C locale, trailing zeros after the point (and
  // a point left alone) removed.
  void SetFloat(double value);

  // --- Editing ------------------------------------------------------------------
  void DeleteRange(int pos, int count);
  void DeleteSelection();
  // False (nothing inserted) when the text would grow past kMaxLength.
  bool InsertAt(int pos, const char* text, int count);
  void ClearSelection() { m_SelectionStart = m_SelectionEnd = -1; }
  void SaveState(SState& state) const;
  void RestoreState(const SState& state);
  // Whether the text is acceptable for the kind; the numeric kinds first
  // clean it up and put values beyond the limits at the limit.
  bool Validate();

  // --- Limits and kind --------------------------------------------------------
  // A negative value means none; a text longer than a new maximum is cut.
  void SetMaxLength(int length);
  int GetMaxLength() const { return m_MaxLength; }
  void SetIntMin(int value);
  void SetIntMax(int value);
  int GetIntMin() const { return m_IntMin; }
  int GetIntMax() const { return m_IntMax; }
  void SetFloatMin(double value);
  void SetFloatMax(double value);
  double GetFloatMin() const { return m_FloatMin; }
  double GetFloatMax() const { return m_FloatMax; }
  // 0..2 set the kind and validate; other values are ignored.
  void SetKind(int kind);
  int GetKind() const { return m_Kind; }
  int GetOptimalHeight();

  // --- Caret and selection ---------------------------------------------------
  int GetCursor() const { return m_Cursor; }
  int GetSelectionStart() const { return m_SelectionStart; }
  int GetSelectionEnd() const { return m_SelectionEnd; }
  void SetSelection(int start, int end) { m_SelectionStart = start, m_SelectionEnd = end; }
  void SetCursor(int cursor) { m_Cursor = cursor; }
  bool HasSelection() const { return m_SelectionStart != m_SelectionEnd; }
  int GetScroll() const { return m_Scroll; }

  // --- Clipboard ----------------------------------------------------------------
  // Puts the selected characters on the clipboard as text.
  void CopySelection();
  // Replaces the selection with the clipboard's allowed characters; false
  // when there was nothing to paste or the result failed validation (then
  // nothing changed).
  bool Paste();

  // Calls "onChange". The handler may destroy the input.
  void FireChange();

  bool readOnly = false;
  uint32_t selectionBackground = 0xFFFFFFFFu;
  uint32_t selectionColour = 0xFF000000u;

 private:
  char* Buffer() { return m_Text.get(); }
  // Makes room for n bytes (the terminator included), keeping the text or not.
  void Reserve(int64_t n, bool keep);
  void CleanNumber();
  bool ValidateNumber();
  void MoveCaret(int code, bool shift);
  void Step(bool up);
  void Type(char c);

  std::unique_ptr<char[]> m_Text;
  int m_Capacity = 0;
  int m_Length = 0;
  int m_Kind = INPUT_TEXT;
  int m_MaxLength = -1;
  int m_IntMin = INT32_MIN;
  int m_IntMax = INT32_MAX;
  double m_FloatMin;
  double m_FloatMax;
  int m_SelectionStart = 0;
  int m_SelectionEnd = 0;
  int m_Cursor = 0;
  int m_Scroll = 0;
};
