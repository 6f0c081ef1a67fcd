// The tile-layer sets the game makes for scripts, and the current one, which
// the screen draws and the game animates.
#include "core/CGame.h"
#include "render/CScreen.h"
#include "render/CTileLayers.h"

CTileLayers* CGame::CreateTileLayers() { return new CTileLayers(this); }

void CGame::SetLayers(CTileLayers* layers) {
  m_pTileLayers = layers;
  if (m_pScreen) m_pScreen->SetTileLayers(layers);
}
