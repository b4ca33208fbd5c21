/*
 * Answers the Tools menu's commands: it edits the tool list through a dialog or starts one tool as
 * a detached program. OnCommand sorts a command id to OnConfigure or Run, which share tools_;
 * until Load has run, that list is empty. Run splits the command line, steps into the tool's own
 * folder if it has one, starts the program and then puts the PC side's drive and directory back,
 * whether or not the start succeeded.
 */
#include "view/toolsmenu.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/drivemap.h"
#include "resources/ids.h"
#include "view/filelist.h"
#include "view/tesselview.h"

namespace vd {

namespace {

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && AsciiUpper(path[0]) >= 'A' && AsciiUpper(path[0]) <= 'Z';
}

std::string WithoutAmpersands(std::string text) {
  std::erase(text, '&');
  return text;
}

}  // namespace

void CToolsMenu::Load() { tools_ = LoadTools(view_.App().IniFile()); }

bool CToolsMenu::OnCommand(unsigned id) {
  if (id == res::ID_TOOLS_CONFIGURE) {
    OnConfigure();
    return true;
  }
  const std::optional<size_t> index = ToolIndexOf(id);
  if (!index) return false;
  // A tool command past the end of the list does nothing but still counts as handled: with three
  // tools, 32808 gives index 3 and the answer is true.
  if (*index < tools_.size()) Run(*index);
  return true;
}

void CToolsMenu::OnConfigure() {
  CToolsDialog dialog(tools_);
  if (!dialogs_.Tools(dialog)) return;
  // The new list is in use from here on even when saving fails; the warning is the only
  // difference, and the callback still runs.
  tools_ = dialog.Result();
  const std::string& ini = view_.App().IniFile();
  if (!SaveTools(tools_, ini)) {
    view_.WarningText("The tools could not be saved in " + ini + ".", res::IDS_ERROR);
  }
  if (onToolsChanged) onToolsChanged();
}

std::optional<ToolFile> CToolsMenu::CurrentFile() const {
  if (view_.ActiveSide() != Side::Pc || view_.InTreeMode(Side::Pc)) return std::nullopt;
  const FileList& files = view_.Files(Side::Pc);
  if (files.empty()) return std::nullopt;
  const int caret = view_.PaneOf(Side::Pc).controls.files.caret;
  const size_t line = caret < 0 ? 0 : static_cast<size_t>(caret);
  if (line >= files.size() || files[line].IsDirectory()) return std::nullopt;
  const std::optional<std::string> folder = DosToHostPath(view_.App().PathPC);
  if (!folder) return std::nullopt;
  return ToolFile{*folder, files[line].name, files[line].extension};
}

// A host folder on a mapped drive becomes a DOS path and is entered. An existing one outside the
// map is returned at once, without touching the current directory. In the other cases the answer
// is the host form of whatever directory is current at the end.
std::string CToolsMenu::EnterInitialDir(const ToolEntry& tool) {
  std::string dir = tool.initialDir;
  if (!dir.empty() && dir.front() == '/') {
    // A host folder: through the drive map when a drive holds it, else as it is.
    if (const std::optional<std::string> dos = PcDriveMap().ToDos(dir)) {
      dir = *dos;
    } else {
      struct stat st {};
      if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
      dir.clear();  // cannot be entered: the current folder stays
    }
  }
  const std::string& pathPc = view_.App().PathPC;
  // The drive is switched only when its letter differs from that of PathPC, ignoring case, so "c:"
  // and "C:\DOCS" count as the same drive.
  if (HasDrive(dir) && (pathPc.empty() || AsciiUpper(dir[0]) != AsciiUpper(pathPc[0]))) DosSetDrive(dir[0]);
  if (!dir.empty()) ChangePcDir(dir);  // a folder that cannot be entered leaves the current one
  return DosToHostPath(DosGetCurDir().value_or("")).value_or("");
}

std::optional<ToolLaunch> CToolsMenu::Run(size_t index) {
  if (index >= tools_.size()) return std::nullopt;
  // A copy, so the entry stays valid if tools_ is replaced while the modal arguments dialog is
  // open.
  const ToolEntry tool = tools_[index];

  const SplitResult command = SplitCommandLine(tool.command);
  // The placeholders are filled before the directory changes, so they stand for the file at the
  // caret now.
  const SplitResult arguments = SplitCommandLine(tool.arguments, ToolPlaceholders(CurrentFile()));
  const std::string program = command.Ok() && !command.args.empty() ? command.args.front() : tool.command;
  const auto unreadable = [](const std::string& what) { return "the command line cannot be read: " + what; };

  const bool changesDir = !tool.initialDir.empty();
  const char savedDrive = DosCurrentDrive();
  ToolLaunch launch;
  launch.workDir = changesDir ? EnterInitialDir(tool) : DosToHostPath(DosGetCurDir().value_or("")).value_or("");
  launch.args = command.args;
  // The command's own arguments come first, then the expanded ones, then the typed ones: "edit -r"
  // with "$N" on the file REPORT and a typed "-x" gives edit, -r, REPORT, -x.
  launch.args.insert(launch.args.end(), arguments.args.begin(), arguments.args.end());

  std::string error = !command.Ok() ? unreadable(command.error) : !arguments.Ok() ? unreadable(arguments.error) : "";
  bool cancelled = false;
  if (error.empty() && tool.askArgs) {
    const std::optional<std::string> typed = dialogs_.AskArguments(WithoutAmpersands(tool.menuText));
    // Cancel sets a flag instead of returning, because the directory may have changed already and
    // has to be put back below.
    cancelled = !typed;
    const SplitResult extra = SplitCommandLine(typed.value_or(""));
    if (!extra.Ok()) error = unreadable(extra.error);
    launch.args.insert(launch.args.end(), extra.args.begin(), extra.args.end());
  }

  std::optional<int> pid;
  if (!cancelled && error.empty()) pid = StartDetached(launch.args, launch.workDir, error);
  if (!cancelled && !pid) Report(program, error);

  if (changesDir) {
    DosSetDrive(savedDrive);
    view_.ChangeDirAndShow(Side::Pc, view_.App().PathPC);
    view_.RefreshPane(Side::Pc);
  } else {
    view_.FocusActivePane();
  }
  if (!pid) return std::nullopt;
  launch.pid = *pid;
  return launch;
}

void CToolsMenu::Report(const std::string& program, const std::string& reason) {
  view_.WarningText("Cannot start the program \"" + program + "\": " + reason + ".", res::IDS_ERROR);
}

}  // namespace vd
