// Text input numbers: reading the text as an integer or a number, printing
// values, the limits and validation. Numbers are read and printed in the C
// locale whatever the process's locale is.
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include <algorithm>

#include "gui/CTextInput.h"

namespace {

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Makes the C locale the thread's own while it lives.
class ScopedCLocale {
 public:
  ScopedCLocale() : m_Previous(uselocale(CLocale())) {}
  ~ScopedCLocale() { uselocale(m_Previous); }

 private:
  locale_t m_Previous;
};

// "%f" of the largest double: a sign, 309 digits, the point, 6 decimals and
// the terminator, with room to spare.
constexpr size_t kFloatTextSize = 1 + 309 + 1 + 6 + 1 + 16;

}  // namespace

bool CTextInput::GetInt(int64_t& value) const {
  const char* text = m_Text ? m_Text.get() : "";
  if (!*text) {
    value = 0;
    return true;
  }
  char* end = nullptr;
  value = strtoll_l(text, &end, 10, CLocale());
  return end != text && *end == '\0';
}

bool CTextInput::GetFloat(double& value) const {
  const char* text = m_Text ? m_Text.get() : "";
  if (!*text) {
    value = 0.0;
    return true;
  }
  char* end = nullptr;
  value = strtod_l(text, &end, CLocale());
  // "nan" would pass every limit: it is no number a field can hold.
  return end != text && *end == '\0' && !std::isnan(value);
}

void CTextInput::SetInt(int64_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(value))));
  SetText(text);
}

void CTextInput::SetFloat(double value) {
  char text[kFloatTextSize];
  {
    ScopedCLocale c;
    const int n = std::snprintf(text, sizeof text, "%f", value);
    if (n < 0 || size_t(n) >= sizeof text) text[0] = '\0';
  }
  if (char* point = std::strchr(text, '.')) {
    char* end = text + std::strlen(text);
    while (end > point && (end[-1] == '0' || end[-1] == '.')) --end;
    *end = '\0';
  }
  SetText(text);
}

void CTextInput::SetIntMin(int value) {
  m_IntMin = value;
  int64_t v;
  if (GetInt(v) && v < value) SetInt(value);
}

void CTextInput::SetIntMax(int value) {
  m_IntMax = value;
  int64_t v;
  if (GetInt(v) && v > value) SetInt(value);
}

void CTextInput::SetFloatMin(double value) {
  m_FloatMin = value;
  double v;
  if (GetFloat(v) && v < value) SetFloat(value);
}

void CTextInput::SetFloatMax(double value) {
  m_FloatMax = value;
  double v;
  if (GetFloat(v) && v > value) SetFloat(value);
}

void CTextInput::CleanNumber() {
  auto makeZero = [this] {
    SetText("0");
    m_SelectionStart = 0;
    m_SelectionEnd = 1;
    m_Cursor = 1;
  };
  if (m_Length == 0) {
    makeZero();
    return;
  }
  // Each character taken from the front moves the caret and both ends of
  // the selection back by one, as deleting it would, never below 0.
  auto dropFirst = [this] {
    char* text = Buffer();
    std::memmove(text, text + 1, static_cast<size_t>(m_Length));
    --m_Length;
    for (int* index : {&m_Cursor, &m_SelectionStart, &m_SelectionEnd})
      if (*index > 0) --*index;
  };
  while (m_Length > 0 && Buffer()[0] == ' ') dropFirst();
  while (m_Length > 1 && Buffer()[0] == '0' && Buffer()[1] >= '0' && Buffer()[1] <= '9') dropFirst();
  if (m_Length == 0) {
    makeZero();
    return;
  }
  m_Cursor = std::clamp(m_Cursor, 0, m_Length);
  for (int* end : {&m_SelectionStart, &m_SelectionEnd})
    if (*end >= 0) *end = std::min(*end, m_Length);
}

bool CTextInput::Validate() {
  if (m_Kind == INPUT_TEXT) return !(m_MaxLength >= 0 && m_Length > m_MaxLength);
  CleanNumber();
  const bool negativeAllowed = m_Kind == INPUT_FLOAT ? m_FloatMin < 0 : m_IntMin < 0;
  // A minus sign alone is where a negative number starts.
  if (negativeAllowed && std::strcmp(Buffer(), "-") == 0) return true;
  if (m_Kind == INPUT_FLOAT) {
    double v;
    if (!GetFloat(v)) return false;
    if (v < m_FloatMin)
      SetFloat(m_FloatMin);
    else if (v > m_FloatMax)
      SetFloat(m_FloatMax);
    return true;
  }
  int64_t v;
  if (!GetInt(v)) return false;
  if (v < m_IntMin)
    SetInt(m_IntMin);
  else if (v > m_IntMax)
    SetInt(m_IntMax);
  return true;
}
