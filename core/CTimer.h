// The frame timer: seconds since the last reset on the high-resolution
// performance counter. "Mark" resets it and "Wait" measures from it.
#pragma once

#include <cstdint>

class CTimer {
 public:
  CTimer();

  void Reset();
  // Seconds since the last reset, in single precision.
  void GetElapsed(float& seconds) const;
  float GetElapsed() const;

 private:
  int64_t m_Frequency;
  int64_t m_Start;
  float m_SecondsPerCount;
};
