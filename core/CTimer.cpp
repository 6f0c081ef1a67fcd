/*
 * Measures elapsed time on the performance counter. The constructor turns its frequency into
 * seconds per count and starts the interval, and Reset restarts it.
 */
#include "core/CTimer.h"

#include <windows.h>

CTimer::CTimer() : m_Frequency(0), m_Start(0), m_SecondsPerCount(0.0f) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  m_Frequency = frequency.QuadPart;
  // A zero frequency makes every reading 0 instead of dividing by zero.
  m_SecondsPerCount = m_Frequency > 0 ? float(1.0 / double(m_Frequency)) : 0.0f;
  Reset();
}

void CTimer::Reset() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  m_Start = now.QuadPart;
}

void CTimer::GetElapsed(float& seconds) const {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  seconds = float(now.QuadPart - m_Start) * m_SecondsPerCount;
}

float CTimer::GetElapsed() const {
  float seconds;
  GetElapsed(seconds);
  return seconds;
}
