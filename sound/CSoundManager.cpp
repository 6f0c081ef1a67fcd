/*
 * Deletes a sound through the base manager.
 */
#include "sound/CSoundManager.h"

// Deleting null does nothing, so a null sound is ignored.
void CSoundManager::Free(CSound* sound) { delete sound; }
