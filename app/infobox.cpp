/*
 * Builds version strings, centres a logo and steps a scroll of two pictures. The scroll's timer
 * only asks for repaints through onInvalidate; the positions move in Paint, so during a run each
 * call of Paint advances the pictures, whatever caused it, until the call that ends the run.
 * OnIconClicked starts a run and Paint itself finishes it.
 */
#include "app/infobox.h"

#include "app/program_version.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd {

FileVersion MakeFileVersion(unsigned major, unsigned minor, unsigned patch, unsigned tweak) {
  const auto half = [](unsigned high, unsigned low) {
    return static_cast<std::uint32_t>((high & 0xFFFFu) << 16 | (low & 0xFFFFu));
  };
  return {half(major, minor), half(patch, tweak)};
}

std::optional<FileVersion> ProgramFileVersion() {
  return MakeFileVersion(kVersionMajor, kVersionMinor, kVersionPatch, kVersionTweak);
}

std::string VersionText(std::string_view base, const std::optional<FileVersion>& version) {
  if (!version) return std::string(base);
  std::string text(base.substr(0, base.find(' ')));
  text += "  " + std::to_string(version->ms >> 16) + "." + std::to_string(version->ms & 0xFFFFu) + "." +
          std::to_string(version->ls >> 16);
  return text;
}

std::string ProgramVersionText() { return VersionText(res::LoadString(res::IDS_VERSION), ProgramFileVersion()); }

RECT LogoArea(const RECT& above, const RECT& below, int logoWidth, int logoHeight) {
  // With the upper line ending at 40, the lower starting at 100 and a logo 32 high, top is (100 -
  // 32 - 40) / 2 + 40 = 54.
  const int top = (below.top - logoHeight - above.bottom) / 2 + above.bottom;
  const int left = (above.right - logoWidth - above.left) / 2 + above.left;
  return {left, top, left + logoWidth, top + logoHeight};
}

InfoScroll::InfoScroll(const RECT& logoArea, int secondHeight)
    : area_(logoArea), logoHeight_(logoArea.bottom - logoArea.top), secondHeight_(secondHeight) {
  ResetSecond();
  // The handler captures this, so the object must stay at its address while the window lives.
  timerWindow_ = CreateWindowHandle([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_TIMER && wParam == kTimerId) {
      if (scrolling_ && onInvalidate) onInvalidate(area_);
      return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
  });
  if (timerWindow_ != 0) SetTimer(timerWindow_, kTimerId, kIntervalMs);
}

InfoScroll::~InfoScroll() {
  if (timerWindow_ != 0 && IsWindow(timerWindow_)) DestroyWindow(timerWindow_);  // stops the timer
}

void InfoScroll::ResetSecond() {
  secondTop_ = area_.top + logoHeight_;
  secondBottom_ = secondTop_ + secondHeight_;
}

void InfoScroll::OnIconClicked() {
  if (scrolling_) return;
  scrolling_ = true;
  phase_ = false;
  ResetSecond();
}

InfoScroll::Frame InfoScroll::Paint() {
  if (!scrolling_) return {false, area_.top, 0};
  // Taken before the state moves, so the caller draws the position this call started from.
  const Frame frame{true, phase_ ? secondBottom_ : secondTop_ - logoHeight_, secondTop_};
  // With the area's top at 0, a logo 32 high and a second picture 50 high, secondBottom_ starts at
  // 82; the paint that finds it at 32 sets the phase, and the one that finds it at 0 ends the run.
  if (area_.top >= secondBottom_) {  // the logo is back home: the run is over
    ResetSecond();
    phase_ = false;
    scrolling_ = false;
    return frame;
  }
  if (area_.top + logoHeight_ >= secondBottom_) phase_ = true;  // the logo follows the second picture
  secondTop_ -= kStep;
  secondBottom_ -= kStep;
  return frame;
}

}  // namespace vd
