// A script's source text with the name it was loaded under, as the resource
// cache hands it out; the caller owns it.
#pragma once

#include <cstdint>
#include <string>

class CDataBin;

class CScriptText {
 public:
  CScriptText() = default;
  CScriptText(const CScriptText&) = delete;
  CScriptText& operator=(const CScriptText&) = delete;

  // Replaces the text by the stream's size in bytes from where it stands,
  // zero-terminated; answers the number of bytes read.
  uint32_t Load(CDataBin* stream);
  // Null clears the name.
  void SetName(const char* name);

  // Null when none was given.
  const char* GetName() const { return m_HasName ? m_Name.c_str() : nullptr; }
  // Null before a load.
  const char* GetText() const { return m_HasText ? m_Text.c_str() : nullptr; }

 private:
  std::string m_Name;
  std::string m_Text;
  bool m_HasName = false;
  bool m_HasText = false;
};
