// Helpers for the win32 layer's tests: a window class that records every
// message its windows receive, and a fixture that leaves no window, message
// or hook behind.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <shlobj.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "win32/pze_internal.h"
#include "win32/pze_testhooks.h"
#include "support/ScratchDir.h"

struct RecordedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Windows of class "PzeRecorder" record their messages here; a handler
// registered for a message answers it instead of DefWindowProcA.
class MessageRecorder {
 public:
  static MessageRecorder& Get();
  static const char* ClassName() { return "PzeRecorder"; }
  // A second class that asks for double clicks.
  static const char* DoubleClickClassName() { return "PzeRecorderDblClk"; }

  std::vector<RecordedMessage> messages;
  std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;

  // The messages of the given kinds, in order.
  std::vector<RecordedMessage> Only(std::initializer_list<UINT> kinds) const;
  std::vector<UINT> Kinds(std::initializer_list<UINT> kinds) const;
  void Clear() { messages.clear(); }
};

LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class Win32Test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A top-level recorder window (hidden unless shown).
  HWND CreateTopLevel(DWORD style = WS_OVERLAPPEDWINDOW, int x = 100, int y = 100, int width = 400,
                      int height = 300, DWORD exStyle = 0);
  HWND CreateChild(HWND parent, int x, int y, int width, int height, DWORD style = WS_CHILD | WS_VISIBLE);
  // Removes and dispatches every waiting message (translating key downs).
  void Pump();
  // Removes the waiting messages without dispatching them.
  std::vector<MSG> Drain(HWND filter = nullptr);

  MessageRecorder& recorder = MessageRecorder::Get();
  std::vector<HWND> created;
};
