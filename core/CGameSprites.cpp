// The sprites the game makes for scripts: their list, their per-frame step,
// the cursor, and what happens to the sprites that stand on a parent or a
// tile layer when that goes.
#include "core/CGame.h"
#include "render/CScreen.h"
#include "render/CSprite.h"
#include "render/CTileLayers.h"

CSprite* CGame::CreateSprite() {
  auto* sprite = new CSprite;
  m_Sprites.push_back(sprite);
  return sprite;
}

void CGame::DestroySprite(CSprite* sprite) {
  // Also while the sprites are being stepped: the step starts again from the
  // front (AnimateSprites).
  m_SpriteListChanged = true;
  if (!sprite) return;
  RemoveFromList(m_Sprites, sprite);
  // Leaving the queue also clears the screen's cursor when it is this sprite.
  if (m_pScreen) m_pScreen->RemoveObject(sprite);
  for (CSprite* child : m_Sprites)
    if (child->GetParentSprite() == sprite) child->SetPlacement(PLACEMENT_SCREEN);
  delete sprite;
}

void CGame::UnplaceSpritesFrom(const CTileLayer* layer) {
  for (CSprite* sprite : m_Sprites)
    if (layer && sprite->GetParentLayer() == layer) sprite->SetPlacement(PLACEMENT_SCREEN);
}

void CGame::DestroyLayers(CTileLayers* layers) {
  if (layers == m_pTileLayers) SetLayers(nullptr);
  // Deleting the set puts the sprites that stand on its layers back on the
  // screen (CTileLayers::DestroyLayers).
  delete layers;
}

void CGame::SetCursor(CSprite* sprite) {
  if (!m_pScreen) return;
  if (CSpriteBase* previous = m_pScreen->GetCursor()) m_pScreen->RemoveObject(previous);
  if (sprite) {
    // The cursor shows one cel, wherever the pointer puts it.
    sprite->SetPosition(0, 0);
    sprite->SetCycling(false);
    sprite->visible = true;
    sprite->changed = true;
    m_pScreen->AddObject(sprite);
  }
  m_pScreen->SetCursor(sprite);
}

void CGame::AnimateSprites() {
  // Tick 0 is the last tick of a sprite never stepped: the counter skips it.
  m_FrameCounter = static_cast<int>(static_cast<uint32_t>(m_FrameCounter) + 1);
  if (m_FrameCounter == 0) m_FrameCounter = 1;
  const uint32_t tick = static_cast<uint32_t>(m_FrameCounter);
  // A step may run a script that destroys sprites; the walk then starts
  // again from the front, and the sprites already stepped with this tick
  // skip their step.
  bool restart;
  do {
    restart = false;
    m_SpriteListChanged = false;
    for (size_t i = 0; i < m_Sprites.size(); ++i) {
      m_Sprites[i]->Step(tick, *this);
      if (m_SpriteListChanged) {
        restart = true;
        break;
      }
    }
  } while (restart);
}
