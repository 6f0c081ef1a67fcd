#include "core/MainScript.h"

#include "data/CFile.h"

bool LoadMainScript(const std::string& name, std::string& text) {
  CFile file(("DATA/" + name + ".pzs").c_str(), "rb");
  if (!file.IsOpen()) return false;
  uint32_t size = file.GetSize();
  text.assign(size, '\0');
  text.resize(file.Read(text.data(), size));
  return true;
}
