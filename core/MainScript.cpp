/*
 * Reads "<name>.pzs" from the source into text and gives false when there is no source or no file.
 */
#include "core/MainScript.h"

#include <memory>

#include "data/CDataBin.h"
#include "data/CFileFolder.h"

bool LoadMainScript(CFileFolder* source, const std::string& name, std::string& text) {
  if (!source) return false;
  std::unique_ptr<CDataBin> stream(source->OpenFile(name + ".pzs"));
  if (!stream) return false;
  // The read runs from the stream's current position to its end. The text is then cut to the count
  // Read gave.
  uint32_t size = stream->GetSize() - stream->Tell();
  text.assign(size, '\0');
  text.resize(stream->Read(text.data(), size));
  return true;
}
