/*
 * Reads the rest of a stream into a NUL-terminated buffer and parses it by recursive descent.
 * ParseTag reads a name and its attributes, and ParseContent collects text, CDATA, comments and
 * child elements until the matching close tag. Errors throw xmlexception, usually with a position,
 * and Parse turns that position into a line number. The options stored by Parse decide how AddText
 * treats blank text and whether comments are kept.
 */
#include "data/CXMLParser.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "data/CDataBin.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipBlanks(const char*& p) {
  while (IsBlank(*p)) ++p;
}

bool StartsWith(const char* p, const char* prefix) { return std::strncmp(p, prefix, std::strlen(prefix)) == 0; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void XMLSkipProlog(const char*& p) {
  for (;;) {
    SkipBlanks(p);
    // Any number of leading declarations starting with "<?xml" are skipped. Anything else must
    // then be the root tag.
    if (!StartsWith(p, "<?xml")) return;
    const char* end = std::strstr(p, "?>");
    if (end == nullptr) throw xmlexception("Unexpected end of data in prolog.", p);
    p = end + 2;
  }
}

std::string XMLReadIdentifier(const char*& p) {
  const char* start = p;
  // Names must start with an ASCII letter, '_' or ':'. Digits, '.' and '-' may follow; non-ASCII
  // characters end or reject a name.
  if (!(IsAsciiLetter(*p) || *p == '_' || *p == ':')) {
    throw xmlexception("Identifier expected but not found or invalid.", p);
  }
  ++p;
  while (IsAsciiLetter(*p) || (*p >= '0' && *p <= '9') || *p == '.' || *p == '-' || *p == '_' || *p == ':') ++p;
  return std::string(start, p);
}

// The five predefined entities; any other ampersand stays as it is.
std::string XMLUnescape(const std::string& text) {
  static const struct {
    const char* entity;
    char character;
  } entities[] = {{"&apos;", '\''}, {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      bool decoded = false;
      for (const auto& e : entities) {
        const size_t n = std::strlen(e.entity);
        if (text.compare(i, n, e.entity) == 0) {
          out += e.character;
          // Together with the loop's increment, this skips the whole entity. Example: "a&lt;b"
          // matches at i = 1 with n = 4, so i becomes 4 and then 5, and the output is "a<b". One
          // pass only: "&amp;lt;" yields "&lt;".
          i += n - 1;
          decoded = true;
          break;
        }
      }
      if (decoded) continue;
    }
    out += text[i];
  }
  return out;
}

std::string DecodeIfNeeded(std::string text) {
  return text.find('&') == std::string::npos ? text : XMLUnescape(text);
}

std::string ParseQuotedString(const char*& p) {
  const char quote = *p;
  if (quote != '"' && quote != '\'') throw xmlexception("Quoted string expected", p);
  const char* start = p + 1;
  // The string ends at the next matching quote character, so the other kind of quote may appear
  // inside it unescaped.
  const char* end = std::strchr(start, quote);
  if (end == nullptr) throw xmlexception("Unexpected end of data in string.", p);
  p = end + 1;
  return DecodeIfNeeded(std::string(start, end));
}

}  // namespace

bool CXMLParser::Parse(CDataBin* source, uint32_t options) {
  Clear();
  name.clear();
  content.clear();
  m_failed = false;
  m_message.clear();
  m_line = 0;
  m_options = options;

  std::unique_ptr<char[]> buffer;
  try {
    if (source == nullptr || !source->CanRead()) throw xmlexception("Cannot read from XML source.");
    const uint32_t size = source->GetSize(), position = source->Tell();
    // Only the bytes from the current position to the end are parsed; a position past the size
    // gives an empty buffer.
    const uint32_t available = size > position ? size - position : 0;
    // With nothrow, a failed allocation becomes an xmlexception rather than std::bad_alloc. The
    // extra byte holds the NUL.
    buffer.reset(new (std::nothrow) char[static_cast<size_t>(available) + 1]);
    if (!buffer) throw xmlexception("Could not allocate memory.");
    // The NUL after the bytes actually read marks the end of data.
    const uint32_t got = source->Read(buffer.get(), available);
    buffer[got] = '\0';

    const char* p = buffer.get();
    XMLSkipProlog(p);
    // Only the first element is parsed; whatever follows its close tag is ignored.
    ParseTag(this, p, 1);
    return true;
  } catch (const xmlexception& e) {
    m_failed = true;
    m_message = e.what();
    // Example: an error on the third line has two newlines before it, so the line is 3. Errors
    // without a position leave the line at 0. Nodes built before the error stay in the tree until
    // the next Parse clears them.
    if (e.position() != nullptr) m_line = 1 + static_cast<uint32_t>(std::count(static_cast<const char*>(buffer.get()), e.position(), '\n'));
  } catch (const std::bad_alloc&) {
    m_failed = true;
    m_message = "Could not allocate memory.";
  }
  return false;
}

void CXMLParser::ParseTag(CXMLNode* node, const char*& p, uint32_t depth) {
  if (*p != '<') throw xmlexception("Tag expected", p);
  const char* afterOpen = ++p;
  node->name = XMLReadIdentifier(p);
  for (;;) {
    SkipBlanks(p);
    // The NUL written by Parse marks the end of data.
    if (*p == '\0') throw xmlexception("Unexpected end of data in tag.", afterOpen);
    if (p[0] == '/' && p[1] == '>') {
      p += 2;
      return;
    }
    if (*p == '>') {
      ++p;
      ParseContent(node, p, depth);
      break;
    }
    const std::string attribute = XMLReadIdentifier(p);
    if (*p != '=') throw xmlexception("Equals sign expected", p);
    ++p;
    // A repeated attribute keeps its last value.
    node->attributes[attribute] = ParseQuotedString(p);
  }
  // An element holding only text keeps it as its content.
  if (node->children.size() == 1 && node->children[0]->type == XML_TEXT && node->children[0]->name.empty()) {
    node->content = std::move(node->children[0]->content);
    delete node->children[0];
    node->children.clear();
  }
}

void CXMLParser::AddText(CXMLNode* node, std::string text) {
  auto blank = [](char c) { return IsBlank(c); };
  // Blank-only runs are tested after entity decoding, so "&#32;" is never blank.
  if ((m_options & XMLOPT_DROP_BLANK_TEXT) && std::all_of(text.begin(), text.end(), blank)) return;
  if (m_options & XMLOPT_TRIM_TEXT) {
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    // Example: trimming "  x \n" gives "x"; an all-blank run trims to nothing and is dropped.
    text = first < last ? std::string(first, last) : std::string();
    if (text.empty()) return;
  }
  auto* run = new CXMLNode(XML_TEXT);
  run->content = std::move(text);
  node->children.push_back(run);
}

void CXMLParser::ParseContent(CXMLNode* node, const char*& p, uint32_t depth) {
  for (;;) {
    const char* open = std::strchr(p, '<');
    if (open == nullptr) throw xmlexception("Unexpected end of data in element.");
    if (open > p) AddText(node, DecodeIfNeeded(std::string(p, open)));
    p = open;

    if (p[1] == '/') {
      const std::string close = "</" + node->name + ">";
      // The close tag must be exactly "</name>", so "</a >" is rejected.
      if (std::strncmp(p, close.c_str(), close.size()) != 0) {
        throw xmlexception("Mismatched close tag: " + close + " expected", p);
      }
      p += close.size();
      return;
    }
    if (StartsWith(p, "<![CDATA[")) {
      const char* end = std::strstr(p + 9, "]]>");
      if (end == nullptr) throw xmlexception("Unexpected end of data in CDATA.", p);
      auto* cdata = new CXMLNode(XML_CDATA);
      cdata->content.assign(p + 9, end);
      node->children.push_back(cdata);
      p = end + 3;
      continue;
    }
    if (StartsWith(p, "<!--")) {
      const char* end = std::strstr(p + 4, "-->");
      if (end == nullptr) throw xmlexception("Unexpected end of data in comment.", p);
      if (m_options & XMLOPT_KEEP_COMMENTS) {
        auto* comment = new CXMLNode(XML_COMMENT);
        comment->content.assign(p + 4, end);
        node->children.push_back(comment);
      }
      p = end + 3;
      continue;
    }
    // The root has depth 1, so elements can nest at most MAX_DEPTH levels deep.
    if (depth >= MAX_DEPTH) throw xmlexception("Elements nested too deeply.", p);
    auto* child = new CXMLNode(XML_TEXT);
    // The child is attached before it is parsed, so if it throws it is still owned by its parent
    // and freed with it.
    node->children.push_back(child);
    ParseTag(child, p, depth + 1);
  }
}
