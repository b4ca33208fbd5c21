/*
 * Keeps both bars of each window in one map keyed by HWND and reports changes through
 * NotifyWindowChanged(). Getters and setters go through Bar(), which checks the arguments and
 * creates a default entry, so even a getter can add one. Entries last until
 * ForgetWindowScrollBars().
 */
#include "platform/scrollbar.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/eventhost.h"
#include "platform/window.h"

namespace vd {
namespace {

using Bars = std::array<ScrollBarState, 2>;

// The map is never freed, so it stays usable while other static objects are destroyed.
std::map<HWND, Bars>& Table() {
  static auto* table = new std::map<HWND, Bars>;
  return *table;
}

// The bar, created on first use; nullptr for a bad window or bar.
ScrollBarState* Bar(HWND hwnd, int bar) {
  if ((bar != SB_HORZ && bar != SB_VERT) || !IsWindow(hwnd)) return nullptr;
  // std::map does not move its elements, so the pointer holds until the entry is erased.
  return &Table()[hwnd][static_cast<std::size_t>(bar)];
}

void Changed(HWND hwnd) { NotifyWindowChanged(hwnd, WindowChange::ScrollBars); }

}  // namespace

bool SetScrollRange(HWND hwnd, int bar, int min, int max, bool) {
  ScrollBarState* b = Bar(hwnd, bar);
  if (b == nullptr) return false;
  b->min = min;
  b->max = max;
  // std::clamp needs its bounds in order, and a range may be reversed: with 10 to 0, position 15
  // becomes 10.
  b->pos = std::clamp(b->pos, std::min(min, max), std::max(min, max));
  b->shown = min != max;
  Changed(hwnd);
  return true;
}

bool GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  ScrollBarState* b = Bar(hwnd, bar);
  if (b == nullptr) return false;
  if (min != nullptr) *min = b->min;
  if (max != nullptr) *max = b->max;
  return true;
}

int SetScrollPos(HWND hwnd, int bar, int pos, bool) {
  ScrollBarState* b = Bar(hwnd, bar);
  if (b == nullptr) return 0;
  int old = b->pos;
  b->pos = std::clamp(pos, std::min(b->min, b->max), std::max(b->min, b->max));
  // Compares the clamped value: at 100 in a range of 0 to 100, asking for 150 changes nothing and
  // sends no notice.
  if (b->pos != old) Changed(hwnd);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  ScrollBarState* b = Bar(hwnd, bar);
  return b != nullptr ? b->pos : 0;
}

namespace {

// Sets one flag of a bar, telling the host when it changed.
bool SetFlag(HWND hwnd, int bar, bool ScrollBarState::*flag, bool value) {
  ScrollBarState* b = Bar(hwnd, bar);
  if (b == nullptr) return false;
  if (b->*flag != value) {
    b->*flag = value;
    Changed(hwnd);
  }
  return true;
}

}  // namespace

bool ShowScrollBar(HWND hwnd, int bar, bool show) { return SetFlag(hwnd, bar, &ScrollBarState::shown, show); }

bool EnableScrollBar(HWND hwnd, int bar, bool enable) { return SetFlag(hwnd, bar, &ScrollBarState::enabled, enable); }

ScrollBarState GetScrollBar(HWND hwnd, int bar) {
  ScrollBarState* b = Bar(hwnd, bar);
  return b != nullptr ? *b : ScrollBarState{};
}

// Skips the IsWindow() check, so it also works once the handle has stopped being valid.
void ForgetWindowScrollBars(HWND hwnd) { Table().erase(hwnd); }

}  // namespace vd
