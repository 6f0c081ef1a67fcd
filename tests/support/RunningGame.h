// A game started in process for tests: a fresh temporary folder is the
// current directory, its DATA folder holds the files the test gives (a main
// script with empty Init and Run unless the test writes one), and the game
// runs CGame::Init and CGame::InitGame headless. Message boxes are captured;
// scripts are evaluated on the game's heap. Header-only, like the other
// helpers that any test folder may use ("support/RunningGame.h").
#pragma once

#include <unistd.h>
#include <win32/pze_testhooks.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "core/CGameWindow.h"
#include "script/ScriptHost.h"

class RunningGame {
 public:
  RunningGame() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pze_game_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    folder_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    std::filesystem::create_directories(folder_ / "DATA");
  }
  ~RunningGame() {
    Stop();
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  RunningGame(const RunningGame&) = delete;
  RunningGame& operator=(const RunningGame&) = delete;

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder_ / "DATA" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Write(const std::string& name, const std::string& text) {
    Write(name, std::vector<uint8_t>(text.begin(), text.end()));
  }

  // Starts the game; false (with the boxes shown) when a step failed.
  bool Start() {
    if (!std::filesystem::exists(folder_ / "DATA" / "main.pzs")) {
      Write("main.pzs", "function Init() {}\nfunction Run() {}\n");
    }
    game_ = std::make_unique<CGame>();
    if (!game_->Init()) return false;
    window_ = game_->GetGameWindow()->GetHandle();
    return game_->InitGame("");
  }

  // Destroys the game and the window it leaves, and drops waiting messages.
  void Stop() {
    game_.reset();
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    window_ = nullptr;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  CGame& game() { return *game_; }
  const std::filesystem::path& folder() const { return folder_; }

  // The text of the script error the code threw, "" when none.
  static std::string ErrorOf(const std::string& code) {
    try {
      if (!ScriptHost_Eval(code.c_str(), "test")) return "(no heap)";
    } catch (const std::string& text) {
      return text.substr(0, text.find('\n'));
    }
    return "";
  }

  // The value of an expression as a string (String(value)).
  static std::string Value(const std::string& expression) {
    const std::string error = ErrorOf("__value = String(" + expression + ")");
    if (!error.empty()) return error;
    duk_context* ctx = ScriptHost_GetContext();
    duk_get_global_string(ctx, "__value");
    std::string text = duk_safe_to_string(ctx, -1);
    duk_pop(ctx);
    return text;
  }

  PzeWin32_ScopedMessageBoxCapture boxes;

 private:
  std::filesystem::path folder_;
  std::filesystem::path previous_;
  std::unique_ptr<CGame> game_;
  HWND window_ = nullptr;
};
