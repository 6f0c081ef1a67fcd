// A tile map: an ordered set of tile layers (index 0 first) and the set's
// extra text. The game holds the current set, animates it once per frame and
// gives it to the screen, which draws its layers band by band.
#pragma once

#include <string>
#include <vector>

#include "render/CTileBase.h"

class CDataBin;
class CGame;
class CScreen;
class CTileLayer;

class CTileLayers : public CTileBase {
 public:
  explicit CTileLayers(CGame* game);
  ~CTileLayers() override;

  CGame* GetGame() const { return m_pGame; }
  int GetCount() const { return static_cast<int>(m_Layers.size()); }
  // Null when the index is outside 0 .. count - 1.
  CTileLayer* GetLayer(int index) const;
  // The first layer of exactly that name; a layer without a name is never
  // found.
  CTileLayer* FindLayer(const char* name) const;
  bool Contains(const CTileLayer* layer) const;
  const std::vector<CTileLayer*>& GetLayers() const { return m_Layers; }

  // The new layer, appended; null (no layer made) when the size is negative
  // or beyond CTileLayer::kMaxCells.
  CTileLayer* AddLayer(const char* name, int columns, int rows);
  CTileLayer* AddEmptyLayer(const char* name) { return AddLayer(name, 0, 0); }
  // The new layer right after (before) the anchor; null, and no layer made,
  // when the anchor is not in the set or the size is refused.
  CTileLayer* InsertLayerAfter(const char* name, int columns, int rows, const CTileLayer* anchor);
  CTileLayer* InsertLayerBefore(const char* name, int columns, int rows, const CTileLayer* anchor);
  // Removes and deletes the layer when it is in the set; the layers left.
  int DeleteLayer(CTileLayer* layer);
  // Deletes every layer and clears the extra text.
  void DestroyLayers();

  void Animate();
  // Draws the layers whose priority equals the band, in list order.
  void RenderPriority(CScreen* screen, int band);

  // The tile-map file: an "LYRS" chunk. Reading replaces the layers and the
  // extra text; on failure the set holds what was read before it. The stream
  // is left right after the chunk, where a "PROP" trailer may follow.
  void Write(CDataBin& out) const;
  bool Read(CDataBin* in);

  // The optional "PROP" trailer after the chunk: "PROP", a u32 length and
  // the JSON text of the set's script properties. Reading gives exactly the
  // bytes of a complete trailer; a short one, or another tag, is no trailer
  // (false, and the stream is left where it was).
  static void WriteProperties(CDataBin& out, const std::string& json);
  static bool ReadProperties(CDataBin* in, std::string& json);

 private:
  CTileLayer* InsertLayerAt(size_t position, const char* name, int columns, int rows);

  CGame* m_pGame;
  std::vector<CTileLayer*> m_Layers;  // owned
};
