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

// A fresh directory that is the current directory while the object lives.
class ScratchDir {
 public:
  ScratchDir() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("pze_win32_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_, previous_;
};
