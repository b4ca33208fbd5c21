// What the link needs of its host platform: the millisecond clock, the application's
// message loop and window timers (all through the platform layer).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace vd::lx {

// Milliseconds since system start (the platform's TimerCount; a fake clock in tests).
std::uint32_t SystemMilliseconds();
// Looks at the next waiting message without blocking: a tick of the link timer on
// `linkWindow` is removed and discarded; anything else gets one pass of the message loop.
void PumpOnce(vd::HWND linkWindow);
// Whether a pump pass may find something to do now (false: the host's only events are the
// platform queue's, and none waits but the link timer's tick on `linkWindow`).
bool PumpMayFindWork(vd::HWND linkWindow);
// Milliseconds until the next platform timer other than the link timer of `linkWindow` is
// due, or -1 when none is set.
std::int64_t MillisecondsToNextTimer(vd::HWND linkWindow);
void StartLinkTimer(vd::HWND linkWindow);
void StopLinkTimer(vd::HWND linkWindow);

// Registers (or looks up) the progress message QV_HP_STATUS_CALLBACK.
unsigned StatusMessage();
// Sends the progress message synchronously to `window` when it is nonzero and still names
// a window; returns the answer (0 when nothing was sent).
long SendStatus(vd::HWND window, std::uint32_t bytes);

// Movable global memory blocks.
vd::HGLOBAL AllocBlock(std::size_t size);
// Grows the block; returns its (possibly new) handle, or 0 when it cannot grow (the old
// block is then unchanged).
vd::HGLOBAL GrowBlock(vd::HGLOBAL block, std::size_t size);
std::size_t MemoryBlockSize(vd::HGLOBAL block);
std::uint8_t* LockBlock(vd::HGLOBAL block);
void UnlockBlock(vd::HGLOBAL block);
void FreeBlock(vd::HGLOBAL block);

}  // namespace vd::lx
