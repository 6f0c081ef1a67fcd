// The rasterizer's worker threads: a fixed set that waits for jobs, each
// job a range of indices the threads and the calling thread take one by one.
// The threads compute in the calling thread's floating-point environment
// (rounding and flush modes), so any of them gives the caller's results.
// They take no termination signal: those are the game's thread's.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace pze::d3d8 {

class WorkerPool {
 public:
  // Starts threads - 1 threads; the calling thread is the last worker. When
  // the system refuses a thread, the pool does with those it has.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int threads() const { return int(workers_.size()) + 1; }

  // Calls task(index, worker) for every index in [0, count), each once, on
  // the threads and the caller (worker numbers 0 .. threads() - 1, the
  // caller being 0); returns when every call has returned.
  void Run(int count, const std::function<void(int index, int worker)>& task);

 private:
  struct Start {
    WorkerPool* pool;
    int worker;
  };
  static void* Body(void* start);
  void WorkerLoop(int worker);
  // Takes indices of the job until none is left.
  void Take(const std::function<void(int, int)>& task, int count, int worker);

  std::vector<Start> starts_;  // one for each thread asked for
  std::vector<pthread_t> workers_;  // the threads started
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  // The job: set under the mutex, cleared once every index is done and no
  // worker is inside it, so a thread that wakes late never sees a stale one.
  const std::function<void(int, int)>* task_ = nullptr;
  int count_ = 0;
  std::fenv_t environment_{};
  uint64_t generation_ = 0;
  int inside_ = 0;  // workers between taking the job and leaving it
  std::atomic<int> next_{0};
  std::atomic<int> done_{0};
  bool stopping_ = false;
};

}  // namespace pze::d3d8
