/*
 * Each Call raises its handler's depth in the shared map while it lives. When the outermost call
 * ends, the shown flag is cleared, so the next nesting reports the limit again.
 */
#include "core/HandlerNesting.h"

CHandlerNesting::Call::Call(CHandlerNesting& nesting, const std::string& name) : m_State(nesting.m_States[name]) {
  ++m_State.depth;
}

CHandlerNesting::Call::~Call() {
  if (--m_State.depth == 0) m_State.limitShown = false;
}

int CHandlerNesting::Call::Depth() const { return m_State.depth; }

bool CHandlerNesting::Call::FirstLimitError() {
  if (m_State.limitShown) return false;
  m_State.limitShown = true;
  return true;
}
