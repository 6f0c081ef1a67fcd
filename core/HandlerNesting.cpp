#include "core/HandlerNesting.h"

CHandlerNesting::Call::Call(CHandlerNesting& nesting, const std::string& name) : m_Nesting(nesting), m_Name(name) {
  ++m_Nesting.m_States[m_Name].depth;
}

CHandlerNesting::Call::~Call() {
  SState& state = m_Nesting.m_States[m_Name];
  if (--state.depth == 0) state.limitShown = false;
}

int CHandlerNesting::Call::Depth() const { return m_Nesting.m_States[m_Name].depth; }

bool CHandlerNesting::Call::FirstLimitError() {
  SState& state = m_Nesting.m_States[m_Name];
  if (state.limitShown) return false;
  state.limitShown = true;
  return true;
}
