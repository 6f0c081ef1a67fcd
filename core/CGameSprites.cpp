// The sprites the game makes for scripts: their list, their per-frame step
// and the cursor; and the end of a tile-layer set.
#include "core/CGame.h"
#include "render/CScreen.h"
#include "render/CSprite.h"
#include "render/CTileLayers.h"

CSprite* CGame::CreateSprite() {
  auto* sprite = new CSprite;
  // Made by a callback while the sprites are stepped, it waits for the next
  // step (AnimateSprites).
  sprite->MarkStepped(static_cast<uint32_t>(m_FrameCounter));
  m_Sprites.Append(sprite);
  return sprite;
}

// Also while the sprites are being stepped: the walk passes over the gap.
void CGame::DestroySprite(CSprite* sprite) {
  if (!sprite) return;
  m_Sprites.Remove(sprite);
  // Leaving the queue also clears the screen's cursor when it is this sprite.
  if (m_pScreen) m_pScreen->RemoveObject(sprite);
  delete sprite;  // the sprites placed relative to it go back on the screen
}

void CGame::DestroyLayers(CTileLayers* layers) {
  if (layers == m_pTileLayers) SetLayers(nullptr);
  // Deleting the set puts the sprites that stand on its layers back on the
  // screen (~CTileLayer).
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
  // A step's callback may destroy sprites, which the walk then passes over,
  // and make new ones, which it reaches but which count as stepped with this
  // tick: a callback that makes a walker each time it runs cannot keep the
  // step from ending.
  m_Sprites.ForEach([&](CSprite* sprite) { sprite->Step(tick, *this); });
}
