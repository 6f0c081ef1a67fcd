// The base of tile layers and tile-layer sets: the extra text the scripts
// keep with either (a JSON object text), stored in the tile-map file as an
// "XTRA" chunk.
#pragma once

#include <string>

class CDataBin;

class CTileBase {
 public:
  CTileBase() = default;
  virtual ~CTileBase() = default;
  CTileBase(const CTileBase&) = delete;
  CTileBase& operator=(const CTileBase&) = delete;

  // Replaces the extra text with a copy; null clears it.
  void SetExtra(const char* text);
  // The extra text, or null when there is none.
  const char* GetExtra() const { return m_HasExtra ? m_Extra.c_str() : nullptr; }

  // "XTRA", the text's length (u32), the text without a NUL.
  void WriteExtra(CDataBin& out) const;
  // Drops the extra text; when flagged, reads an "XTRA" chunk and keeps its
  // text. False when the chunk head or the text is incomplete, the tag is
  // not "XTRA", or the length is more than the stream holds.
  bool ReadExtra(bool flagged, CDataBin* in);

 private:
  std::string m_Extra;
  bool m_HasExtra = false;
};
