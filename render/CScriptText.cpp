#include "render/CScriptText.h"

#include "data/CDataBin.h"

uint32_t CScriptText::Load(CDataBin* stream) {
  m_Text.clear();
  m_HasText = false;
  if (!stream) return 0;
  const uint32_t size = stream->GetSize();
  // The string keeps its own terminating zero after the bytes.
  m_Text.resize(size);
  const uint32_t read = stream->Read(m_Text.data(), size);
  m_Text.resize(read);
  m_HasText = true;
  return read;
}

void CScriptText::SetName(const char* name) {
  m_HasName = name != nullptr;
  m_Name = name ? name : "";
}
