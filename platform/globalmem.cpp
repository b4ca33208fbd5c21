/*
 * Keeps a table of zero-filled heap blocks under 16-bit handles. Calls that take a handle look it
 * up with Find, and a bad one gives a failure value. A block's capacity is the room it has and its
 * size the part in use, so a shrunk block can grow back without moving. New blocks and moves pass
 * through Permitted, where a test can make one fail.
 */
#include "platform/globalmem.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "platform/handles.h"

namespace vd {
namespace {

struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size = 0;
  std::size_t capacity = 0;
  unsigned locks = 0;
};

struct State {
  std::map<HGLOBAL, Block> blocks;
  HGLOBAL last = 0;
  long failAfter = -1;  // -1: no failure pending
};

State& S() {
  static State* state = new State;
  return *state;
}

Block* Find(HGLOBAL h) {
  if (h == 0) return nullptr;
  auto it = S().blocks.find(h);
  return it == S().blocks.end() ? nullptr : &it->second;
}

// Counts one allocation or growth; false when the test hook says it fails.
bool Permitted() {
  State& s = S();
  if (s.failAfter < 0) return true;
  // After GlobalFailAfter(2), two calls pass, then the third fails and resets the hook to -1.
  if (s.failAfter == 0) {
    s.failAfter = -1;
    return false;
  }
  --s.failAfter;
  return true;
}

std::unique_ptr<unsigned char[]> Zeroed(std::size_t n) {
  // At least one byte, so a zero-sized block has an address.
  auto* p = new (std::nothrow) unsigned char[n == 0 ? 1 : n]();
  return std::unique_ptr<unsigned char[]>(p);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT /*flags*/, std::size_t size) {
  State& s = S();
  // Permitted comes last, so a request refused for its size or for want of handles does not use up
  // the test hook's count.
  if (size > GLOBAL_MAX_SIZE || s.blocks.size() >= 0xFFFF || !Permitted()) return 0;
  auto bytes = Zeroed(size);
  if (!bytes) return 0;
  HGLOBAL h = detail::NextFreeHandle(s.blocks, s.last);
  s.blocks.emplace(h, Block{std::move(bytes), size, size == 0 ? 1 : size, 0});
  return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t size, UINT flags) {
  Block* b = Find(block);
  if (b == nullptr || size > GLOBAL_MAX_SIZE) return 0;
  if (size <= b->capacity) {
    // Shrinking leaves old bytes behind, so they are cleared when the block grows over them: from
    // 100 to 40 and back to 70, bytes 40 to 69 are zeroed.
    if (size > b->size) std::memset(b->bytes.get() + b->size, 0, size - b->size);
    b->size = size;
    return block;
  }
  if (b->locks > 0 && (flags & GMEM_MOVEABLE) == 0) return 0;
  if (!Permitted()) return 0;
  auto bytes = Zeroed(size);
  if (!bytes) return 0;
  std::memcpy(bytes.get(), b->bytes.get(), b->size);
  b->bytes = std::move(bytes);
  b->size = size;
  b->capacity = size;
  return block;
}

void* GlobalLock(HGLOBAL block) {
  Block* b = Find(block);
  if (b == nullptr) return nullptr;
  ++b->locks;
  return b->bytes.get();
}

bool GlobalUnlock(HGLOBAL block) {
  Block* b = Find(block);
  if (b == nullptr) return false;
  // The count is unsigned, so one unlock too many would wrap it round.
  if (b->locks > 0) --b->locks;
  return b->locks > 0;
}

unsigned GlobalLockCount(HGLOBAL block) {
  Block* b = Find(block);
  return b != nullptr ? b->locks : 0;
}

std::size_t GlobalSize(HGLOBAL block) {
  Block* b = Find(block);
  return b != nullptr ? b->size : 0;
}

HGLOBAL GlobalHandle(const void* address) {
  if (address == nullptr) return 0;
  for (const auto& [handle, block] : S().blocks) {
    if (block.bytes.get() == address) return handle;
  }
  return 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  // Locks are not looked at: a locked block is freed too, and its address ends with it.
  if (Find(block) == nullptr) return block;
  S().blocks.erase(block);
  return 0;
}

std::size_t GlobalBlockCount() { return S().blocks.size(); }

void GlobalFailAfter(unsigned successes) { S().failAfter = static_cast<long>(successes); }

void GlobalFailCancel() { S().failAfter = -1; }

}  // namespace vd
