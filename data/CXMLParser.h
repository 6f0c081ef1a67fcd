// CXMLParser: a small non-validating XML reader. A document is blanks and
// "<?xml ... ?>" declarations, then one root element (what follows it is
// ignored); elements hold attributes, text, CDATA sections and comments; the
// five predefined entities are decoded. The parser is itself the root
// element of the tree it builds.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "data/CXMLNode.h"

class CDataBin;

enum XMLOptions : uint32_t {
  XMLOPT_DROP_BLANK_TEXT = 1,  // drop text runs made only of blanks
  XMLOPT_TRIM_TEXT = 2,        // trim blanks at both ends, drop runs left empty
  XMLOPT_KEEP_COMMENTS = 4,    // keep comments as XML_COMMENT children
};

// A parse fault: the message and where in the document text it lies (null
// for faults without a position).
class xmlexception : public std::exception {
 public:
  explicit xmlexception(std::string message, const char* position = nullptr)
      : m_message(std::move(message)), m_position(position) {}
  const char* what() const noexcept override { return m_message.c_str(); }
  const char* position() const { return m_position; }

 private:
  std::string m_message;
  const char* m_position;
};

class CXMLParser : public CXMLNode {
 public:
  // Nesting deeper than this fails the parse instead of exhausting the stack.
  static constexpr uint32_t MAX_DEPTH = 256;

  CXMLParser() : CXMLNode(XML_ELEMENT) {}

  // Reads the whole stream from its position. False after a fault, with its
  // message and line kept; the tree keeps what was built before it.
  bool Parse(CDataBin* source, uint32_t options);

  // The last fault's message (null when the last parse succeeded) and its
  // line (0 for a fault without a position).
  const char* GetErrorText() const { return m_failed ? m_message.c_str() : nullptr; }
  uint32_t GetErrorLine() const { return m_line; }

 private:
  void ParseTag(CXMLNode* node, const char*& p, uint32_t depth);
  void ParseContent(CXMLNode* node, const char*& p, uint32_t depth);
  void AddText(CXMLNode* node, std::string text);

  bool m_failed = false;
  std::string m_message;
  uint32_t m_line = 0;
  uint32_t m_options = 0;
};
