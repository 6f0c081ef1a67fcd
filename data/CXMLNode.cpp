/*
 * Deleting a node deletes its owned children, and through their destructors their whole subtrees.
 * Look-ups of absent attributes return one shared static empty string.
 */
#include "data/CXMLNode.h"

CXMLNode::~CXMLNode() { Clear(); }

void CXMLNode::Clear() {
  attributes.clear();
  for (CXMLNode* child : children) delete child;
  children.clear();
}

const std::string& CXMLNode::GetAttribute(const std::string& attributeName) const {
  static const std::string empty;
  const auto it = attributes.find(attributeName);
  return it == attributes.end() ? empty : it->second;
}

bool CXMLNode::HasAttribute(const std::string& attributeName) const {
  return attributes.find(attributeName) != attributes.end();
}
