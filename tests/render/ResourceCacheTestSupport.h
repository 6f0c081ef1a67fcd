// Helpers of the resource-cache tests: a data source in memory that records
// what was asked of it, a sound manager that records loads and frees, and a
// scratch directory that is the current directory (for loose files).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/CBuffer.h"
#include "data/CFileFolder.h"
#include "sound/CSoundManager.h"

// Files by exact name; loose files of the current directory are only a
// fallback (local-first off), so the cache's own loose-file rule shows.
class MemoryFolder : public CFileFolder {
 public:
  MemoryFolder() { SetLocalFirst(false); }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) { files[name] = bytes; }
  void Put(const std::string& name, const std::string& text) {
    files[name] = std::vector<uint8_t>(text.begin(), text.end());
  }
  bool Exists(const std::string& path) override { return files.count(path) != 0; }
  CDataBin* Open(const std::string& path) override {
    opened.push_back(path);
    auto found = files.find(path);
    if (found == files.end()) return nullptr;
    auto* stream = new CBuffer;
    if (!found->second.empty()) {
      stream->Write(found->second.data(), static_cast<uint32_t>(found->second.size()));
    }
    stream->Seek(0);
    return stream;
  }

  std::map<std::string, std::vector<uint8_t>> files;
  std::vector<std::string> opened;  // every name asked for, in order
};

// A sound is the text of its file; a file that says "bad" does not load.
class FakeSound : public CSound {
 public:
  explicit FakeSound(std::string text) : text(std::move(text)) {}
  int GetLength() override { return static_cast<int>(text.size()); }
  void SetLoop(bool) override {}
  bool IsLooping() override { return false; }
  void Play() override {}
  void Stop() override {}
  std::string text;
};

class FakeSoundManager : public CSoundManager {
 public:
  CSound* Load(CDataBin* source) override {
    std::string text(source->GetSize(), '\0');
    text.resize(source->Read(text.data(), static_cast<uint32_t>(text.size())));
    loads.push_back(text);
    lastError = kNoError;
    lastErrorDetail = "";
    if (text == "bad") {
      lastError = "Unknown sound format";
      return nullptr;
    }
    if (text == "cut") {
      lastError = "Couldn't load sequence";
      lastErrorDetail = "it is cut short";
      return nullptr;
    }
    auto* sound = new FakeSound(text);
    alive.insert(sound);
    return sound;
  }
  void Free(CSound* sound) override {
    if (!sound) return;
    frees.push_back(static_cast<FakeSound*>(sound)->text);
    alive.erase(sound);
    CSoundManager::Free(sound);
  }
  void Play(CSound*) override {}
  void PlayAtVolume(CSound*, int) override {}
  void Stop(CSound*) override {}
  bool IsPlaying(CSound*) override { return false; }
  void SetMasterVolume(int) override {}
  int GetMasterVolume() override { return 0; }
  bool IsActive() override { return true; }
  const char* GetLastError() override { return lastError; }
  const char* GetLastErrorDetail() override { return lastErrorDetail; }

  const char* lastError = kNoError;
  const char* lastErrorDetail = "";
  std::vector<std::string> loads;  // the texts of the sources it was given
  std::vector<std::string> frees;
  std::set<CSound*> alive;
};

class CurrentDirectory {
 public:
  CurrentDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pze_cache_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~CurrentDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(path_ / name, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};
