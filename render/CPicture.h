// A backdrop picture read from a PICT file: its pixels, the four run-length
// masks (walkability, hotspot areas, control values, depth bands) and the
// names of its hotspots.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "render/CRunMask.h"

class CBitmap;
class CDataBin;

class CPicture {
 public:
  // Longest hotspot name kept; longer ones are cut.
  static constexpr uint32_t kMaxHotspotNameLength = 1024;

  CPicture() = default;
  ~CPicture();
  CPicture(const CPicture&) = delete;
  CPicture& operator=(const CPicture&) = delete;

  // Reads a PICT file. A file that is not a picture, has an impossible size
  // or depth, or holds a malformed hotspot list is refused: the picture is
  // left empty, GetLoadError says why and the answer is false. A file that
  // simply ends (inside the pixel rows, without "ENDF", or inside a chunk)
  // keeps what was read before the end: missing pixel rows stay black. A
  // hotspot name is cut at kMaxHotspotNameLength bytes. GetLoadNote tells
  // what of a loaded file was lost that way (empty when nothing was).
  bool Load(CDataBin* stream);
  const char* GetLoadError() const { return m_LoadError.c_str(); }
  const std::string& GetLoadNote() const { return m_LoadNote; }

  // The pixel bitmap's size, 0 without pixels.
  int GetWidth() const;
  int GetHeight() const;
  CBitmap* GetBitmap() const { return m_pBitmap; }
  // The header word at offset 12: non-zero asks for linear filtering.
  uint32_t GetHeaderValue() const { return m_HeaderValue; }
  bool GetFiltering() const { return m_HeaderValue != 0; }

  CRunMask* GetControlMask() const { return m_pControlMask; }
  CRunMask* GetDepthMask() const { return m_pDepthMask; }
  CRunMask* GetWalkMask() const { return m_pWalkMask; }
  CRunMask* GetHotspotMask() const { return m_pHotspotMask; }
  // The mask's value at a picture pixel; 0 without the mask or outside the picture.
  uint8_t GetMaskValue(const CRunMask* mask, int x, int y) const;

  // The hotspot's name, null when the id has none.
  const char* GetHotspotName(int id) const;
  const std::map<int32_t, std::string>& GetHotspotNames() const { return m_HotspotNames; }

  void Clear();

 private:
  enum class ChunkResult { Continue, End };
  void LoadOrThrow(CDataBin* stream);
  void ReadHeaderAndPixels(CDataBin* stream);
  ChunkResult ReadMaskChunk(CDataBin* stream, CRunMask*& slot);
  ChunkResult ReadHotspots(CDataBin* stream);

  int32_t m_Width = 0;
  int32_t m_Height = 0;
  uint32_t m_HeaderValue = 0;
  CBitmap* m_pBitmap = nullptr;
  CRunMask* m_pControlMask = nullptr;
  CRunMask* m_pDepthMask = nullptr;
  CRunMask* m_pWalkMask = nullptr;
  CRunMask* m_pHotspotMask = nullptr;
  std::map<int32_t, std::string> m_HotspotNames;
  std::string m_LoadError;
  std::string m_LoadNote;
};
