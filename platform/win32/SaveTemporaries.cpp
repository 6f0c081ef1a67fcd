#include "platform/win32/SaveTemporaries.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace win32impl {
namespace {

constexpr int kFree = -1;
constexpr int kBeingWritten = -2;
constexpr size_t kSlotsPerBlock = 64;

struct Slot {
  // The folder's descriptor once the name is in place, else kFree or
  // kBeingWritten: the handler reads the name only after it.
  std::atomic<int> folder{kFree};
  char name[kSaveTemporaryNameMax + 1] = {};
};

struct Block {
  Slot slots[kSlotsPerBlock];
  std::atomic<Block*> next{nullptr};
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<Block*>::is_always_lock_free,
              "the signal handler reads the record, so it takes no locks");

// A game rarely holds more saves open than the first block has room for.
// Later blocks are never freed: a handler may be reading one.
Block g_first;

Slot& TakeFreeSlot() {
  for (Block* block = &g_first;;) {
    for (Slot& slot : block->slots) {
      int expected = kFree;
      if (slot.folder.compare_exchange_strong(expected, kBeingWritten, std::memory_order_acquire)) return slot;
    }
    Block* next = block->next.load(std::memory_order_acquire);
    if (next == nullptr) {
      Block* made = new Block;
      if (block->next.compare_exchange_strong(next, made, std::memory_order_acq_rel)) {
        next = made;
      } else {
        delete made;  // another thread added one first
      }
    }
    block = next;
  }
}

}  // namespace

void RememberSaveTemporary(int folder, const char* name) {
  Slot& slot = TakeFreeSlot();
  std::strncpy(slot.name, name, kSaveTemporaryNameMax);
  slot.name[kSaveTemporaryNameMax] = '\0';
  slot.folder.store(folder, std::memory_order_release);
}

void ForgetSaveTemporary(int folder) {
  for (Block* block = &g_first; block != nullptr; block = block->next.load(std::memory_order_acquire)) {
    for (Slot& slot : block->slots) {
      if (slot.folder.load(std::memory_order_relaxed) == folder) {
        slot.folder.store(kFree, std::memory_order_release);
        return;
      }
    }
  }
}

void ForgetEverySaveTemporary() {
  for (Block* block = &g_first; block != nullptr; block = block->next.load(std::memory_order_acquire)) {
    for (Slot& slot : block->slots) slot.folder.store(kFree, std::memory_order_release);
  }
}

void RemoveSaveTemporaries() {
  for (Block* block = &g_first; block != nullptr; block = block->next.load(std::memory_order_acquire)) {
    for (Slot& slot : block->slots) {
      const int folder = slot.folder.load(std::memory_order_acquire);
      if (folder >= 0) unlinkat(folder, slot.name, 0);
    }
  }
}

}  // namespace win32impl
