// The window-message pump and frame pacing. The script's Run is the game
// loop: messages are dispatched only inside the natives behind "Animate",
// "Display", "Wait", "Idle" and "ReadKey", which call these.
#include <windows.h>
#include <mmsystem.h>

#include "core/CGame.h"
#include "core/CTimer.h"
#include "core/GameProbe.h"
#include "render/CScreen.h"
#include "render/CTileLayers.h"
#include "script/ScriptHost.h"
#include "script/ScriptHostOutcome.h"
#include "sound/CSoundManager.h"

namespace {

// The system timer runs at 1 ms only for the length of one wait, also when a
// script error ends the wait early.
class CTimerPeriodScope {
 public:
  CTimerPeriodScope() { timeBeginPeriod(1); }
  ~CTimerPeriodScope() { timeEndPeriod(1); }
  CTimerPeriodScope(const CTimerPeriodScope&) = delete;
  CTimerPeriodScope& operator=(const CTimerPeriodScope&) = delete;
};

constexpr float kDisplaySlice = 0.016f;
constexpr float kMediumSlice = 0.005f;
constexpr float kShortSlice = 0.001f;

}  // namespace

void CGame::MarkTime() {
  if (m_pTimer) m_pTimer->Reset();
}

bool CGame::MessagePump(unsigned firstMessage, unsigned lastMessage) {
  // A frame: the script runs on, so what it dropped while an error may have
  // been on its way is settled (ScriptHostOutcome.h).
  ScriptHost_GameGoesOn();
  MSG message;
  while (PeekMessageA(&message, nullptr, firstMessage, lastMessage, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The quit message is consumed: later pumps do their work again. A
      // script error inside Quit travels on to the native that pumped.
      if (!ScriptHost_Eval("Quit ()", "CGame::MessagePump")) {
        MessageBoxA(nullptr, "Unable to call Quit()", "Error", MB_OK | MB_ICONERROR);
      }
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return true;
}

void CGame::Animate() {
  if (!MessagePump(0, 0)) return;
  SyncRenderLists();
  if (m_pTileLayers) m_pTileLayers->Animate();
  AnimateGUI();
  AnimateSprites();
}

void CGame::Display() {
  ReportGameStep(GameStep::Display, *this);
  SyncRenderLists();
  if (!MessagePump(0, 0)) return;
  if (m_pScreen) m_pScreen->Render();
  if (m_pSoundManager) m_pSoundManager->Update();
}

void CGame::Delay(float seconds, bool display) {
  if (!m_pTimer) return;
  CTimerPeriodScope period;
  for (;;) {
    float remaining = seconds - m_pTimer->GetElapsed();
    if (remaining > kDisplaySlice && display) {
      Display();
      Sleep(15);
    } else if (remaining > kMediumSlice) {
      Sleep(5);
    } else if (remaining > kShortSlice) {
      Sleep(1);
    } else {
      break;  // also for a remainder that is not a number
    }
  }
}
