// A game brought up for a benchmark: a fresh temporary folder holding the
// given DATA files becomes the current directory, and CGame::Init makes the
// window, the screen and the services there, headless. No script runs; the
// benchmark drives the game's operations itself.
#pragma once

#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "core/CGameWindow.h"

class BenchGame {
 public:
  // Files by name in DATA; a main script is added when none is given.
  explicit BenchGame(std::map<std::string, std::vector<uint8_t>> files) {
    setenv("PZE_HEADLESS", "1", 1);
    std::string pattern = (std::filesystem::temp_directory_path() / "pze_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::create_directories(folder_ / "DATA");
    std::filesystem::current_path(folder_);
    const std::string script = "function Init() {}\nfunction Run() {}\n";
    files.emplace("main.pzs", std::vector<uint8_t>(script.begin(), script.end()));
    for (const auto& [name, bytes] : files)
      std::ofstream(folder_ / "DATA" / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    game_ = std::make_unique<CGame>();
    if (!game_->Init()) std::abort();
  }
  ~BenchGame() {
    HWND window = game_->GetGameWindow() ? game_->GetGameWindow()->GetHandle() : nullptr;
    game_.reset();
    if (window && IsWindow(window)) DestroyWindow(window);
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  CGame& game() { return *game_; }

  static std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path previous_;
  std::unique_ptr<CGame> game_;
};
