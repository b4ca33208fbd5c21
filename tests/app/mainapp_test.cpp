// The application object's logic: the date format, the help contexts, the busy cursor
// and the idle work, driven by the scripted event host and the fake clock.
#include <gtest/gtest.h>

#include <string>

#include "app/mainapp.h"
#include "platform/clock.h"
#include "platform/scripted_host.h"
#include "platform/window.h"
#include "platform/winmsg.h"
#include "support/child_process.h"

namespace vd {
namespace {

using test::TempDir;
using test::WriteFile;

// The order of day, month and year comes from the picture, while the number of letters and the
// picture's own punctuation count for nothing: "ddd, d MMMM" with "/" gives "%d/%m", the repeated
// day used once. An empty separator gives ".", as "MM-dd-yy" becoming "%m.%d.%y" shows, and the
// time and a closing blank follow in each case.
TEST(DateFormat, FromTheShortDatePicture) {
  const struct {
    const char* picture;
    const char* separator;
    const char* format;
  } cases[] = {
      {"M/d/yy", "/", "%m/%d/%y %H:%M "},      {"dd.MM.yyyy", ".", "%d.%m.%y %H:%M "},
      {"yy-MM-dd", "-", "%y-%m-%d %H:%M "},    {"d.m.yy", ".", "%d.%m.%y %H:%M "},  // the default picture, lower-case m
      {"yyyy/MM/dd", "::", "%y:%m:%d %H:%M "},  // only the separator's first character
      {"ddd, d MMMM", "/", "%d/%m %H:%M "},     // a missing year is left out
      {"MM-dd-yy", "", "%m.%d.%y %H:%M "},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildDateFormat(c.picture, c.separator), c.format) << c.picture;
}

// OnWinIniChange gets only a section name, so it rereads the file that LoadSettings was given. The
// name is matched without regard to case: "intl" stands for [Intl].
TEST(DateFormat, FromTheInternationalSettingsAndTheirChange) {
  TempDir dir;
  const std::string ini = dir / "VARDEL.INI";
  WriteFile(ini, "[Intl]\nsShortDate=M/d/yy\nsDate=/\n");
  CMainApp app;
  app.LoadSettings(ini);
  EXPECT_EQ(app.DateFormat, "%m/%d/%y %H:%M ");
  EXPECT_FALSE(app.IntlChanged);
  WriteFile(ini, "[Intl]\nsShortDate=yy-MM-dd\nsDate=-\n");
  // The file already holds the new picture at this point, so the old DateFormat after "Colors"
  // proves that a change of another section causes no reread.
  EXPECT_FALSE(app.OnWinIniChange("Colors"));
  EXPECT_EQ(app.DateFormat, "%m/%d/%y %H:%M ");
  EXPECT_TRUE(app.OnWinIniChange("intl"));
  EXPECT_EQ(app.DateFormat, "%y-%m-%d %H:%M ");
  EXPECT_TRUE(app.IntlChanged);
}

// Most rows sit on either side of a limit: 32699 falls back to 32802 while 32700 keeps its own
// number, and 59000 passes while 59001 does not. 32801 turns into 32803 unless help mode or F1
// asks for it, and 32805 and 32836 share 32840 while 32837 stands alone.
TEST(HelpContext, Mapping) {
  using K = HelpTarget::Kind;
  const struct {
    std::uint32_t context;
    bool helpMode, f1;
    HelpTarget target;
  } cases[] = {
      {32699, false, false, {K::kProgramHelp, 32802}},
      {32700, false, false, {K::kProgramHelp, 32700}},
      {59000, false, false, {K::kProgramHelp, 59000}},
      {59001, false, false, {K::kProgramHelp, 32802}},
      {32883, false, false, {K::kProgramHelp, 32802}},
      {32893, false, false, {K::kProgramHelp, 32802}},
      {32894, false, false, {K::kProgramHelp, 32894}},
      {32801, false, false, {K::kProgramHelp, 32803}},
      {32801, true, false, {K::kProgramHelp, 32801}},
      {32801, false, true, {K::kProgramHelp, 32801}},
      {32805, false, false, {K::kProgramHelp, 32840}},
      {32836, false, false, {K::kProgramHelp, 32840}},
      {32837, false, false, {K::kProgramHelp, 32837}},
      {32842, false, false, {K::kAddHelpIndex, 32842}},
      {32906, false, false, {K::kProgramHelp, 32906}},
      {0x10000u + 32780, false, false, {K::kProgramHelp, 32780}},  // low 16 bits only
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MapHelpContext(c.context, c.helpMode, c.f1), c.target) << c.context;
  }
  // WinHelp applies the same mapping with neither help mode nor F1, so 32801 arrives as 32803.
  // Only the additional index carries the AddHelp file; program help passes an empty name.
  CMainApp app;
  app.AddHelp = "C:\\EXTRA.HLP";
  std::vector<std::pair<HelpTarget, std::string>> opened;
  app.HelpEngine = [&](const HelpTarget& t, const std::string& file) { opened.emplace_back(t, file); };
  app.WinHelp(32842);
  app.WinHelp(32801);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].second, "C:\\EXTRA.HLP");
  EXPECT_EQ(opened[1].first.context, 32803);
  EXPECT_EQ(opened[1].second, "");
}

TEST(Busy, NestedPeriodsShowTheHourglassOnce) {
  ScriptedEventHost host;
  ScopedEventHost scoped(host);
  CMainApp app;
  // If this took the count to -1, the next BeginBusy would only reach 0 and the cursor would be
  // out of step with the periods.
  app.EndBusy();  // nothing below 0
  EXPECT_EQ(app.BusyCount(), 0);
  app.BeginBusy();
  app.BeginBusy();
  EXPECT_EQ(app.BusyCount(), 2);
  EXPECT_TRUE(host.BusyCursorShown());
  app.EndBusy();
  EXPECT_TRUE(host.BusyCursorShown());
  app.EndBusy();
  app.EndBusy();
  EXPECT_EQ(app.BusyCount(), 0);
  // The host hears of the steps from 0 to 1 and from 1 to 0 only; the inner pair and the surplus
  // calls leave no entry.
  EXPECT_EQ(host.BusyChanges(), (std::vector<bool>{true, false}));
}

// A progress dialog that was created while the program was inactive.
class HiddenDialog : public ModelessDialog {
 public:
  bool IsVisible() const override { return visible; }
  // Showing makes IsVisible true, so a second call to OnIdle can tell that the dialog is already
  // up.
  void ShowCentred() override {
    visible = true;
    ++shows;
  }
  bool visible = false;
  int shows = 0;
};

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// The splash and the idle period both begin at clock 1000, so one run measures both limits. Each
// must be exceeded, not just reached: the splash stays at 2500 ms and goes at 2501, and OnIdle
// still returns true at 3000 ms and false at 3001.
TEST(Idle, FirstIdleSplashAndTheThreeSecondRule) {
  FakeClock clock(1000);
  ScopedClock scoped(clock);
  CMainApp app;
  int postStarts = 0;
  app.PostStart = [&] { ++postStarts; };
  const HWND splash = CreateWindowHandle(Plain);
  app.StartSplash(splash);

  EXPECT_TRUE(app.OnIdle(0));
  EXPECT_EQ(postStarts, 1);
  clock.Advance(2500);
  EXPECT_TRUE(app.OnIdle(1));
  EXPECT_TRUE(IsWindow(splash));  // not more than 2500 ms yet
  clock.Advance(1);
  EXPECT_TRUE(app.OnIdle(2));
  // No message is pumped here, so OnIdle itself must have removed the window before it returned; a
  // key press, by contrast, only posts the close.
  EXPECT_FALSE(IsWindow(splash));
  EXPECT_EQ(app.Splash, 0);
  clock.Advance(499);
  EXPECT_TRUE(app.OnIdle(3));  // 3000 ms since the idle period began
  clock.Advance(1);
  EXPECT_FALSE(app.OnIdle(4));  // more than 3000 ms: no more idle time wanted
  EXPECT_TRUE(app.OnIdle(0));   // a new idle period
  EXPECT_EQ(postStarts, 1);     // the post-start sequence ran once
}

TEST(Idle, DefaultWorkFirstThenThePendingDialogOnceActive) {
  FakeClock clock;
  ScopedClock scoped(clock);
  CMainApp app;
  int postStarts = 0;
  bool frameworkBusy = true;
  app.DefaultIdle = [&](long) { return frameworkBusy; };
  app.PostStart = [&] { ++postStarts; };
  HiddenDialog dialog;
  app.ProgressDialog = &dialog;

  EXPECT_TRUE(app.OnIdle(0));
  EXPECT_EQ(postStarts, 0);  // the framework wanted more idle time first
  // The post-start work is not tied to count 0: it waits for the first OnIdle in which DefaultIdle
  // returns false, here the one with count 1.
  frameworkBusy = false;
  app.OnIdle(1);
  EXPECT_EQ(postStarts, 1);
  EXPECT_EQ(dialog.shows, 0);  // the program is not active
  app.Active = true;
  app.OnIdle(2);
  app.OnIdle(3);
  EXPECT_EQ(dialog.shows, 1);
}

TEST(Idle, AKeyOrMousePressClosesTheSplash) {
  ScriptedEventHost host;
  ScopedEventHost scoped(host);
  CMainApp app;
  int closes = 0;
  // The procedure counts each WM_CLOSE before destroying the window, which lets the test tell a
  // posted close from one sent during PreTranslateMessage.
  const HWND splash = CreateWindowHandle([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CLOSE) {
      ++closes;
      DestroyWindow(h);
      return 0;
    }
    return DefWindowProc(h, m, w, l);
  });
  app.StartSplash(splash);
  EXPECT_FALSE(app.PreTranslateMessage(WM_CLOSE));  // not a press
  const UINT presses[] = {WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_LBUTTONDOWN, WM_RBUTTONDOWN,
                          0x0207,     0x00A1,        0x00A4,      0x00A7};
  // True means that the press is used up. The splash still stands throughout the loop, so the
  // later presses are swallowed like the first.
  for (const UINT press : presses) EXPECT_TRUE(app.PreTranslateMessage(press)) << press;
  EXPECT_EQ(closes, 0);  // posted, not sent
  while (host.Dispatched() < 20 && IsWindow(splash)) host.PumpOnce();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(IsWindow(splash));
}

}  // namespace
}  // namespace vd
