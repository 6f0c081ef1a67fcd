// WINMM joysticks over SDL's joystick interface. Ids 0..15 are fixed slots:
// a controller takes the lowest free slot when it first appears and keeps it
// until it is unplugged. Each SDL axis (up to six: X, Y, Z, R, U, V) reads
// 0..65535 with the centre at 32768; the first hat is a point-of-view control
// in hundredths of degrees clockwise from forward, JOY_POVCENTERED when
// centred; buttons are the first 32 of the controller. A controller that
// takes the id of another one between two joyGetPosEx calls makes the first
// of them answer JOYERR_UNPLUGGED, as if the gap had been seen.
#pragma once

#include "mmtime.h"
#include "windef.h"

#define MAXPNAMELEN 32
#define MAX_JOYSTICKOEMVXDNAME 260

#define MMSYSERR_NOERROR 0
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_INVALPARAM 11
#define JOYERR_NOERROR 0
#define JOYERR_BASE 160
#define JOYERR_PARMS (JOYERR_BASE + 5)
#define JOYERR_NOCANDO (JOYERR_BASE + 6)
#define JOYERR_UNPLUGGED (JOYERR_BASE + 7)

#define JOYSTICKID1 0
#define JOYSTICKID2 1

#define JOYCAPS_HASZ 0x0001
#define JOYCAPS_HASR 0x0002
#define JOYCAPS_HASU 0x0004
#define JOYCAPS_HASV 0x0008
#define JOYCAPS_HASPOV 0x0010
#define JOYCAPS_POV4DIR 0x0020
#define JOYCAPS_POVCTS 0x0040

#define JOY_RETURNX 0x00000001
#define JOY_RETURNY 0x00000002
#define JOY_RETURNZ 0x00000004
#define JOY_RETURNR 0x00000008
#define JOY_RETURNU 0x00000010
#define JOY_RETURNV 0x00000020
#define JOY_RETURNPOV 0x00000040
#define JOY_RETURNBUTTONS 0x00000080
#define JOY_RETURNALL                                                                          \
  (JOY_RETURNX | JOY_RETURNY | JOY_RETURNZ | JOY_RETURNR | JOY_RETURNU | JOY_RETURNV | \
   JOY_RETURNPOV | JOY_RETURNBUTTONS)

#define JOY_POVCENTERED 0xFFFF
#define JOY_POVFORWARD 0
#define JOY_POVRIGHT 9000
#define JOY_POVBACKWARD 18000
#define JOY_POVLEFT 27000

typedef struct tagJOYCAPSA {
  WORD wMid;
  WORD wPid;
  CHAR szPname[MAXPNAMELEN];
  UINT wXmin;
  UINT wXmax;
  UINT wYmin;
  UINT wYmax;
  UINT wZmin;
  UINT wZmax;
  UINT wNumButtons;
  UINT wPeriodMin;
  UINT wPeriodMax;
  UINT wRmin;
  UINT wRmax;
  UINT wUmin;
  UINT wUmax;
  UINT wVmin;
  UINT wVmax;
  UINT wCaps;
  UINT wMaxAxes;
  UINT wNumAxes;
  UINT wMaxButtons;
  CHAR szRegKey[MAXPNAMELEN];
  CHAR szOEMVxD[MAX_JOYSTICKOEMVXDNAME];
} JOYCAPSA, *PJOYCAPSA, *LPJOYCAPSA;

typedef struct joyinfoex_tag {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1;
  DWORD dwReserved2;
} JOYINFOEX, *PJOYINFOEX, *LPJOYINFOEX;

// The number of joystick ids (slots), connected or not.
UINT joyGetNumDevs();
// JOYERR_UNPLUGGED for a slot without a controller, JOYERR_PARMS for an id
// out of range, MMSYSERR_INVALPARAM for a null structure or a size other than
// sizeof (JOYCAPSA), MMSYSERR_NODRIVER when SDL's joysticks cannot start.
MMRESULT joyGetDevCapsA(UINT_PTR id, LPJOYCAPSA caps, UINT size);
// Fills the fields dwFlags asks for; dwSize must be sizeof (JOYINFOEX).
MMRESULT joyGetPosEx(UINT id, LPJOYINFOEX info);
