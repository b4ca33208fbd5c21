// The About box's logic: the version text, the logo's home area and the picture scroll
// stepped through whole runs with the fake clock and the platform's window timers.
#include <gtest/gtest.h>

#include <vector>

#include "app/infobox.h"
#include "app/program_version.h"
#include "platform/clock.h"
#include "platform/queue.h"

namespace vd {
namespace {

TEST(VersionText, FromTheFileVersionOrString83Unchanged) {
  EXPECT_EQ(VersionText("Version 1.0", MakeFileVersion(2, 1, 5, 0)), "Version  2.1.5");
  EXPECT_EQ(VersionText("Version 1.0", FileVersion{0x000A0003, 0x00070009}), "Version  10.3.7");
  EXPECT_EQ(VersionText("Version 1.0", std::nullopt), "Version 1.0");
  EXPECT_EQ(VersionText("Release", MakeFileVersion(1, 2, 3, 4)), "Release  1.2.3");  // no space: all of it
  // The program's own text comes from the build's one version.
  const std::string own = "Version  " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
                          std::to_string(kVersionPatch);
  EXPECT_EQ(ProgramVersionText(), own);
}

TEST(LogoArea, CentredBetweenTheEtchedLines) {
  // Lines 10..210 wide; the upper one ends at y 20, the lower one starts at y 100.
  EXPECT_EQ(LogoArea({10, 18, 210, 20}, {10, 100, 210, 102}, 160, 64), (RECT{30, 28, 190, 92}));
  // Odd spaces round towards the upper left.
  EXPECT_EQ(LogoArea({0, 0, 101, 5}, {0, 72, 101, 74}, 40, 64), (RECT{30, 6, 70, 70}));
}

// Drives an InfoScroll as its dialog would: each timer tick that asks for a repaint is
// followed by one paint.
struct ScrollDriver {
  explicit ScrollDriver(const RECT& area, int secondHeight) : scroll(area, secondHeight) {
    scroll.onInvalidate = [this](const RECT& r) {
      ++invalidations;
      EXPECT_EQ(r, scroll.Area());
      frames.push_back(scroll.Paint());
    };
  }
  // Moves the clock by `ms` and delivers the due timer ticks.
  void Run(std::uint32_t ms) {
    for (std::uint32_t t = 0; t < ms; ++t) {
      clock.Advance(1);
      while (DispatchOneMessage()) {
      }
    }
  }
  FakeClock clock{5000};
  ScopedClock scoped{clock};
  InfoScroll scroll;
  int invalidations = 0;
  std::vector<InfoScroll::Frame> frames;
};

TEST(InfoScroll, ARunScrollsOnePixelPerTickThroughBothPhasesAndEndsAtHome) {
  const RECT area{30, 28, 190, 92};  // a 160 x 64 logo
  ScrollDriver d(area, 80);          // a taller second picture
  d.Run(4 * 55);
  EXPECT_EQ(d.invalidations, 0);  // no run: the ticks repaint nothing
  EXPECT_EQ(d.scroll.Paint(), (InfoScroll::Frame{false, 28, 0}));

  d.scroll.OnIconClicked();
  d.Run(54);
  EXPECT_TRUE(d.frames.empty());
  d.Run(1);  // the timer's next tick: one every 55 ms
  ASSERT_EQ(d.frames.size(), 1u);
  EXPECT_EQ(d.frames[0], (InfoScroll::Frame{true, 28, 92}));  // the second picture directly beneath
  d.Run(55 * 200);
  // hL + hS + 1 frames: the logo leaves, then follows the second picture once its bottom
  // is within the logo's height of the top, and the last frame has it at home.
  ASSERT_EQ(d.frames.size(), 64u + 80u + 1u);
  for (size_t k = 0; k < d.frames.size(); ++k) {
    const int second = 92 - static_cast<int>(k);
    const bool phase = k > 80;  // set by the paint of frame 80 (second bottom = 28 + 64)
    const InfoScroll::Frame want{true, phase ? second + 80 : second - 64, second};
    ASSERT_EQ(d.frames[k], want) << "frame " << k;
  }
  EXPECT_EQ(d.frames.back().logoY, area.top);
  EXPECT_FALSE(d.scroll.Scrolling());
  EXPECT_FALSE(d.scroll.Phase());
  EXPECT_EQ(d.scroll.SecondTop(), 92);
  EXPECT_EQ(d.scroll.SecondBottom(), 172);
  EXPECT_EQ(d.scroll.Paint(), (InfoScroll::Frame{false, 28, 0}));  // drawn at home from now on
  const int afterRun = d.invalidations;
  d.Run(550);
  EXPECT_EQ(d.invalidations, afterRun);
}

TEST(InfoScroll, AShorterSecondPictureBringsTheLogoBackAtOnce) {
  ScrollDriver d({0, 10, 160, 74}, 20);  // second picture 20 high, logo 64
  d.scroll.OnIconClicked();
  d.Run(55 * 100);
  ASSERT_EQ(d.frames.size(), 64u + 20u + 1u);
  // After 20 steps the logo, still partly in the frame, jumps beneath the second picture.
  EXPECT_EQ(d.frames[20], (InfoScroll::Frame{true, 10 - 20, 54}));
  EXPECT_EQ(d.frames[21], (InfoScroll::Frame{true, 53 + 20, 53}));
  EXPECT_EQ(d.frames.back(), (InfoScroll::Frame{true, 10, -10}));
  EXPECT_FALSE(d.scroll.Scrolling());
}

TEST(InfoScroll, AClickDuringARunDoesNotRestartIt) {
  ScrollDriver d({0, 0, 160, 64}, 64);
  d.scroll.OnIconClicked();
  d.Run(55 * 30);
  ASSERT_EQ(d.frames.size(), 30u);
  d.scroll.OnIconClicked();
  d.Run(55);
  EXPECT_EQ(d.frames.back().secondY, 64 - 30);  // the run went on where it was
  d.Run(55 * 200);
  EXPECT_EQ(d.frames.size(), 64u + 64u + 1u);
  // After the run a click starts a new one from the beginning.
  d.scroll.OnIconClicked();
  d.Run(55);
  EXPECT_EQ(d.frames.back(), (InfoScroll::Frame{true, 0, 64}));
}

TEST(InfoScroll, TheTimerEndsWithTheScroll) {
  FakeClock clock;
  ScopedClock scoped(clock);
  int ticks = 0;
  {
    InfoScroll scroll({0, 0, 10, 10}, 10);
    scroll.onInvalidate = [&](const RECT&) { ++ticks; };
    scroll.OnIconClicked();
    EXPECT_EQ(TimeUntilNextMessage(), 55);
  }
  EXPECT_EQ(TimeUntilNextMessage(), -1);
  clock.Advance(1000);
  while (DispatchOneMessage()) {
  }
  EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace vd
