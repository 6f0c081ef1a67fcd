// The reader of PZE_INPUT files on arbitrary text: it either gives events
// whose frames never decrease, or names one malformed line of the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win32/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const win32impl::InputScript script = win32impl::ParseInputScript(text);
  if (script.errorLine != 0 && (!script.events.empty() || script.error.empty())) std::abort();
  int last = 0;
  for (const auto& event : script.events) {
    if (event.frame < last) std::abort();
    last = event.frame;
  }
  return 0;
}
