// CXMLNode: one node of an XML document tree. The parser (CXMLParser) is the
// root element; below it every element has the type XML_TEXT with its name
// set, and a text run is the XML_TEXT node whose name is empty.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum XMLNodeType : uint32_t {
  XML_ELEMENT = 0,  // the root element
  XML_TEXT = 1,     // a text run, and every element below the root
  XML_CDATA = 2,
  XML_COMMENT = 3,
};

class CXMLNode {
 public:
  explicit CXMLNode(uint32_t nodeType) : type(nodeType) {}
  virtual ~CXMLNode();
  CXMLNode(const CXMLNode&) = delete;
  CXMLNode& operator=(const CXMLNode&) = delete;

  // Erases the attributes and deletes the children.
  void Clear();
  // The value, or an empty text when the attribute is absent.
  const std::string& GetAttribute(const std::string& attributeName) const;
  bool HasAttribute(const std::string& attributeName) const;

  std::map<std::string, std::string> attributes;
  std::vector<CXMLNode*> children;  // owned, in document order
  uint32_t type;
  // A text run's, CDATA section's or comment's text; an element whose only
  // child was a text run holds that text here instead.
  std::string content;
  std::string name;
};
