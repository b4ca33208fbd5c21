/*
 * Draws a transfer's progress line and carries Ctrl+C to it through one flag. The SIGINT handler
 * sets the flag, and the window procedure adds up the bytes of each progress message and answers 1
 * once it is set. A press therefore takes effect at the next message, not at once.
 */
#include "cli/progress.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace vd::cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

}  // namespace

bool Interrupted() { return g_interrupted != 0; }

InterruptGuard::InterruptGuard() {
  // Cleared before the handler goes in, so an earlier interrupt does not stop this transfer.
  g_interrupted = 0;
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, &previous_);
}

InterruptGuard::~InterruptGuard() { sigaction(SIGINT, &previous_, nullptr); }

ProgressWindow::ProgressWindow(unsigned statusMessage, std::string name, std::uint64_t total)
    : message_(statusMessage),
      name_(std::move(name)),
      total_(total),
      shown_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()) {
  hwnd_ = CreateWindowHandle([this](HWND h, UINT m, WPARAM w, LPARAM l) { return Proc(h, m, w, l); });
}

ProgressWindow::~ProgressWindow() {
  if (drawn_) std::fputc('\n', stderr);
  DestroyWindow(hwnd_);
}

LRESULT ProgressWindow::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != message_) return DefWindowProc(h, m, w, l);
  // `l` is the number of bytes since the last message, not a running total.
  bytes_ += static_cast<std::uint64_t>(l);
  Draw(false);
  return g_interrupted ? 1 : 0;
}

void ProgressWindow::Draw(bool last) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // At most about ten redraws a second; the first and the final one skip this limit.
  if (!last && drawn_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  drawn_ = true;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // A total of zero shows 100% and avoids a division by zero.
  const unsigned percent = total_ ? static_cast<unsigned>(bytes_ * 100 / total_) : 100;
  const unsigned long rate = seconds > 0.05 ? static_cast<unsigned long>(static_cast<double>(bytes_) / seconds) : 0;
  std::fprintf(stderr, "\r%s %3u%%  %llu of %llu bytes  %lu bytes/s ", name_.c_str(), percent > 100 ? 100 : percent,
               static_cast<unsigned long long>(bytes_), static_cast<unsigned long long>(total_), rate);
  std::fflush(stderr);
}

}  // namespace vd::cli
