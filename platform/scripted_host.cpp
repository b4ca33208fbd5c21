/*
 * Stands in for the desktop in tests: closures queued per pass drive the code under test, and what
 * that code asks of the host is stored for later comparison. Everything runs synchronously inside
 * the call, so the records are complete when it returns.
 */
#include "platform/scripted_host.h"

#include "platform/paint.h"

namespace vd {

void ScriptedEventHost::PumpOnce() {
  unsigned pass = ++pumps_;
  if (every_) every_();
  auto [first, last] = actions_.equal_range(pass);
  // Due actions are copied and erased before they run, so one of them may call OnPump() without
  // disturbing the iteration. An action it adds for the current pass number misses this pass.
  std::vector<Action> due;
  for (auto it = first; it != last; ++it) due.push_back(it->second);
  actions_.erase(first, last);
  for (Action& action : due) action();
  if (DispatchOneMessage()) ++dispatched_;
}

void ScriptedEventHost::ShowBusyCursor(bool busy) {
  busy_ = busy;
  busyChanges_.push_back(busy);
}

bool ScriptedEventHost::SetClipboardText(const std::string& text) {
  clipboardWrites_.push_back(text);
  // A refused write is already recorded, while clipboard_ keeps its old text.
  if (clipboardFails_) return false;
  clipboard_ = text;
  return true;
}

void ScriptedEventHost::InvalidateWindow(HWND hwnd, const RECT& rect, bool erase) {
  invalidations_.push_back(Invalidation{hwnd, rect, erase});
}

void ScriptedEventHost::UpdateWindow(HWND hwnd) {
  updates_.push_back(hwnd);
  PaintWindow(hwnd, screen_);
}

bool ScriptedEventHost::ScrollWindowPixels(HWND hwnd, int dx, int dy, const RECT& area) {
  if (!canScroll_) return false;
  scrolls_.push_back(Scroll{hwnd, dx, dy, area});
  return true;
}

void ScriptedEventHost::WindowChanged(HWND hwnd, WindowChange what) { changes_.push_back(Change{hwnd, what}); }

void ScriptedEventHost::ClearRecords() {
  busyChanges_.clear();
  clipboardWrites_.clear();
  invalidations_.clear();
  changes_.clear();
  cursorShapes_.clear();
  updates_.clear();
  scrolls_.clear();
  screen_.Clear();
}

void ScriptedEventHost::OnPump(unsigned n, Action action) { actions_.emplace(n, std::move(action)); }

}  // namespace vd
