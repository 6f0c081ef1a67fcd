// CSoundManager: the sound output the game creates at start-up and owns.
// Two back ends implement it: CSoundManagerFMOD, tried first, and
// CSoundManagerWin32, used when the first cannot start.
#pragma once

#include "sound/CSound.h"

class CDataBin;

class CSoundManager {
 public:
  virtual ~CSoundManager() = default;

  // Reads the whole source (positioned at its start; the caller keeps and
  // deletes it) and makes a sound of the kind its bytes show. Null on
  // failure, with the reason kept for GetLastError.
  virtual CSound* Load(CDataBin* source) = 0;
  // Deletes a sound this manager made; null is ignored.
  virtual void Free(CSound* sound);
  virtual void Play(CSound* sound) = 0;
  // Sets the sound's volume when volume is 0 or more, then plays it.
  virtual void PlayAtVolume(CSound* sound, int volume) = 0;
  virtual void Stop(CSound* sound) = 0;
  virtual bool IsPlaying(CSound* sound) = 0;
  // Volume of everything, 0..255.
  virtual void SetMasterVolume(int volume) = 0;
  virtual int GetMasterVolume() = 0;
  // False when the back end could not start.
  virtual bool IsActive() = 0;
  // The reason of the last failure; "Operation successful" when there is none.
  virtual const char* GetLastError() = 0;
  // What exactly was wrong with the data of the last failed Load, when the
  // back end can tell ("" otherwise): a line for the game's maker.
  virtual const char* GetLastErrorDetail() { return ""; }
  // Periodic work, once per displayed frame.
  virtual void Update() {}

 protected:
  static constexpr const char* kNoError = "Operation successful";
};
