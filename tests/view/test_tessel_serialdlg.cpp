// The Serial Communication dialog and the Select Drive dialog: their lists, buttons and
// results, and detection trying every port and speed in order against the emulator on
// COM2 while COM1 is a line where nobody answers.
#include "platform/clock.h"
#include "platform/portmap.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "view/test_tessel_fixture.h"

namespace vd {
namespace {

using namespace res;
using test::DeadLine;

// A window that shows the dialog by recording it; `onPump` plays the user's clicks.
class ScriptedSerialWindow : public SerialDialogWindow {
 public:
  // The window attaches itself to the dialog here, so it must be built before OnInitDialog for the
  // timer request to be recorded. It keeps a reference, so the dialog has to outlive it.
  explicit ScriptedSerialWindow(CSerialDialog& dialog) : dialog_(dialog) { dialog.SetWindow(this); }
  void Refresh() override {
    // Only a changed status line is recorded, so repeated refreshes during one probe leave a
    // single entry. The first text is recorded even when it is empty.
    if (statusLines.empty() || statusLines.back() != dialog_.StatusLine()) statusLines.push_back(dialog_.StatusLine());
  }
  void PumpMessages() override {
    ++pumps;
    // The count is raised before the call, so the callback sees 1 for the first pump.
    if (onPump) onPump(pumps);
  }
  void StartTimer(unsigned ms) override { timerMs = ms; }
  void StopTimer() override { timerStopped = true; }
  void Close(int how) override { result = how; }
  void Help(unsigned context) override { helpShown.push_back(context); }

  std::vector<std::string> statusLines;
  std::function<void(int)> onPump;
  int pumps = 0;
  unsigned timerMs = 0;
  bool timerStopped = false;
  // 0 means the dialog has not closed, which works because IDOK and IDCANCEL are both nonzero.
  int result = 0;
  std::vector<unsigned> helpShown;

 private:
  CSerialDialog& dialog_;
};

class SerialDialog : public test::TesselFixture {
 protected:
  void SetUp() override {
    TesselFixture::SetUp();
    // Only COM1 and COM2 exist.
    setenv("VARDEL_COM3", "/nonexistent/tty3", 1);
    setenv("VARDEL_COM4", "/nonexistent/tty4", 1);
    // Probes on a silent line end by their time-out: let the clock move by itself.
    clock_.SetAutoAdvance(250);
  }
  void TearDown() override {
    for (const char* v : {"VARDEL_COM2", "VARDEL_COM3", "VARDEL_COM4"}) unsetenv(v);
    TesselFixture::TearDown();
  }
  // The emulator (with `options`) on COM2 and a dead line on COM1.
  void PalmtopOnCom2(const std::vector<std::string>& options = {}) {
    // The emulator has to be running before its pty can be asked for. COM1 is set after the start,
    // so the dead line wins over a device that the start may have put there.
    StartEmulator(options);
    setenv("VARDEL_COM2", emulator_->pty().c_str(), 1);
    setenv("VARDEL_COM1", dead_.path().c_str(), 1);
  }
  static std::string Testing(int port, unsigned speed) {
    char text[80];
    std::snprintf(text, sizeof text, "Testing COM%d with %u baud ...", port, speed);
    return text;
  }
  DeadLine dead_;
  // The member order matters: the clock is built before the scope that installs it and destroyed
  // after it.
  FakeClock clock_{TimerCount()};
  ScopedClock scopedClock_{clock_};
};

TEST_F(SerialDialog, OpensWithThePortsAndTheRadioButtonOfTheSpeed) {
  CTesselView& view = MakeView();
  struct Case {
    unsigned speed;
    unsigned radio;
  };
  // 14400 has no radio button of its own and falls back to the one for 19200.
  const Case cases[] = {{1200, IDC_BAUD_1200}, {9600, IDC_BAUD_9600}, {57600, IDC_BAUD_57600}, {14400, IDC_BAUD_19200}};
  for (const Case& c : cases) {
    CSerialDialog dialog(view.Link(), ini_);
    ScriptedSerialWindow window(dialog);
    dialog.m_nPort = 2;
    // The field has 16 bits; the highest speed used, 57600, still fits below 65536.
    dialog.m_nSpeed = static_cast<std::uint16_t>(c.speed);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.CheckedRadio(), c.radio) << c.speed;
    EXPECT_EQ(dialog.SelectedPort(), 1);
    // No timer has been requested, because m_bAuto was not set; the auto mode test below expects
    // 200 ms.
    EXPECT_EQ(window.timerMs, 0u);
    ASSERT_GE(dialog.PortEntries().size(), 4u);
    EXPECT_EQ(dialog.PortEntries()[2], "COM3 (/nonexistent/tty3)");
    for (size_t i = 0; i < dialog.PortEntries().size(); ++i)
      EXPECT_EQ(dialog.PortEntries()[i].substr(0, 4), "COM" + std::to_string(i + 1));
  }
}

TEST_F(SerialDialog, OkTakesThePortDigitAndTheCheckedSpeed) {
  CTesselView& view = MakeView();
  CSerialDialog dialog(view.Link(), ini_);
  ScriptedSerialWindow window(dialog);
  dialog.m_nPort = 1;
  dialog.OnInitDialog();
  dialog.OnSelectPort(2);
  dialog.OnRadio(IDC_BAUD_38400);
  dialog.OnRadio(999);  // not a radio button of the dialog
  EXPECT_EQ(dialog.CheckedRadio(), IDC_BAUD_38400);
  dialog.OnHelp();
  EXPECT_EQ(window.helpShown, std::vector<unsigned>{ID_SERIAL_SETTINGS});
  dialog.OnOK();
  EXPECT_EQ(window.result, IDOK);
  EXPECT_EQ(dialog.PortAndSpeed(), MakePortAndSpeed(3, 38400));
}

TEST_F(SerialDialog, TheUserGivesTheDeviceOfAPort) {
  CTesselView& view = MakeView();
  // The variable set by SetUp would hide the device from the settings file, so it is removed for
  // this port; COM4 keeps its variable for the precedence check.
  unsetenv("VARDEL_COM3");
  CSerialDialog dialog(view.Link(), ini_);
  ScriptedSerialWindow window(dialog);
  dialog.OnInitDialog();
  ASSERT_TRUE(dialog.SetPortDevice(2, dead_.path()));
  EXPECT_EQ(dialog.PortEntries()[2], "COM3 (" + dead_.path() + ")");
  EXPECT_EQ(dialog.PortDevice(2), dead_.path());
  EXPECT_EQ(PortDevicePath(3, ini_), dead_.path());  // kept in the settings file
  // The environment's device wins over the settings file.
  EXPECT_TRUE(dialog.SetPortDevice(3, "/dev/ttyUSB7"));
  EXPECT_EQ(dialog.PortEntries()[3], "COM4 (/nonexistent/tty4)");
  EXPECT_FALSE(dialog.SetPortDevice(99, "/dev/null"));
  ASSERT_TRUE(dialog.SetPortDevice(2, ""));
  // Clearing the device must give the same path as a settings file that holds no entry for the
  // port.
  EXPECT_EQ(PortDevicePath(3, ini_), PortDevicePath(3, ini_ + ".none"));
}

TEST_F(SerialDialog, SerialSettingsStoresTheChoiceOnOkOnly) {
  CTesselView& view = MakeView();
  dialogs_.serial = [](CSerialDialog& dialog) {
    // The view creates the dialog and hands it to this callback, so the window is attached here
    // and lives just as long as the scripted session.
    ScriptedSerialWindow window(dialog);
    dialog.OnInitDialog();
    dialog.OnSelectPort(1);
    dialog.OnRadio(IDC_BAUD_9600);
    dialog.OnOK();
    return window.result == IDOK;
  };
  view.OnCommand(ID_SERIAL_SETTINGS);
  EXPECT_EQ(app_.Device, 2);
  EXPECT_EQ(app_.Speed, 9600);
  EXPECT_EQ(view.Link().Port(), 2u);
  EXPECT_EQ(view.Link().Speed(), 9600u);
  // The second session changes the radio button but returns false, so port and speed must stay as
  // the first session stored them.
  dialogs_.serial = [](CSerialDialog& dialog) {
    dialog.OnInitDialog();
    dialog.OnRadio(IDC_BAUD_1200);
    return false;
  };
  view.OnCommand(ID_SERIAL_SETTINGS);
  EXPECT_EQ(app_.Speed, 9600);
}

TEST_F(SerialDialog, DetectionTriesEveryPortAtEachSpeedAndFindsThePalmtop) {
  CTesselView& view = MakeView();
  // The emulator ignores its first requests, so the probes at 57600 and 38400 fail.
  PalmtopOnCom2({"--fault", "1:drop", "--fault", "2:drop", "--fault", "3:drop", "--fault", "4:drop"});
  CSerialDialog dialog(view.Link(), ini_);
  ScriptedSerialWindow window(dialog);
  dialog.m_nPort = 1;
  dialog.OnInitDialog();
  std::vector<std::pair<int, unsigned>> shownDuringProbe;
  window.onPump = [&](int) {
    // Each pump records the port, raised by 1 to a COM number, and the speed that the controls
    // show, so the test can see them follow the running probe.
    shownDuringProbe.push_back({dialog.SelectedPort() + 1, CSerialDialog::SpeedOfRadio(dialog.CheckedRadio())});
  };
  dialog.OnDetect();
  // Each speed is tried on both ports before the next lower speed. The empty texts at the ends are
  // the state after opening and the cleared line after the detection.
  EXPECT_EQ(window.statusLines,
            (std::vector<std::string>{"", Testing(1, 57600), Testing(2, 57600), Testing(1, 38400), Testing(2, 38400),
                                      Testing(1, 19200), Testing(2, 19200), ""}));
  EXPECT_EQ(shownDuringProbe.back(), (std::pair<int, unsigned>{2, 19200}));
  EXPECT_TRUE(dialog.Detected());
  EXPECT_EQ(dialog.SelectedPort(), 1);
  EXPECT_EQ(dialog.CheckedRadio(), IDC_BAUD_19200);
  EXPECT_EQ(dialog.FocusedButton(), CSerialDialog::Focus::Ok);
  EXPECT_TRUE(dialog.ButtonsEnabled());
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, LoadString(IDS_HP_DETECTED));
  EXPECT_FALSE(view.Link().IsConnected());  // detection never connects
  EXPECT_EQ(window.result, 0);              // the dialog stays open
}

TEST_F(SerialDialog, CancelStopsTheDetectionAfterTheRunningProbeAndASecondCancelCloses) {
  CTesselView& view = MakeView();
  DeadLine com2;
  setenv("VARDEL_COM1", dead_.path().c_str(), 1);
  // COM2 is silent as well, so no probe can succeed before the cancel arrives.
  setenv("VARDEL_COM2", com2.path().c_str(), 1);
  CSerialDialog dialog(view.Link(), ini_);
  ScriptedSerialWindow window(dialog);
  dialog.OnInitDialog();
  window.onPump = [&](int pump) {
    EXPECT_FALSE(dialog.ButtonsEnabled());
    dialog.OnOK();                  // ignored while detecting
    dialog.OnRadio(IDC_BAUD_1200);  // ignored too
    // Cancelling in the second pump must leave the count at 2: no further probe starts.
    if (pump == 2) dialog.OnCancel();
  };
  dialog.OnDetect();
  EXPECT_EQ(window.pumps, 2);
  EXPECT_EQ(window.statusLines.back(), "");
  EXPECT_FALSE(dialog.Detected());
  EXPECT_FALSE(dialog.Detecting());
  EXPECT_EQ(dialog.FocusedButton(), CSerialDialog::Focus::Cancel);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, LoadString(IDS_NO_HP_DETECTED));
  EXPECT_EQ(window.result, 0);
  // The first cancel merely ended the detection and left the result at 0. With no detection
  // running, the same call closes the dialog.
  dialog.OnCancel();
  EXPECT_EQ(window.result, IDCANCEL);
}

TEST_F(SerialDialog, AutoModeDetectsOnTheTimerAndClosesByItself) {
  CTesselView& view = MakeView();
  PalmtopOnCom2();
  CSerialDialog dialog(view.Link(), ini_);
  ScriptedSerialWindow window(dialog);
  dialog.m_bAuto = 1;
  dialog.OnInitDialog();
  EXPECT_EQ(window.timerMs, 200u);
  EXPECT_TRUE(dialog.TimerRunning());
  // The test fires the timer by hand. The detection runs inside this call, stops the timer and
  // closes with IDOK on success.
  dialog.OnTimer();
  EXPECT_TRUE(window.timerStopped);
  EXPECT_EQ(window.result, IDOK);
  // The emulator drops nothing here, so COM2 answers at 57600, the first speed tried.
  EXPECT_EQ(dialog.PortAndSpeed(), MakePortAndSpeed(2, 57600));
}

TEST(SelectDriveDialog, ShowsTheLinesInLetterOrderAndAnswersThePositionHandedIn) {
  CSelectDriveDialog dialog({"A:\\", "C:\\DOS", "D:\\"}, "C:\\WORK");
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.ListLines(), (std::vector<std::string>{"A:\\", "C:\\DOS", "D:\\"}));
  EXPECT_EQ(dialog.Selected(), 1);
  dialog.Select(2);
  ASSERT_TRUE(dialog.OnOK());
  EXPECT_EQ(dialog.ChosenText(), "D:\\");
  EXPECT_EQ(dialog.ChosenPosition(), 2);
  // Without a selection OK keeps the dialog open.
  CSelectDriveDialog none({"A:\\"}, "Q:\\");
  none.OnInitDialog();
  EXPECT_EQ(none.Selected(), -1);
  EXPECT_FALSE(none.OnOK());
  EXPECT_EQ(CSelectDriveDialog::HelpContext(), ID_SELECT_DRIVE);
}

}  // namespace
}  // namespace vd
