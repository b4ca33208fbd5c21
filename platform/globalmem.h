// Movable global memory: 16-bit handles to blocks that can be locked (to get
// their address), grown or shrunk, and freed.
//
// A block keeps its contents when it is resized. Bytes gained by growing, and
// the bytes of a new block, are always zero (GMEM_ZEROINIT is accepted and
// changes nothing). A block that is locked keeps its address: growing it past
// the room it already has fails unless GMEM_MOVEABLE is given to
// GlobalReAlloc, after which the caller must lock it again for the new
// address. A failed resize leaves the block as it was.
// User-interface thread only; the handles are the program's and both
// libraries' (one table in libvdplat.so).
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace vd {

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GMEM_DDESHARE = GMEM_SHARE;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// The largest block: requests beyond it fail like an exhausted memory
// (far above any palmtop file or editor text).
inline constexpr std::size_t GLOBAL_MAX_SIZE = std::size_t{256} << 20;

// A new block of `size` bytes (0 is allowed), or 0 when there is no memory or
// no free handle.
HGLOBAL GlobalAlloc(UINT flags, std::size_t size);

// Resizes the block; answers `block` (handles do not change), or 0 when it
// cannot be resized: the block then stays as it was.
HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t size, UINT flags);

// The address of the block's bytes (nullptr for a bad handle), and one more
// lock. The address of a zero-sized block is not nullptr but has no bytes.
void* GlobalLock(HGLOBAL block);
// One lock less; answers whether the block is still locked.
bool GlobalUnlock(HGLOBAL block);
// The block's lock count (0 for a bad handle).
unsigned GlobalLockCount(HGLOBAL block);

// The block's size in bytes (0 for a bad handle).
std::size_t GlobalSize(HGLOBAL block);

// The block whose bytes start at `address` (a pointer GlobalLock gave), or 0
// when `address` is not the start of a block, as Windows looks up the block
// of a locked pointer.
HGLOBAL GlobalHandle(const void* address);

// Frees the block; answers 0, or `block` when it is not a block.
HGLOBAL GlobalFree(HGLOBAL block);

// Number of live blocks (for tests that check nothing leaked).
std::size_t GlobalBlockCount();

// Test hook: after `successes` more allocations and growths succeed, the
// next one fails (allocation gives 0, growth gives 0 and keeps the block).
// One failure per call. GlobalFailCancel() removes a pending failure.
void GlobalFailAfter(unsigned successes);
inline void GlobalFailNext() { GlobalFailAfter(0); }
void GlobalFailCancel();

}  // namespace vd
