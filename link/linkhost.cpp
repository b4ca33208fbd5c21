/*
 * Bridges the link to the platform layer: clock, message loop, link timer, progress messages and
 * global memory. StartLinkTimer sets a timer whose ticks PumpOnce swallows, and the two functions
 * after it leave those same ticks out of account. Memory blocks are passed around as handles and
 * must be locked to reach their bytes.
 */
#include "link/linkhost.h"

#include "link/lxlink.h"
#include "link/transport.h"
#include "platform/clock.h"
#include "platform/eventhost.h"
#include "platform/globalmem.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd::lx {

std::uint32_t SystemMilliseconds() { return vd::TimerCount(); }

void PumpOnce(vd::HWND linkWindow) {
  vd::MSG msg;
  // This first peek removes nothing, so a message other than the link's tick stays queued for the
  // normal pass below.
  if (linkWindow && vd::PeekMessage(msg, 0, 0, 0, vd::PM_NOREMOVE) && msg.message == vd::WM_TIMER &&
      msg.hwnd == linkWindow && msg.wParam == kLinkTimerId) {
    // The link's own tick never reaches the application.
    vd::PeekMessage(msg, linkWindow, vd::WM_TIMER, vd::WM_TIMER, vd::PM_REMOVE);
    return;
  }
  vd::PumpMessageLoopOnce();
}

bool PumpMayFindWork(vd::HWND linkWindow) { return vd::PumpPassMayFindWork(linkWindow, kLinkTimerId); }

std::int64_t MillisecondsToNextTimer(vd::HWND linkWindow) {
  // The link's own ticks are discarded at the next pump: they need not wake the link.
  return vd::TimeUntilNextMessageExcept(linkWindow, kLinkTimerId);
}

void StartLinkTimer(vd::HWND linkWindow) {
  if (linkWindow) vd::SetTimer(linkWindow, kLinkTimerId, kLinkTimerPeriod);
}

void StopLinkTimer(vd::HWND linkWindow) {
  if (linkWindow) vd::KillTimer(linkWindow, kLinkTimerId);
}

unsigned StatusMessage() {
  // Registered on the first call, then reused.
  static const unsigned id = vd::RegisterWindowMessage(kHpStatusCallbackName);
  return id;
}

long SendStatus(vd::HWND window, std::uint32_t bytes) {
  // A block message stops a transfer only on a nonzero answer, so a progress window that has
  // closed lets it run on.
  if (!window || !vd::IsWindow(window)) return 0;
  return static_cast<long>(vd::SendMessage(window, StatusMessage(), 0, static_cast<vd::LPARAM>(bytes)));
}

vd::HGLOBAL AllocBlock(std::size_t size) { return vd::GlobalAlloc(vd::GHND, size); }

// On 0 the old handle still owns the block, so the caller must not overwrite it before checking
// the result.
vd::HGLOBAL GrowBlock(vd::HGLOBAL block, std::size_t size) { return vd::GlobalReAlloc(block, size, vd::GMEM_MOVEABLE); }

std::size_t MemoryBlockSize(vd::HGLOBAL block) { return vd::GlobalSize(block); }

std::uint8_t* LockBlock(vd::HGLOBAL block) { return static_cast<std::uint8_t*>(vd::GlobalLock(block)); }

void UnlockBlock(vd::HGLOBAL block) { vd::GlobalUnlock(block); }

void FreeBlock(vd::HGLOBAL block) { vd::GlobalFree(block); }

}  // namespace vd::lx
