// Internal records of the win32 layer: window classes and the table of
// windows behind the HWNDs. Top-level windows are SDL windows; child windows
// are rectangles inside their parent's client area.
#pragma once

#include <windows.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace win32impl {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtraBytes = 0;
  int windowExtraBytes = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  ATOM atom = 0;
  bool system = false;  // predefined ("Static"): any instance may use it
  int windowCount = 0;
};

enum class ShowState { Normal, Minimized, Maximized };

struct Window {
  HWND handle = nullptr;
  WindowClass* windowClass = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // WS_CHILD windows only
  HWND owner = nullptr;   // top-level windows created with a parent
  LONG_PTR id = 0;        // the menu argument of a child window
  HINSTANCE instance = nullptr;
  std::string text;
  std::vector<unsigned char> extraBytes;
  LONG_PTR userData = 0;
  HFONT font = nullptr;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;

  // Window rectangle: screen coordinates for a top-level window, the parent's
  // client coordinates for a child. The client area is this minus the frame.
  RECT rect = {0, 0, 0, 0};
  RECT normalRect = {0, 0, 0, 0};  // restored rectangle while minimised or maximised
  ShowState showState = ShowState::Normal;
  bool visible = false;
  bool enabled = true;

  SDL_Window* sdlWindow = nullptr;
  Uint32 sdlId = 0;
  std::vector<HWND> children;  // bottom of the z-order first

  bool destroying = false;
  bool dead = false;

  // What WM_MOVE and WM_SIZE last told the window.
  bool geometryReported = false;
  POINT reportedClientOrigin = {0, 0};
  SIZE reportedClientSize = {0, 0};
  WPARAM reportedSizeKind = SIZE_RESTORED;
};

// Live windows only: null for handles that were never or are no longer windows.
Window* LookUp(HWND hwnd);
Window* LookUpSdl(Uint32 sdlWindowId);
HWND AddWindow(std::unique_ptr<Window> window);
// Marks a window dead; its record stays readable until no window procedure
// is running, so callers up the stack never see freed memory.
void RetireWindow(HWND hwnd);
void CollectRetiredWindows();
// Top-level windows in creation order.
std::vector<HWND> TopLevelWindows();
std::vector<HWND> AllWindows();

inline bool IsTopLevel(const Window& w) { return (w.style & WS_CHILD) == 0; }
HWND TopLevelOf(HWND hwnd);
bool IsDescendant(HWND ancestor, HWND hwnd);

// Window procedure calls, counted so retired windows are freed only when no
// call is running.
LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

WindowClass* FindClass(const char* name, HINSTANCE instance);
void EnsureSystemClasses();

// Geometry (WindowGeometry.cpp)
RECT FrameInsets(DWORD style, DWORD exStyle);
RECT ClientRectOf(const Window& w);  // in the same coordinates as w.rect
POINT ClientOriginOnScreen(HWND hwnd);
// Pushes the window's rectangle and style to its SDL window.
void ApplyToSdl(Window& w);
void ApplyStyleToSdl(Window& w);
// Sends WM_WINDOWPOSCHANGED when the client area moved, changed size or
// changed kind (minimised, maximised) since the window was last told.
void ReportGeometry(HWND hwnd, UINT extraFlags = 0, bool force = false);
// Takes a new client rectangle (screen coordinates) that the desktop gave a
// top-level window.
void AcceptClientFromDesktop(HWND hwnd, int x, int y, int width, int height);
void FillMinMaxInfo(HWND hwnd, MINMAXINFO* info);
void ApplyMinimumTrackSize(HWND hwnd);

// Activation and focus (Activation.cpp)
void ActivateTopLevel(HWND topLevel);
void DeactivateApp();
void ForgetDestroyedWindow(HWND hwnd);

// The desktop driver: the windowless ones (offscreen, dummy, evdev) have no
// window manager, so geometry set by the program is final there.
bool DriverHasWindowManager();

}  // namespace win32impl
