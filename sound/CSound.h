// CSound: one loaded sound, made by a sound manager (CSoundManager::Load)
// and destroyed only through that manager's CSoundManager::Free. Volumes are
// 0 (silent) to 255 (full), lengths milliseconds.
#pragma once

class CSound {
 public:
  virtual ~CSound() = default;

  // Length in milliseconds; 0 when unknown.
  virtual int GetLength() = 0;
  // Whether later plays repeat.
  virtual void SetLoop(bool on) = 0;
  virtual bool IsLooping() = 0;
  virtual void SetVolume(int volume) {}
  virtual int GetVolume() { return 0; }
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() { return false; }
};
