// Tile-layer sets: the ordered list of layers and what is done to all of them.
#include "render/CTileLayers.h"

#include <algorithm>
#include <cstring>

#include "render/CTileLayer.h"

// The game is kept for Read, which hands it to each layer it reads.
CTileLayers::CTileLayers(CGame* game) : m_pGame(game) {}

CTileLayers::~CTileLayers() { DestroyLayers(); }

CTileLayer* CTileLayers::GetLayer(int index) const {
  return index >= 0 && index < GetCount() ? m_Layers[static_cast<size_t>(index)] : nullptr;
}

// A linear search in list order, so when two layers share a name the lower index wins.
CTileLayer* CTileLayers::FindLayer(const char* name) const {
  if (!name) return nullptr;
  for (CTileLayer* layer : m_Layers)
    if (layer->GetName() && std::strcmp(layer->GetName(), name) == 0) return layer;
  return nullptr;
}

bool CTileLayers::Contains(const CTileLayer* layer) const {
  return layer && std::find(m_Layers.begin(), m_Layers.end(), layer) != m_Layers.end();
}

// The size is checked before anything is allocated, so a refused size makes no layer and leaves
// the list as it was.
CTileLayer* CTileLayers::InsertLayerAt(size_t position, const char* name, int columns, int rows) {
  if (!CTileLayer::IsValidSize(columns, rows)) return nullptr;
  auto* layer = new CTileLayer(name, columns, rows);
  m_Layers.insert(m_Layers.begin() + static_cast<ptrdiff_t>(position), layer);
  return layer;
}

CTileLayer* CTileLayers::AddLayer(const char* name, int columns, int rows) {
  return InsertLayerAt(m_Layers.size(), name, columns, rows);
}

// An anchor at index 2 places the new layer at index 3. InsertLayerBefore uses index 2 itself,
// which pushes the anchor down one.
CTileLayer* CTileLayers::InsertLayerAfter(const char* name, int columns, int rows, const CTileLayer* anchor) {
  const auto it = std::find(m_Layers.begin(), m_Layers.end(), anchor);
  if (!anchor || it == m_Layers.end()) return nullptr;
  return InsertLayerAt(static_cast<size_t>(it - m_Layers.begin()) + 1, name, columns, rows);
}

CTileLayer* CTileLayers::InsertLayerBefore(const char* name, int columns, int rows, const CTileLayer* anchor) {
  const auto it = std::find(m_Layers.begin(), m_Layers.end(), anchor);
  if (!anchor || it == m_Layers.end()) return nullptr;
  return InsertLayerAt(static_cast<size_t>(it - m_Layers.begin()), name, columns, rows);
}

// The layer leaves the list before it is deleted, so the list never holds a freed pointer. A layer
// not in the set is left alone, and the count is still returned.
int CTileLayers::DeleteLayer(CTileLayer* layer) {
  const auto it = std::find(m_Layers.begin(), m_Layers.end(), layer);
  if (layer && it != m_Layers.end()) {
    m_Layers.erase(it);
    delete layer;  // its sprites go back on the screen
  }
  return GetCount();
}

// Deletes every layer, then empties the list and the set's extra text; the destructor runs the
// same steps.
void CTileLayers::DestroyLayers() {
  for (CTileLayer* layer : m_Layers) delete layer;
  m_Layers.clear();
  SetExtra(nullptr);
}

void CTileLayers::Animate() {
  for (CTileLayer* layer : m_Layers) layer->Animate();
}

void CTileLayers::RenderPriority(CScreen* screen, int band) {
  for (CTileLayer* layer : m_Layers)
    if (layer->GetPriority() == band) layer->Render(screen);
}
