// The logic of the About box and the splash window: the version text, the place of the
// logo between the two etched lines, and the About box's picture scroll.
//
// The scroll: clicking the program icon moves the logo up out of its frame, one pixel
// every 55 ms, with the second picture directly beneath it; once the second picture's
// bottom is within the logo's height of the frame's top, the logo is drawn directly
// beneath the second picture (the second phase), and the run ends with the logo back in
// its home position. A click during a run does not restart it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace vd {

// A file version as a version resource holds it: the most and the least significant
// halves, two 16-bit parts each (2.1.5.0 is ms 0x00020001, ls 0x00050000).
struct FileVersion {
  std::uint32_t ms = 0;
  std::uint32_t ls = 0;
};
FileVersion MakeFileVersion(unsigned major, unsigned minor, unsigned patch, unsigned tweak);

// The program's own version, as the build sets it.
std::optional<FileVersion> ProgramFileVersion();

// The version text: `base` (string 83, "Version 1.0") up to its first space followed by
// "  %d.%d.%d" with the major, minor and patch parts; `base` unchanged without a version.
std::string VersionText(std::string_view base, const std::optional<FileVersion>& version);
// The same for the program's own version.
std::string ProgramVersionText();

// The logo's home area: a wL x hL rectangle centred between the etched line above
// (`above`) and the one below (`below`), in dialog coordinates.
RECT LogoArea(const RECT& above, const RECT& below, int logoWidth, int logoHeight);

class InfoScroll {
 public:
  static constexpr UINT kTimerId = 1;
  static constexpr UINT kIntervalMs = 55;
  static constexpr int kStep = 1;

  // Starts the 55 ms timer (on a window of its own). `logoArea` is the logo's home area
  // (its height is the logo's), `secondHeight` the second picture's height.
  InfoScroll(const RECT& logoArea, int secondHeight);
  ~InfoScroll();
  InfoScroll(const InfoScroll&) = delete;
  InfoScroll& operator=(const InfoScroll&) = delete;

  // Called on every timer tick while scrolling: the logo area is to be repainted
  // without erasing.
  std::function<void(const RECT& area)> onInvalidate;

  // The program icon was clicked: starts a run unless one is running.
  void OnIconClicked();

  // What one paint draws, clipped to the logo area: without a run the logo at the area's
  // top; during a run the logo at `logoY` and the second picture at `secondY`.
  struct Frame {
    bool scrolling = false;
    int logoY = 0;
    int secondY = 0;
    friend bool operator==(const Frame&, const Frame&) = default;
  };
  // The frame to draw now; during a run it then ends the run or changes the phase as
  // due and moves the pictures up by one step.
  Frame Paint();

  bool Scrolling() const { return scrolling_; }
  bool Phase() const { return phase_; }
  const RECT& Area() const { return area_; }
  int SecondTop() const { return secondTop_; }
  int SecondBottom() const { return secondBottom_; }

 private:
  void ResetSecond();

  RECT area_;
  int logoHeight_;
  int secondHeight_;
  bool scrolling_ = false;
  bool phase_ = false;
  int secondTop_ = 0;
  int secondBottom_ = 0;
  HWND timerWindow_ = 0;
};

}  // namespace vd
