// The view's two sides: rereading them, their path labels, status lines, the focus and
// the notifications of their controls.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/batchrate.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/eventhost.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "view/filelist.h"
#include "view/listdraw.h"
#include "view/tesselview.h"
#include "view/treeside.h"

namespace vd {

using namespace res;

namespace {

// The drive that becomes current when the current drive itself fails (the drive of the
// program's own folders).
constexpr char kFallbackDrive = 'C';

// Formats twice, first to learn the length and then into a string of that size; a formatting error
// gives an empty text. The format comes from the string resources, so the argument types at each
// call must match it by hand.
std::string Printf(unsigned formatId, auto... args) {
  const std::string format(LoadString(formatId));
  const int n = std::snprintf(nullptr, 0, format.c_str(), args...);
  std::string text(static_cast<size_t>(std::max(n, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, format.c_str(), args...);
  return text;
}

}  // namespace

// Drops folders from the front, after the root, until the text fits. At 8 pixels a character,
// "C:\DOCS\OLD\*.TXT" takes 136; for a width of 120 there are 120 - 48 = 72 available, so "DOCS\"
// and "OLD\" both go and "C:\...\*.TXT" remains.
std::string ShortenPathLabel(const std::string& text, int width, const std::function<int(std::string_view)>& measure) {
  if (std::count(text.begin(), text.end(), '\\') <= 1 || measure(text) <= width) return text;
  const int available = width - 2 * measure("...");
  const size_t rootEnd = std::min(text.find('\\') + 1, text.size());  // just after "C:\"
  const std::string root = text.substr(0, rootEnd);
  std::string rest = text.substr(rootEnd);
  bool removed = false;
  while (measure(root + rest) > available) {
    const size_t next = rest.find('\\');
    // The last part is never removed, so a long one can still be wider than the label.
    if (next == std::string::npos) break;
    rest.erase(0, next + 1);
    removed = true;
  }
  return removed ? root + "...\\" + rest : root + rest;
}

void CTesselView::ShowPathLabel(const std::string& path, Side side) {
  const BusyCursorScope busy;
  std::string text = path;
  if (text.empty() || text.back() != '\\') text += '\\';
  text += PaneOf(side).filter;
  text = AnsiName(text, side);
  SideControls& controls = form_.Of(side);
  if (controls.pathLabelWidth > 0) {
    // The text is measured in the label's font, and the surface gets its former font back
    // afterwards.
    Surface& screen = ScreenSurface();
    const HFONT previous = screen.SelectFont(labelFont);
    text =
        ShortenPathLabel(text, controls.pathLabelWidth, [&screen](std::string_view s) { return screen.TextWidth(s); });
    screen.SelectFont(previous);
  }
  controls.path = text;
  // The pane keeps the plain path, without filter, conversion or shortening, because later
  // directory changes are built from it.
  PaneOf(side).path = path;
  Changed();
}

// The label and the pane's path change only after the drive has accepted the directory; on failure
// both stay as they were. The path the drive reports is preferred to the one passed in.
bool CTesselView::ChangeDirAndShow(Side side, const std::string& path) {
  if (side == Side::Palmtop && !PalmtopUsable()) return false;
  Drive& drive = PaneOf(side).drive;
  if (!drive.ChangeDir(path).Ok()) return false;
  ShowPathLabel(drive.CurrentDir().value_or(path), side);
  return true;
}

std::string CTesselView::PalmtopCurrentDir(char fallbackLetter) {
  char buffer[kHpPathBufferSize] = {};
  std::string dir;
  if (link_->GetCurrentDir(buffer) == LX_OK) {
    dir.assign(buffer, strnlen(buffer, sizeof buffer));
  } else {
    dir = std::string(1, fallbackLetter) + ":\\";
  }
  // A bare "C:" becomes "C:\", so that callers find a root of three characters.
  if (dir.size() < 3) dir += '\\';
  return dir;
}

void CTesselView::FillFileList(Side side) {
  FileList& list = Files(side);
  list.clear();
  // The PC drive lists "PathPC" by name; the palmtop lists its current folder.
  Pane& pane = PaneOf(side);
  if (side == Side::Pc) pane.drive.ChangeDir(pane.path);
  const ListSummary summary = ReadFileList(pane.drive, list, pane.filter);
  SortFileList(list, pane.sortOrder);
  SideControls& controls = form_.Of(side);
  // One flag per entry: a line number in the box is also the index into the list, so the box is
  // reset each time the list is filled.
  controls.files.Reset(static_cast<int>(list.size()));
  // A palmtop listing that broke off is never shown as if complete. (A PC folder that
  // cannot be read lists nothing, as before: its change of folder said so.)
  pane.listed = side == Side::Palmtop && link_->IsConnected() ? summary.listed : DriveResult{};
  controls.summary = pane.listed.Ok() ? summary.Text() : summary.Text() + " (incomplete)";
  Changed();
  // The warning comes last, when the list, the box and the summary already agree.
  if (!pane.listed.Ok()) WarningText(ListingFailureText(side, OemToUtf8(pane.path), pane.listed.code), IDS_ERROR);
}

void CTesselView::ReadTree(Side side) {
  SideControls& controls = form_.Of(side);
  TreeSide read = ReadTreeSide(side, PaneOf(side).path, cache_, dialogs_.DriveScanWindow(), &hp_.drive);
  Tree(side) = std::move(read.tree);
  controls.tree = std::move(read.list);
  controls.summary = std::move(read.summary);
  Changed();
  if (read.failure != LX_OK)
    WarningText(ListingFailureText(side, OemToUtf8(PaneOf(side).path.substr(0, 3)), read.failure), IDS_ERROR);
}

// Enters the drive chosen in the side's drive list and rereads its tree or files. A palmtop pane
// without a connection is not read; the PC side just becomes active.
void CTesselView::RefreshPane(Side side) {
  const std::uint16_t saved = activeSide_;
  if (side == Side::Palmtop && !link_->IsConnected()) {
    activeSide_ = 1;
    return;
  }
  // The side being read counts as active until the reading is done (1 is the PC, 0 the palmtop);
  // the saved side is put back afterwards.
  activeSide_ = side == Side::Pc ? 1 : 0;
  const BusyCursorScope busy;
  Pane& pane = PaneOf(side);
  pane.space = {};
  if (side == Side::Pc)
    EnterSelectedPcDrive();
  else
    EnterSelectedPalmtopDrive();
  if (pane.InTreeMode())
    ReadTree(side);
  else
    FillFileList(side);
  activeSide_ = saved;
  // The PC side takes the focus back; the palmtop side keeps the active side if it may.
  if (side == Side::Pc)
    FocusActivePane();
  else
    SetActiveSide(ActiveSide());
}

void CTesselView::EnterSelectedPcDrive() {
  const std::string item = form_.pc.drives.SelectedText();
  const char previous = DosCurrentDrive();
  // Without a selected item the current DOS drive is used.
  char letter = item.size() > 2 ? AsciiUpper(item[2]) : previous;
  std::optional<std::string> dir;
  if (DosSetDrive(letter) == 0) dir = DosGetCurDir(letter);
  if (!dir) {
    // While the warning is up, OnDriveSelChange returns early for the PC side, so it cannot start
    // another refresh from inside this one.
    inPcDriveChange_ = true;
    Warning(IDS_DRIVE_NOT_READY, IDS_ERROR);
    inPcDriveChange_ = false;
    // If A fails while D was current, D is entered again; if D itself was current and fails, C is
    // taken.
    letter = letter != previous ? previous : kFallbackDrive;
    DosSetDrive(letter);
    dir = DosGetCurDir(letter);
  }
  // The letter may have changed above, so the drive list is set to the drive really entered.
  form_.pc.drives.Select(DriveItem(letter));
  if (dir) ChangeDirAndShow(Side::Pc, *dir);
  pc_.driveNumber = letter - 64;
  // Free space of the drive of "PathPC"; a drive that does not tell it shows 0 MB, 0% free.
  pc_.space = {0, 0};
  if (!pc_.path.empty()) pc_.drive.FreeSpace(pc_.path[0], pc_.space);
}

namespace {

// Without a selection the palmtop drive list selects its third item ("[-C-]" of the
// list before the first connection); a shorter list selects "[-C-]", else its first item.
void SelectDefaultDrive(DriveComboBox& drives) {
  if (drives.selected >= 0 || drives.items.empty()) return;
  if (drives.items.size() > 2) {
    drives.selected = 2;
  } else if (!drives.Select(DriveItem('C'))) {
    drives.selected = 0;
  }
}

}  // namespace

// Brings the link back to the drive shown in the drive list, as PalmtopDrivePaths needs after
// trying the others.
void CTesselView::SelectPalmtopCurrentDrive() {
  DriveComboBox& drives = form_.hp.drives;
  SelectDefaultDrive(drives);
  const std::string item = drives.SelectedText();
  if (item.size() > 2) link_->SelectDrive(item[2] - 64);
}

void CTesselView::EnterSelectedPalmtopDrive() {
  DriveComboBox& drives = form_.hp.drives;
  SelectDefaultDrive(drives);
  const std::string item = drives.SelectedText();
  const char letter = item.size() > 2 ? item[2] : 'C';
  int drive = letter - 64;
  HPDiskFree free{};
  // A drive that cannot be selected sends the list back to the drive of PathOG; one that can be
  // selected but does not report its free space is replaced by C, drive 3.
  if (link_->SelectDrive(drive) != LX_OK) {
    if (!app_.PathOG.empty()) drives.Select(DriveItem(app_.PathOG[0]));
  } else if (link_->GetDiskFree(free) != LX_OK) {
    drives.Select(DriveItem('C'));
    drive = 3;
    link_->SelectDrive(drive);
  }
  const std::string dir = PalmtopCurrentDir(letter);
  // The label and the pane's path change only if the connection still answers and the directory
  // can be entered.
  if (link_->IsConnected() && link_->CheckConnection() && link_->ChangeDir(dir.c_str()) == LX_OK)
    ShowPathLabel(dir, Side::Palmtop);
  hp_.driveNumber = drive;
  hp_.space = {free.freeBytes, std::nullopt};
}

// Does nothing while the application is not active. Without a connection it turns to the PC side,
// whatever side was active before.
void CTesselView::FocusActivePane() {
  if (!app_.Active) return;
  if (!link_->IsConnected()) activeSide_ = 1;
  const Side side = ActiveSide();
  SideControls& active = form_.Of(side);
  if (InTreeMode(side)) {
    form_.focus = side == Side::Pc ? FormFocus::PcTree : FormFocus::HpTree;
    if (active.tree.selected < 0) active.tree.selected = 0;
  } else {
    form_.focus = side == Side::Pc ? FormFocus::PcFiles : FormFocus::HpFiles;
    // The caret line is selected only if no line is; in an empty list the caret is -1, which
    // SetSelected ignores.
    if (active.files.SelectedCount() == 0) active.files.SetSelected(active.files.caret, true);
  }
  // The other side's tree loses its current line here, so a caller that still needs that line has
  // to save it first.
  Other(side).controls.tree.selected = -1;
  Changed();
}

void CTesselView::SetStatus(std::string text) {
  // While a run is shown its text owns the status line, and other texts are dropped rather than
  // kept for later.
  if (!run_) ShowStatus(std::move(text));
}

void CTesselView::ShowStatus(std::string text) {
  status_ = std::move(text);
  if (onStatusText) onStatusText(status_);
}

void CTesselView::ShowRun(const BatchRate* run) {
  // Only the pointer is kept, so the run must stay alive until ShowRun is called with null, which
  // brings back the active side's normal status.
  run_ = run;
  if (run_)
    RefreshRunStatus();
  else
    UpdateStatus(ActiveSide());
}

void CTesselView::RefreshRunStatus() {
  if (!run_) return;
  // Before the first file there is nothing to tell yet: the line stays as it is.
  if (std::string text = run_->Text(); !text.empty() && text != status_) ShowStatus(std::move(text));
}

namespace {

// Number and byte total of the selected lines that are no directories.
std::pair<int, long> SelectedFiles(const FileListBox& box, const FileList& list) {
  int count = 0;
  long bytes = 0;
  for (int line : box.SelectedLines()) {
    // A selected line beyond the end of the list is skipped, so the box and the list may differ in
    // length.
    if (line >= static_cast<int>(list.size())) continue;
    const FileEntry& entry = list[static_cast<size_t>(line)];
    if (entry.IsDirectory()) continue;
    ++count;
    bytes += entry.size;
  }
  return {count, bytes};
}

}  // namespace

void CTesselView::UpdateStatus(Side side) {
  const Pane& pane = PaneOf(side);
  // A pane in tree mode has no selected files to count, so its status is empty.
  if (pane.InTreeMode()) return SetStatus({});
  const auto [count, bytes] = SelectedFiles(pane.controls.files, pane.files);
  SetStatus(side == Side::Pc ? Printf(IDS_PC_STATUS, static_cast<double>(CapacityMb(pane.space)),
                                      PercentFree(pane.space), count, bytes)
                             : Printf(IDS_HP_STATUS, static_cast<double>(FreeKb(pane.space)), count, bytes));
}

// ---- notifications -------------------------------------------------------------------

void CTesselView::OnListFocus(Side side) {
  if (side == Side::Palmtop && !link_->IsConnected()) side = Side::Pc;
  // The other side's file list keeps its selection, as a list box with extended selection
  // does when it loses the focus; its tree loses the current line.
  Other(side).controls.tree.selected = -1;
  SetActiveSide(side);
  SideControls& controls = form_.Of(side);
  if (InTreeMode(side)) {
    // A tree that lost its line to the other side gets it back from the pane's path.
    if (controls.tree.selected < 0) SelectPathInTree(controls.tree, Tree(side), PaneOf(side).path);
    form_.focus = side == Side::Pc ? FormFocus::PcTree : FormFocus::HpTree;
  } else {
    // The caret line is added to the lines still selected; it does not replace them.
    controls.files.SetSelected(controls.files.caret, true);
    form_.focus = side == Side::Pc ? FormFocus::PcFiles : FormFocus::HpFiles;
  }
  UpdateStatus(side);
  Changed();
}

void CTesselView::OnDriveListFocus(Side side) {
  if (side == Side::Palmtop && !link_->IsConnected()) side = Side::Pc;
  for (SideControls* controls : {&form_.pc, &form_.hp}) {
    // Unlike OnListFocus, this takes the file selection and the tree line from both sides.
    controls->files.ClearSelection();
    controls->tree.selected = -1;
  }
  SetActiveSide(side);
  form_.focus = side == Side::Pc ? FormFocus::PcDrives : FormFocus::HpDrives;
  UpdateStatus(side);
  Changed();
}

void CTesselView::OnFileSelChange(Side side) {
  UpdateStatus(side);
  Changed();
}

void CTesselView::OnDriveSelChange(Side side, int index) {
  SideControls& controls = form_.Of(side);
  // An index out of range keeps the former drive, and the pane is still refreshed.
  if (index >= 0 && index < static_cast<int>(controls.drives.items.size())) controls.drives.selected = index;
  if (side == Side::Pc) {
    if (inPcDriveChange_) return;
    form_.pc.files.ClearSelection();
    SetActiveSide(Side::Pc);
    RefreshPane(Side::Pc);
  } else {
    form_.hp.files.ClearSelection();
    SetActiveSide(Side::Palmtop);
    if (PalmtopUsable()) {
      RefreshPane(Side::Palmtop);
    } else if (!app_.PathOG.empty()) {
      // The palmtop cannot be read, so the list shows the drive of PathOG again instead of the one
      // just picked.
      controls.drives.Select(DriveItem(app_.PathOG[0]));
    }
  }
  FocusActivePane();
}

void CTesselView::OnTreeSelChange(Side side, int line) {
  // Palmtop tree selections are ignored while the busy cursor is up, as it is during RefreshPane
  // and OnTree.
  if (side == Side::Palmtop && BusyCursorCount() > 0) return;
  SetActiveSide(side);
  SideControls& controls = form_.Of(side);
  controls.tree.selected = line;
  const std::string& current = PaneOf(side).path;
  const std::string dir = current.substr(0, 2) + NodePath(controls.tree, Tree(side), line < 0 ? 0 : line);
  // The label shows the node's path as the tree gives it.
  if ((side == Side::Pc || PalmtopUsable()) && PaneOf(side).drive.ChangeDir(dir).Ok()) ShowPathLabel(dir, side);
  Changed();
}

void CTesselView::OnFileDoubleClick(Side side) {
  SetActiveSide(side);
  if (side == Side::Palmtop && !PalmtopUsable()) return;
  const FileList& list = Files(side);
  const int caret = form_.Of(side).files.caret;
  if (caret < 0 || caret >= static_cast<int>(list.size())) return;
  const FileEntry& entry = list[static_cast<size_t>(caret)];
  if (!entry.IsDirectory()) {
    if (onViewFile) onViewFile();
    return;
  }
  // The name is relative to the current directory, so the change of directory must succeed before
  // the label and the refresh, which asks the drive for its current directory again. On failure
  // the pane stays as it is.
  const std::string name = EntryFileName(entry);
  if (side == Side::Pc) {
    if (ChangePcDir(name) != 0) return;
    ShowPathLabel(DosGetCurDir().value_or(app_.PathPC), Side::Pc);
    RefreshPane(Side::Pc);
  } else {
    if (link_->ChangeDir(name.c_str()) != LX_OK) return;
    ShowPathLabel(PalmtopCurrentDir(app_.PathOG.empty() ? 'C' : app_.PathOG[0]), Side::Palmtop);
    RefreshPane(Side::Palmtop);
  }
}

}  // namespace vd
