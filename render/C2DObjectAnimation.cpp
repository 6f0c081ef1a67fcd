// The cel animation of cel objects: modes, ticks and the end of a
// played-once animation.
#include "data/Random.h"
#include "render/C2DObject.h"
#include "render/CView.h"
#include "script/ScriptHostCalls.h"

bool C2DObject::SetAnimationMode(int mode) {
  // Mode 3 (both directions, no repeat bit) is refused, while 15 is taken as random even though it
  // has every bit set.
  const bool accepted = mode == ANIM_RANDOM || ((mode & (ANIM_FORWARD | ANIM_BACKWARD)) != 0 &&
                                                (mode & (ANIM_REPEAT | ANIM_ONCE)) != 0);
  if (!accepted) return false;
  m_AnimationMode = mode;
  m_Finished = m_FinishPending = false;
  m_Cycling = true;
  return true;
}

void C2DObject::ResetAnimation() {
  SetCel((m_AnimationMode & ANIM_FORWARD) ? 0 : GetCelCount() - 1);
  m_Finished = m_FinishPending = false;
  m_Cycling = true;
}

void C2DObject::Animate() {
  if (!m_pView || !m_Cycling) return;
  // With delay d, a cel advances once every d + 1 ticks, because SetCel reloads the counter from
  // m_Delay.
  if (m_DelayCounter > 0) {
    --m_DelayCounter;
    return;
  }
  // The end is reported one tick after the last cel is reached, so that cel stays shown for its
  // delay.
  if (m_FinishPending) {
    m_Finished = true;
    m_FinishPending = false;
    m_Cycling = false;
    // Cleared before the call: the callback may set a new one, or destroy us.
    const uint32_t callback = m_FinishCallback;
    m_FinishCallback = 0;
    if (callback) ScriptHost_InvokeCallback(callback);
    return;
  }
  const int count = GetCelCount();
  if (count == 0) {
    m_Cycling = false;
    m_Finished = true;
    return;
  }
  if (m_AnimationMode == ANIM_RANDOM) {
    SetCel(PzeRand() % count);
    m_Finished = m_FinishPending = false;
  } else if (m_AnimationMode & ANIM_BACKWARD) {
    SetCel(m_Cel - 1);
    if (m_AnimationMode & ANIM_ONCE) m_FinishPending = m_Cel == 0;
  } else {
    SetCel(m_Cel + 1);
    if (m_AnimationMode & ANIM_ONCE) m_FinishPending = m_Cel == count - 1;
  }
}
