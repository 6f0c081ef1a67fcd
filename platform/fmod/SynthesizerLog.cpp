#include "SynthesizerLog.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fmodmixer {
namespace {

constexpr int kTimesShown = 3;
constexpr size_t kTextsFollowed = 16;

thread_local SynthesizerLogCapture* t_capture = nullptr;

struct Followed {
  int level;
  std::string text;
  int count;
};

std::mutex g_mutex;  // the log is called on the audio thread and on the game's
std::vector<Followed> g_followed;
bool g_toldNoMore = false;

const char* LevelName(int level) {
  switch (level) {
    case FLUID_PANIC: return "panic";
    case FLUID_ERR: return "error";
    default: return "warning";
  }
}

// One write, so that a line of another thread never lands inside it.
void WriteLine(const std::string& line) {
  size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = write(STDERR_FILENO, line.data() + written, line.size() - written);
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
}

std::string Prefix(int level) { return std::string("fluidsynth: ") + LevelName(level) + ": "; }

// On the audio thread, under the mixer's lock, as often as tens of thousands
// of times a pass (a full event queue warns at each event it drops): a text
// no longer shown costs a comparison, nothing is built for it, and its count
// stops at the last time it is shown.
void Show(int level, const char* message) {
  const std::string_view text(message);
  std::lock_guard<std::mutex> lock(g_mutex);
  // The line that says no more is shown holds for the texts followed too.
  if (g_toldNoMore) return;
  for (Followed& followed : g_followed) {
    if (followed.level != level || followed.text != text) continue;
    if (followed.count == kTimesShown) return;
    ++followed.count;
    WriteLine(Prefix(level) + message +
              (followed.count == kTimesShown ? " (this repeats: it is not shown again)\n" : "\n"));
    return;
  }
  if (g_followed.size() < kTextsFollowed) {
    g_followed.push_back({level, message, 1});
    WriteLine(Prefix(level) + message + "\n");
  } else {
    g_toldNoMore = true;
    WriteLine("fluidsynth: (its further messages are not shown)\n");
  }
}

void OnMessage(int level, const char* message, void*) {
  if (!message) return;
  if (t_capture) {
    t_capture->Keep(level, message);
    return;
  }
  Show(level, message);
}

}  // namespace

void InstallSynthesizerLog() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN}) fluid_set_log_function(level, OnMessage, nullptr);
  });
}

SynthesizerLogCapture::SynthesizerLogCapture() : m_outer(t_capture) { t_capture = this; }

SynthesizerLogCapture::~SynthesizerLogCapture() { t_capture = m_outer; }

void SynthesizerLogCapture::Keep(int level, const char* message) {
  if ((level == FLUID_PANIC || level == FLUID_ERR) && m_firstError.empty()) m_firstError = message;
}

}  // namespace fmodmixer
