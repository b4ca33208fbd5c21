// Progress and Ctrl+C of the commands that move a file over the link: while an
// InterruptGuard lives, Ctrl+C only marks the run as interrupted, and the progress window
// answers the link's progress messages with "stop", so the transfer ends through the
// link's cancel path and the command can clean up.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/window.h"

namespace vd::cli {

// True once Ctrl+C was pressed while an InterruptGuard lives (reset by a new guard).
bool Interrupted();

// Ctrl+C asks the running transfer to stop for the life of the object.
class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  struct sigaction previous_ {};
};

// The progress window of one transfer: counts the bytes of the link's progress messages,
// shows them on standard error when that is a terminal, and answers "stop" after Ctrl+C.
class ProgressWindow {
 public:
  ProgressWindow(unsigned statusMessage, std::string name, std::uint64_t total);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  std::uint64_t bytes() const { return bytes_; }
  void Finish() { Draw(true); }

 private:
  LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l);
  void Draw(bool last);

  unsigned message_;
  std::string name_;
  std::uint64_t total_;
  bool shown_;
  bool drawn_ = false;
  std::uint64_t bytes_ = 0;
  std::chrono::steady_clock::time_point start_, lastDraw_;
  HWND hwnd_ = 0;
};

}  // namespace vd::cli
