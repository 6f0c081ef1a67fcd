/*
 * Each started thread runs WorkerLoop and sleeps on wake_ until Run publishes a job under the
 * mutex and raises generation_. The threads and the caller then take indices from the shared
 * counter next_ in Take, and each finished call adds one to done_. Run waits on finished_ until
 * done_ equals the count and inside_ is zero. The destructor sets stopping_, wakes every thread
 * and joins them.
 */
#include "platform/d3d8/SoftWorkerPool.h"

#include "platform/win32/TerminationSignals.h"

namespace pze::d3d8 {

WorkerPool::WorkerPool(int threads) {
  if (threads <= 1) return;
  // Sized once: each thread keeps the address of its own.
  starts_.resize(size_t(threads - 1));
  for (Start& start : starts_) {
    // The number comes from the threads already started, so it matches the thread's place in
    // workers_: with 4 threads asked for, the workers are 1, 2 and 3.
    start = Start{this, int(workers_.size()) + 1};
    pthread_t thread;
    // A refused thread stops the loop, and the Start entries after it stay unused.
    if (win32impl::StartThreadLeavingTerminationSignals(&thread, Body, &start) != 0) break;
    workers_.push_back(thread);
  }
}

void* WorkerPool::Body(void* start) {
  const Start& s = *static_cast<Start*>(start);
  s.pool->WorkerLoop(s.worker);
  return nullptr;
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (pthread_t thread : workers_) pthread_join(thread, nullptr);
}

void WorkerPool::Run(int count, const std::function<void(int, int)>& task) {
  if (count <= 0) return;
  if (workers_.empty()) {
    for (int i = 0; i < count; ++i) task(i, 0);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task_ = &task;
    count_ = count;
    std::fegetenv(&environment_);
    next_.store(0, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    ++generation_;
  }
  wake_.notify_all();
  Take(task, count, 0);
  std::unique_lock<std::mutex> lock(mutex_);
  // Waiting for inside_ as well keeps Run from returning, and the caller's task from being
  // destroyed, while a worker still holds a reference to it.
  finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) == count && inside_ == 0; });
  task_ = nullptr;
}

void WorkerPool::WorkerLoop(int worker) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Comparing generation_ with seen keeps a worker from entering the same job twice while task_
    // is still set.
    wake_.wait(lock, [&] { return stopping_ || (task_ && generation_ != seen); });
    if (stopping_) return;
    seen = generation_;
    ++inside_;
    const std::function<void(int, int)>& task = *task_;
    const int count = count_;
    // The job is copied under the lock so that the worker can run it unlocked.
    const std::fenv_t environment = environment_;
    lock.unlock();
    std::fesetenv(&environment);
    Take(task, count, worker);
    lock.lock();
    --inside_;
    finished_.notify_all();
  }
}

void WorkerPool::Take(const std::function<void(int, int)>& task, int count, int worker) {
  for (;;) {
    // Each index is handed out once; a value at or past count means the job is used up.
    const int index = next_.fetch_add(1, std::memory_order_relaxed);
    if (index >= count) return;
    task(index, worker);
    done_.fetch_add(1, std::memory_order_release);
  }
}

}  // namespace pze::d3d8
