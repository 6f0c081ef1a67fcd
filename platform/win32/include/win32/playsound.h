// WINMM sndPlaySoundA: one voice that plays a WAVE image once or in a loop.
// Implemented over one SDL audio device (platform/win32/PlaySound.cpp).
#pragma once

#include "windef.h"

#define SND_SYNC 0x0000       // return when the sound has ended
#define SND_ASYNC 0x0001      // return at once, the sound plays on
#define SND_NODEFAULT 0x0002  // no default sound when this one cannot play
#define SND_MEMORY 0x0004     // the argument points at a WAVE image in memory
#define SND_LOOP 0x0008       // repeat until the next call (with SND_ASYNC)
#define SND_NOSTOP 0x0010     // fail instead of stopping a sound that plays

// Plays the WAVE image (SND_MEMORY: its size is taken from its RIFF header),
// stopping the sound that plays; with a null sound, stops the sound that
// plays. SND_NOSTOP makes both answer FALSE, doing nothing, while a sound
// plays. FALSE also when the image cannot be decoded or no audio device can
// be opened. Sounds named by file or by alias are not supported: FALSE.
// The audio device is opened at the first sound and stays open.
BOOL sndPlaySoundA(LPCSTR pszSound, UINT fuSound);

// Not part of the Windows API: stops the sound and closes the audio device
// (the next sound opens it again). For the sound back end that is done with
// the voice.
void PzePlaySound_CloseDevice();
