// Test support for the two-pane view: a PC drive C: in a temporary folder, the settings
// and caches in temporary folders, the palmtop emulator on a pseudo-terminal behind COM1
// when a test connects, and scripted answers for the view's dialogs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainapp.h"
#include "palmtop/selectdrive.h"
#include "palmtop/serialdlg.h"
#include "platform/drivemap.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "support/emulator_process.h"
#include "view/tesselview.h"
#include "view/test_tessel_deadline.h"

namespace vd::test {

using vdtest::TempDir;
using vdtest::WriteFile;

// The user's answers to the view's dialogs; every dialog shown is recorded.
class ScriptedDialogs : public ViewDialogs {
 public:
  // Text typed into Filter / Select Files and OK, or nothing for Cancel.
  std::deque<std::optional<std::string>> filterAnswers, selectAnswers;
  // The list-box line chosen in Select Drive, or -1 for Cancel.
  std::deque<int> driveLines;
  // Runs the Serial Communication dialog; empty: Cancel.
  std::function<bool(CSerialDialog&)> serial;

  std::vector<std::string> filterShown;                   // the text each Filter dialog opened with
  std::vector<std::vector<std::string>> driveListsShown;  // each Select Drive dialog's list box
  int serialShown = 0;

  bool Filter(std::string& text) override {
    filterShown.push_back(text);
    return Take(filterAnswers, text);
  }
  bool SelectFiles(std::string& pattern) override { return Take(selectAnswers, pattern); }
  bool SelectDrive(CSelectDriveDialog& dialog) override {
    dialog.OnInitDialog();
    driveListsShown.push_back(dialog.ListLines());
    if (driveLines.empty()) return false;
    const int line = driveLines.front();
    driveLines.pop_front();
    if (line < 0) return false;
    dialog.Select(line);
    return dialog.OnOK();
  }
  bool SerialSettings(CSerialDialog& dialog) override {
    ++serialShown;
    return serial ? serial(dialog) : false;
  }

 private:
  static bool Take(std::deque<std::optional<std::string>>& answers, std::string& text) {
    if (answers.empty()) return false;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    if (!answer) return false;
    text = *answer;
    return true;
  }
};

inline LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class TesselFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VARDEL_CONFIG_DIR", config_.path().c_str(), 1);
    ini_ = (config_ / "VARDEL.INI").string();
    WriteFile(ini_, "[Install]\nFirstTime=0\n");
    MapDrives();
    app_.LoadSettings(ini_);
    app_.Active = true;
    app_.DateFormat = "%d.%m.%y %H:%M ";
    window_ = CreateWindowHandle(PlainProc);
  }
  void TearDown() override {
    view_.reset();
    DestroyWindow(window_);
    unsetenv("VARDEL_COM1");
    unsetenv("VARDEL_CONFIG_DIR");
    SetPcDriveMap(DriveMap());
  }
  // Drive C: is pc_, D: is pcD_.
  void MapDrives() {
    DriveMap map;
    map.Set('C', pc_.path().string());
    map.Set('D', pcD_.path().string());
    SetPcDriveMap(map);
  }
  // The view after its first display.
  CTesselView& MakeView() {
    view_ = std::make_unique<CTesselView>(app_, window_, dialogs_, TreeCache(cache_.path().string()));
    view_->InitialLayout();
    return *view_;
  }
  // The emulator serving palmtop_ as C: (and `options`), on COM1.
  void StartEmulator(const std::vector<std::string>& options = {}) {
    emulator_ = std::make_unique<vdtest::Emulator>(palmtop_.path(), options);
    app_.Device = 1;
    app_.Speed = 57600;
    view_->Link().SetPort(MakePortAndSpeed(1, 57600));
  }
  void Connect() {
    StartEmulator();
    view_->OnCommand(res::ID_CONNECT);
    ASSERT_TRUE(view_->Link().IsConnected());
  }
  // The names of a side's file list, in order ("." and the extension joined).
  std::vector<std::string> Names(Side side) {
    std::vector<std::string> names;
    for (const FileEntry& e : view_->Files(side)) names.push_back(EntryFileName(e));
    return names;
  }
  std::vector<std::string> SelectedNames(Side side) {
    std::vector<std::string> names;
    for (int line : view_->Form().Of(side).files.SelectedLines())
      names.push_back(EntryFileName(view_->Files(side)[static_cast<size_t>(line)]));
    return names;
  }
  int LineOf(Side side, const std::string& name) {
    const std::vector<std::string> names = Names(side);
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }

  TempDir config_, cache_, pc_, pcD_, palmtop_;
  std::string ini_;
  CMainApp app_;
  HWND window_ = 0;
  ScriptedDialogs dialogs_;
  MessageBoxRecorder boxes_;
  std::unique_ptr<vdtest::Emulator> emulator_;
  std::unique_ptr<CTesselView> view_;
};

}  // namespace vd::test
