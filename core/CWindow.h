// The base of every window the program creates: binds an object to a Win32
// window, registers the shared class "CWINDOW" and turns each window message
// into one virtual handler call. Whether a handler's result counts as handled
// follows a fixed rule per message; an unhandled message also runs the
// default window procedure. The object lives exactly as long as its window:
// it deletes itself when the window is finally destroyed (WM_NCDESTROY).
#pragma once

#include <windows.h>

// The two 16-bit halves of a message's point parameter, sign-extended.
void SplitPointParam(LPARAM lParam, int& x, int& y);

class CWindow {
 public:
  // Posted to a window to end its RunModal loop; wParam is the result.
  static constexpr UINT WM_ENDMODAL = WM_USER + 2;

  CWindow();
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;

  // General operations.
  virtual int RunModal();
  virtual void EndModal(int result);
  virtual BOOL Show(int showCommand);
  virtual bool IsHandle(HWND hwnd) const { return hwnd == m_hWnd; }
  virtual bool IsDialog() const { return false; }
  virtual ~CWindow();

  // Message handlers, one per message, in alphabetical order of the messages.
  virtual LRESULT OnActivate(int state, int minimized, LPARAM otherWindow) { return 1; }
  virtual LRESULT OnActivateApp(WPARAM active, LPARAM threadId) { return 1; }
  virtual LRESULT OnChar(WPARAM character, LPARAM flags) { return 1; }
  virtual LRESULT OnClose();
  virtual LRESULT OnCommand(int notification, int id, LPARAM control) { return 0; }
  virtual LRESULT OnContextMenu(WPARAM window, int x, int y) { return 0; }
  virtual LRESULT OnCreate(LPARAM createStruct) { return 0; }
  virtual LRESULT OnCtlColorStatic(WPARAM dc, LPARAM control) { return 0; }
  virtual LRESULT OnDestroy() { return 0; }
  virtual LRESULT OnDisplayChange(WPARAM bitsPerPixel, int width, int height) { return 0; }
  virtual LRESULT OnDrawItem(WPARAM id, LPARAM item) { return 0; }
  virtual LRESULT OnDropFiles(WPARAM drop) { return 0; }
  virtual LRESULT OnEraseBkgnd(WPARAM dc) { return 0; }
  virtual LRESULT OnGetDlgCode(LPARAM message);
  virtual LRESULT OnGetMinMaxInfo(LPARAM info);
  virtual LRESULT OnHScroll(int code, int position, LPARAM control) { return 1; }
  virtual LRESULT OnKeyDown(WPARAM key, LPARAM flags) { return 1; }
  virtual LRESULT OnKeyUp(WPARAM key, LPARAM flags) { return 1; }
  virtual LRESULT OnKillFocus(WPARAM window) { return 1; }
  virtual LRESULT OnLButtonDblClk(WPARAM keys, int x, int y) { return 1; }
  virtual LRESULT OnLButtonDown(WPARAM keys, int x, int y) { return 1; }
  virtual LRESULT OnLButtonUp(WPARAM keys, int x, int y) { return 1; }
  virtual LRESULT OnMButtonDblClk(WPARAM keys, int x, int y) { return 1; }
  virtual LRESULT OnMButtonDown(WPARAM keys, int x, int y) { return 1; }
  virtual LRESULT OnMButtonUp(WPARAM keys, int x, int y) { return 1; }
  virtual LRESULT OnMeasureItem(WPARAM id, LPARAM item) { return 1; }
  virtual LRESULT OnMouseMove(WPARAM keys, int x, int y) { return 1; }
  // The point is in screen coordinates, as Windows gives it.
  virtual LRESULT OnMouseWheel(int keys, int delta, int x, int y) { return 1; }
  virtual LRESULT OnMove(int x, int y) { return 1; }
  virtual LRESULT OnMoving(WPARAM edge, LPARAM rect) { return 0; }
  virtual LRESULT OnNcHitTest(int x, int y);
  virtual LRESULT OnNotify(WPARAM id, LPARAM header) { return 0; }
  virtual LRESULT OnPaint() { return 1; }
  virtual LRESULT OnRButtonDblClk(WPARAM keys, int x, int y) { return 1; }
  virtual LRESULT OnRButtonDown(WPARAM keys, int x, int y) { return 1; }
  virtual LRESULT OnRButtonUp(WPARAM keys, int x, int y) { return 1; }
  virtual LRESULT OnSetCursor(WPARAM window, int hitTest, int message) { return 0; }
  virtual LRESULT OnSetFocus(WPARAM window) { return 1; }
  virtual LRESULT OnSize(WPARAM kind, int width, int height);
  virtual LRESULT OnSizing(WPARAM edge, LPARAM rect) { return 0; }
  virtual LRESULT OnSysChar(WPARAM character, LPARAM flags) { return 1; }
  virtual LRESULT OnSysCommand(WPARAM command, int x, int y) { return 1; }
  virtual LRESULT OnSysKeyDown(WPARAM key, LPARAM flags) { return 1; }
  virtual LRESULT OnSysKeyUp(WPARAM key, LPARAM flags) { return 1; }
  virtual LRESULT OnTimer(WPARAM id, LPARAM callback) { return 1; }
  virtual LRESULT OnVScroll(int code, int position, LPARAM control) { return 1; }
  virtual LRESULT OnWindowPosChanged(LPARAM windowPos) { return 1; }
  // Every message without a handler of its own.
  virtual LRESULT DefaultHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // Creates a window. For the class "CWINDOW" (also when `className` is null)
  // this object is attached to it; any other class is created plainly and the
  // caller keeps the handle (a dialog's child controls).
  HWND Create(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
              int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
              LPVOID param);

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Runs the handler of the message for the window's object; false when the
  // message is not handled and the default procedure must run.
  static bool Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  void SetClientSize(int width, int height);
  void SetPosition(int x, int y);
  void SetSize(int width, int height);

  HWND GetHandle() const { return m_hWnd; }
  HINSTANCE GetInstance() const { return m_hInstance; }
  int GetClientWidth() const { return m_ClientWidth; }
  int GetClientHeight() const { return m_ClientHeight; }

 protected:
  // Creates a window of a class whose procedure is WindowProc, with this
  // object attached (unless the parent is this object's own window).
  HWND CreateAttached(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                      int width, int height, HWND parent, HMENU menu, LPVOID param);
  // Registers a window class served by WindowProc; `registered` is the
  // caller's once-per-process flag.
  static void RegisterWindowClass(bool& registered, LPCSTR className, UINT style,
                                  HBRUSH background);
  // The stock ANSI variable-width font every window is given.
  static HFONT GetStockFont();

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

  HWND m_hWnd;
  HINSTANCE m_hInstance;
  int m_ClientWidth;
  int m_ClientHeight;
};
