// The application object: the settings for the whole run, the date format of the file
// lists, the busy cursor, the help-context mapping and the idle work (the first idle
// pass, showing a pending progress dialog, closing the splash window).
//
// The windows themselves belong to the front end; it hands the application the handles
// and the hooks it needs (the view's post-start sequence, the help engine).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "platform/types.h"

namespace vd {

// A modeless progress dialog (the drive scan or a copy) that may have been created while
// the program was inactive: the idle work shows it once the program is active.
class ModelessDialog {
 public:
  virtual ~ModelessDialog() = default;
  virtual bool IsVisible() const = 0;
  // Centres the dialog and shows it.
  virtual void ShowCentred() = 0;

  // Set by the work the dialog shows for as long as it runs; empty otherwise.
  void SetCancel(std::function<void()> cancel) { cancel_ = std::move(cancel); }
  // The dialog's Cancel (its button, Escape, closing it): stops the running work (nothing
  // when none runs).
  void RequestCancel() {
    if (cancel_) cancel_();
  }

 private:
  std::function<void()> cancel_;
};

// The strftime format of entry dates built from a short-date picture and separator: the
// first D, M and Y give "%d", "%m", "%y" each followed by the separator's first
// character, the last separator is dropped and " %H:%M " appended.
std::string BuildDateFormat(std::string_view shortDate, std::string_view separator);
// The same from the international settings ("sShortDate" default "d.m.yy", "sDate"
// default ".").
std::string ReadDateFormat(const std::string& iniFile);

// Where a help request goes.
struct HelpTarget {
  enum Kind { kProgramHelp, kAddHelpIndex } kind = kProgramHelp;
  std::uint16_t context = 0;  // the context of the program's help
  friend bool operator==(const HelpTarget&, const HelpTarget&) = default;
};
// Maps a requested context (low 16 bits used): outside 32700..59000 and the popup
// prompts 32883..32893 give 32802; 32801 gives 32803 unless in context-help mode or with
// F1 down; the Tools items 32805..32836 give 32840; 32842 opens the "AddHelp" file.
HelpTarget MapHelpContext(std::uint32_t context, bool contextHelpMode, bool f1Down);

class CMainApp;

// Marks a running file operation for the life of a scope.
class OperationScope {
 public:
  explicit OperationScope(CMainApp& app);
  ~OperationScope();
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;

 private:
  CMainApp& app_;
};

class CMainApp : public AppSettings {
 public:
  CMainApp();
  ~CMainApp();
  CMainApp(const CMainApp&) = delete;
  CMainApp& operator=(const CMainApp&) = delete;

  // Start-up steps that concern the settings: sets the settings-loaded mark and the busy
  // count to 0, reads the settings, builds the date format, finds the program directory.
  void LoadSettings(const std::string& iniFile);
  // Shut-down: writes the settings when they were loaded. False when a write failed.
  bool SaveSettings();
  bool SettingsLoaded() const { return settingsLoaded_; }
  const std::string& IniFile() const { return iniFile_; }

  // The international settings changed (section name compared ignoring case): true when
  // it was "Intl", then the date format is rebuilt and the caller rereads both lists.
  bool OnWinIniChange(std::string_view section);

  // Nested busy periods through the event host's busy cursor.
  void BeginBusy();
  void EndBusy();
  int BusyCount() const;

  // Idle processing; `count` is 0 on the first call of an idle period. True while more
  // idle time is wanted.
  bool OnIdle(long count);

  // Maps a help request and hands it to the help engine.
  void WinHelp(std::uint32_t context, bool contextHelpMode = false, bool f1Down = false);

  // Members the rest of the program reads.
  std::string DateFormat;
  std::string ProgramDir;  // the program file's folder, with its final separator
  bool IntlChanged = false;
  bool Active = false;  // the application is active
  HWND MainWindow = 0;
  HWND Splash = 0;  // the splash window while it lives
  std::uint32_t SplashStart = 0;
  ModelessDialog* ProgressDialog = nullptr;  // the current scan or copy dialog
  // The file operations that run (OperationScope); while one runs, or while the main window
  // is disabled (a link call, a progress dialog), the lists it uses are not reread.
  int RunningOperations = 0;
  // Whether the lists may be reread now (no operation runs, the main window is enabled).
  bool MayRereadLists() const;

  // Hooks of the front end.
  std::function<bool(long)> DefaultIdle;  // the framework's idle work; true: more wanted
  std::function<void()> PostStart;        // the view's post-start sequence, run once
  std::function<void(const HelpTarget&, const std::string& addHelp)> HelpEngine;

  // Registers a modeless progress dialog as the current one and, while the program is
  // active, disables the main window and shows the dialog centred (otherwise the idle
  // work does that once the program is active). Null forgets the current dialog and
  // enables the main window again.
  void SetProgressDialog(ModelessDialog* dialog);

  // Before a message is translated: a key press or a mouse-button press (client or
  // non-client area) posts the splash window, if any, a close request. True when the
  // message is such a press (the front end then also hides the bars' hover hints).
  bool PreTranslateMessage(UINT message);

  // The splash window was shown: its time starts now.
  void StartSplash(HWND splash);
  // Closes the splash window (if any) and repaints the main window.
  void DestroySplash();
  // Closes the splash window once more than 2500 ms have passed since it was shown (the
  // idle work's rule, for a front end without idle processing).
  void CloseSplashWhenDue();

 private:
  void ShowProgressDialog();

  std::string iniFile_;
  bool settingsLoaded_ = false;
  bool firstIdle_ = true;
  std::uint32_t idleStart_ = 0;
};

// The program's one application object (null when there is none).
extern CMainApp* g_pMainApp;

}  // namespace vd
