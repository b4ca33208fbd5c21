/*
 * Makes the program-wide decisions: how dates are formatted, where help requests go, and when the
 * progress dialog and the splash window come and go. LoadSettings comes before the other settings
 * calls, since it stores the file name that SaveSettings and OnWinIniChange use. SetProgressDialog
 * and StartSplash record state that OnIdle acts on later. The main window is disabled when the
 * progress dialog is shown and enabled when the dialog is forgotten, and MayRereadLists relies on
 * that.
 */
#include "app/mainapp.h"

#include <unistd.h>
#include <climits>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/eventhost.h"
#include "platform/intl.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "platform/winmsg.h"

namespace vd {

CMainApp* g_pMainApp = nullptr;

std::string BuildDateFormat(std::string_view shortDate, std::string_view separator) {
  const char sep = separator.empty() ? '.' : separator[0];
  std::string format;
  bool day = false, month = false, year = false;
  for (const char raw : shortDate) {
    const char c = AsciiUpper(raw);
    bool* seen = c == 'D' ? &day : c == 'M' ? &month : c == 'Y' ? &year : nullptr;
    // Only the first of each letter counts, in the order found: "yyyy-mm-dd" with "-" gives
    // "%y-%m-%d %H:%M ".
    if (seen == nullptr || *seen) continue;
    *seen = true;
    format += c == 'D' ? "%d" : c == 'M' ? "%m" : "%y";
    format += sep;
  }
  // A picture without D, M or Y leaves nothing to drop, and the format is the time alone.
  if (!format.empty()) format.pop_back();
  format += " %H:%M ";
  return format;
}

std::string ReadDateFormat(const std::string& iniFile) {
  return BuildDateFormat(GetIntlString("sShortDate", "d.m.yy", iniFile), GetIntlString("sDate", ".", iniFile));
}

HelpTarget MapHelpContext(std::uint32_t context, bool contextHelpMode, bool f1Down) {
  std::uint16_t c = static_cast<std::uint16_t>(context & 0xFFFFu);
  // The first matching branch wins. 0x18042 is cut to 32834, which lies in 32805..32836 and so
  // becomes 32840.
  if (c < 32700 || c > 59000 || (c >= 32883 && c <= 32893)) {
    c = 32802;
  } else if (c == 32801 && !contextHelpMode && !f1Down) {
    c = 32803;
  } else if (c >= 32805 && c <= 32836) {
    c = 32840;
  }
  if (c == 32842) return {HelpTarget::kAddHelpIndex, c};
  return {HelpTarget::kProgramHelp, c};
}

namespace {

std::string ModuleDir() {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so the string below is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

CMainApp::CMainApp() {
  // The first object claims the global; a later one leaves it alone, and the destructor clears it
  // only for its owner.
  if (g_pMainApp == nullptr) g_pMainApp = this;
}

CMainApp::~CMainApp() {
  if (g_pMainApp == this) g_pMainApp = nullptr;
}

void CMainApp::LoadSettings(const std::string& iniFile) {
  iniFile_ = iniFile;
  settingsLoaded_ = true;
  while (BusyCursorCount() > 0) EndBusyCursor();
  Read(iniFile);
  DateFormat = ReadDateFormat(iniFile);
  ProgramDir = ModuleDir();
}

bool CMainApp::SaveSettings() {
  // Before a load the members hold only defaults, which must not overwrite the user's file; having
  // nothing to write counts as success.
  if (!settingsLoaded_) return true;
  return Write(iniFile_);
}

bool CMainApp::OnWinIniChange(std::string_view section) {
  if (!EqualsIgnoreAsciiCase(section, "Intl")) return false;
  DateFormat = ReadDateFormat(iniFile_);
  IntlChanged = true;
  return true;
}

void CMainApp::BeginBusy() { BeginBusyCursor(); }
void CMainApp::EndBusy() { EndBusyCursor(); }
int CMainApp::BusyCount() const { return BusyCursorCount(); }

void CMainApp::ShowProgressDialog() {
  if (MainWindow != 0) EnableWindow(MainWindow, false);
  ProgressDialog->ShowCentred();
}

// A count rather than a flag, so that operations may nest.
OperationScope::OperationScope(CMainApp& app) : app_(app) { ++app_.RunningOperations; }
OperationScope::~OperationScope() { --app_.RunningOperations; }

bool CMainApp::MayRereadLists() const {
  return RunningOperations == 0 && (MainWindow == 0 || IsWindowEnabled(MainWindow));
}

void CMainApp::SetProgressDialog(ModelessDialog* dialog) {
  ProgressDialog = dialog;
  if (dialog == nullptr) {
    if (MainWindow != 0) EnableWindow(MainWindow, true);
  } else if (Active) {
    ShowProgressDialog();
  }
}

bool CMainApp::PreTranslateMessage(UINT message) {
  // Mouse-button presses of the middle button and of the non-client area, which the
  // platform's message list does not name.
  constexpr UINT kMButtonDown = 0x0207, kNcLButtonDown = 0x00A1, kNcRButtonDown = 0x00A4, kNcMButtonDown = 0x00A7;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case kMButtonDown:
    case kNcLButtonDown:
    case kNcRButtonDown:
    case kNcMButtonDown:
      break;
    default:
      return false;
  }
  // Posted rather than destroyed here, so the window closes when its own message is handled. The
  // result is true even without a splash window.
  if (Splash != 0 && IsWindow(Splash)) PostMessage(Splash, WM_CLOSE, 0, 0);
  return true;
}

void CMainApp::StartSplash(HWND splash) {
  Splash = splash;
  SplashStart = TimerCount();
}

void CMainApp::DestroySplash() {
  if (Splash == 0) return;
  // The window may already be gone while Splash still holds its handle; the handle is then just
  // cleared and the main window repainted.
  if (IsWindow(Splash)) DestroyWindow(Splash);
  Splash = 0;
  if (MainWindow != 0) InvalidateRect(MainWindow, nullptr, true);
}

void CMainApp::CloseSplashWhenDue() {
  // The unsigned difference survives a wrap: from 0xFFFFFF00 to 0x00000A00 is 2816 ms, so the
  // splash is due.
  if (Splash != 0 && static_cast<std::uint32_t>(TimerCount() - SplashStart) > 2500) DestroySplash();
}

bool CMainApp::OnIdle(long count) {
  if (count == 0) idleStart_ = TimerCount();
  // While the framework wants more idle time, everything below waits, including the post-start
  // sequence.
  if (DefaultIdle && DefaultIdle(count)) return true;
  if (firstIdle_) {
    // Cleared before the call, so an idle pass nested inside PostStart cannot run it again.
    firstIdle_ = false;
    if (PostStart) PostStart();
  }
  if (Active && ProgressDialog != nullptr && !ProgressDialog->IsVisible()) ShowProgressDialog();
  CloseSplashWhenDue();
  // (The 16-bit program compacted its heap here; nothing of the kind is needed.)
  return static_cast<std::uint32_t>(TimerCount() - idleStart_) <= 3000;
}

void CMainApp::WinHelp(std::uint32_t context, bool contextHelpMode, bool f1Down) {
  const HelpTarget target = MapHelpContext(context, contextHelpMode, f1Down);
  // The AddHelp name goes along only for that target; the program's own help gets an empty string.
  if (HelpEngine) HelpEngine(target, target.kind == HelpTarget::kAddHelpIndex ? AddHelp : std::string());
}

}  // namespace vd
