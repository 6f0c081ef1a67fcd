/*
 * Keeps a copy of the extra text, with a flag telling an empty text from none.
 */
#include "render/CTileBase.h"

void CTileBase::SetExtra(const char* text) {
  m_HasExtra = text != nullptr;
  m_Extra = text ? text : "";
}
