// Basic Windows types, handles and macros as the engine uses them, with the
// documented sizes of the Windows ABI (LONG and DWORD are 32 bits; the
// pointer-sized types follow the pointer, so 64-bit builds keep full pointers).
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// These are fixed-width types rather than long, because long is 64 bits on 64-bit Linux and would
// change the layout of every structure that uses them.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef float FLOAT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef WORD* LPWORD;
typedef BOOL* LPBOOL;

// These follow uintptr_t, so a pointer cast into WPARAM or LPARAM and back loses no bits.
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;

// WPARAM is unsigned, while LPARAM and LRESULT are signed. The sign matters to the GET_ macros
// below.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef DWORD* LPCOLORREF;
typedef short* LPSHORT;
typedef int* LPINT;
typedef LONG LSTATUS;
typedef DWORD ACCESS_MASK;

#ifndef TRUE
// This is guarded so a definition from another header is kept. BOOL is int, so any nonzero value
// is true, and comparing with TRUE misses values such as 2.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY

// Handles are distinct opaque pointer types, as with STRICT on Windows.
#define PZE_DECLARE_HANDLE(name) \
  struct name##__ { int unused; }; \
  typedef struct name##__* name
// HANDLE is plain void*, so any typed handle converts to it (and to HGDIOBJ) without a cast.
typedef void* HANDLE;
// Each handle becomes a pointer to its own one-member struct, so passing an HDC where an HWND is
// expected does not compile.
PZE_DECLARE_HANDLE(HWND);
PZE_DECLARE_HANDLE(HINSTANCE);
PZE_DECLARE_HANDLE(HDC);
PZE_DECLARE_HANDLE(HBRUSH);
PZE_DECLARE_HANDLE(HCURSOR);
PZE_DECLARE_HANDLE(HICON);
PZE_DECLARE_HANDLE(HMENU);
PZE_DECLARE_HANDLE(HFONT);
PZE_DECLARE_HANDLE(HBITMAP);
PZE_DECLARE_HANDLE(HPEN);
PZE_DECLARE_HANDLE(HMONITOR);
PZE_DECLARE_HANDLE(HKEY);
typedef HANDLE HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HINSTANCE HMODULE;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *PSIZE, *LPSIZE;

// QuadPart overlays the two halves. On a little-endian target, LowPart is its low 32 bits.
typedef union _LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_NOTIMPL ((HRESULT)0x80004001L)
// The test is the sign of the value. S_FALSE (1) counts as success, and the high bit of E_FAIL
// (0x80004005) makes it negative, so it counts as a failure.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Each byte is masked first. MAKEWORD(0x34, 0x12) gives 0x1234, and MAKEWORD(0x1FF, 0) gives 0xFF.
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)((DWORD_PTR)(lo) & 0xff)) | ((WORD)((BYTE)((DWORD_PTR)(hi) & 0xff))) << 8))
// MAKELONG(0x5678, 0x1234) gives 0x12345678. A high word of 0x8000 or more gives a negative LONG.
#define MAKELONG(lo, hi) ((LONG)(((WORD)((DWORD_PTR)(lo) & 0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(hi) & 0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
// Only bits 16 to 31 are taken, even from a 64-bit argument.
#define HIWORD(l) ((WORD)(((DWORD_PTR)(l) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) ((BYTE)(((DWORD_PTR)(w) >> 8) & 0xff))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// Going through short keeps the sign: a low word of 0xFFFF gives -1, where LOWORD would give
// 65535.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
// A signed delta: a high word of 0xFF88 gives -120.
#define GET_WHEEL_DELTA_WPARAM(wParam) ((short)HIWORD(wParam))
// The resource id is stored as the pointer's value, truncated to 16 bits.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAX_PATH 260

// Red goes in the low byte and blue in bits 16 to 23: RGB(0x12, 0x34, 0x56) gives 0x00563412.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) (LOBYTE(c))
// 0x563412 becomes the WORD 0x3412, and shifting right by 8 gives green, 0x34.
#define GetGValue(c) (LOBYTE(((WORD)(c)) >> 8))
#define GetBValue(c) (LOBYTE((c) >> 16))
