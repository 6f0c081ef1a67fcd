// KERNEL32 global memory blocks. A fixed block's handle is its address; a
// movable block has a handle of its own that GlobalLock turns into the
// address. Unknown handles are refused rather than dereferenced.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

// locks is counted only for movable blocks; size is the byte count as requested, 0 included.
struct Block {
  void* memory;
  SIZE_T size;
  UINT flags;
  int locks;
};

std::unordered_map<HGLOBAL, Block>& blocks() {
  static std::unordered_map<HGLOBAL, Block> table;
  return table;
}

// Movable handles come from this counter, 16 apart, so no two are equal. They serve only as map
// keys and are never dereferenced.
uintptr_t g_nextMovableHandle = 0x7E000010;

Block* Find(HGLOBAL handle) {
  auto it = blocks().find(handle);
  return it == blocks().end() ? nullptr : &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  // A zero-byte request still gets one byte, so the block has an address of its own, while
  // GlobalSize reports 0.
  void* memory = std::malloc(bytes ? bytes : 1);
  if (!memory) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (flags & GMEM_ZEROINIT) std::memset(memory, 0, bytes ? bytes : 1);
  HGLOBAL handle = memory;
  if (flags & GMEM_MOVEABLE) {
    handle = reinterpret_cast<HGLOBAL>(g_nextMovableHandle);
    g_nextMovableHandle += 0x10;
  }
  blocks()[handle] = Block{memory, bytes, flags, 0};
  return handle;
}

LPVOID GlobalLock(HGLOBAL handle) {
  Block* b = Find(handle);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (b->flags & GMEM_MOVEABLE) ++b->locks;
  return b->memory;
}

BOOL GlobalUnlock(HGLOBAL handle) {
  Block* b = Find(handle);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (b->locks > 0) --b->locks;
  SetLastError(NO_ERROR);
  // FALSE with NO_ERROR means the block is now unlocked; FALSE with ERROR_INVALID_HANDLE means the
  // handle was unknown.
  return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  Block* b = Find(handle);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    // Failure returns the handle itself and success returns null.
    return handle;
  }
  // The block is freed whatever its lock count.
  std::free(b->memory);
  blocks().erase(handle);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  Block* b = Find(handle);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->size;
}
