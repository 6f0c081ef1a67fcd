// The XML reader on arbitrary documents. The first byte gives the options.
#include <cstdint>

#include "data/CBuffer.h"
#include "data/CXMLParser.h"

namespace {

// Touches every node, as start-up's walk over the settings does.
size_t Walk(const CXMLNode& node) {
  size_t n = node.name.size() + node.content.size() + node.attributes.size();
  for (const CXMLNode* child : node.children) n += Walk(*child);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CBuffer source;
  if (size > 1) source.Write(data + 1, static_cast<uint32_t>(size - 1));
  source.Seek(0);
  CXMLParser parser;
  parser.Parse(&source, data[0] & 7);
  Walk(parser);
  parser.GetAttribute("width");
  return 0;
}
