// Test support for the file operations: the view's state (both sides' file lists and
// list boxes, their paths, tree mode) over a real PC drive C: in a temporary folder and
// the palmtop emulator on a pseudo-terminal serving another temporary folder as its C:.
// Message boxes are answered by a MessageBoxRecorder, dialogs from a script.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mainapp.h"
#include "fileops/copyprogress.h"
#include "fileops/dialogs.h"
#include "fileops/fileops_state.h"
#include "palmtop/hplink.h"
#include "platform/dos.h"
#include "platform/dospath.h"
#include "platform/drivemap.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "support/emulator_process.h"
#include "view/drivescan.h"
#include "view/filelist.h"
#include "view/treecache.h"
#include "view/viewservices.h"

namespace vd::test {

namespace fs = std::filesystem;
using vdtest::ReadText;
using vdtest::TempDir;

inline void WriteText(const fs::path& path, const std::string& bytes) { vdtest::WriteFile(path, bytes); }

// Every regular file below `root` with its bytes, by relative path.
inline std::map<std::string, std::string> Contents(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = ReadText(e.path());
  return out;
}

// Every directory below `root`, by relative path.
inline std::vector<std::string> Directories(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_directory()) out.push_back(fs::relative(e.path(), root).string());
  std::sort(out.begin(), out.end());
  return out;
}

// The dialogs' answers; every dialog shown is recorded.
class ScriptedOpsDialogs : public FileOpsDialogs {
 public:
  std::function<bool(CRenameDlg&)> rename;
  std::function<bool(CMakeDirDlg&)> makeDir;
  std::function<bool(CSearchDlg&)> search;
  std::function<void(CNameListDlg&)> nameList;  // empty: OK with no line
  std::vector<CNameListDlg> namesShown;         // each list as it was shown
  CopyProgressWindow* progress = nullptr;

  bool Rename(CRenameDlg& d) override { return rename && rename(d); }
  bool MakeDir(CMakeDirDlg& d) override { return makeDir && makeDir(d); }
  bool Search(CSearchDlg& d) override { return search && search(d); }
  void NameList(CNameListDlg& d) override {
    d.OnInitDialog();
    if (nameList)
      nameList(d);
    else
      d.OnOK(-1);
    namesShown.push_back(d);
    namesShown.back().names = nullptr;
  }
  CopyProgressWindow* CopyProgress() override { return progress; }
};

// The view's state for the file operations.
class TestView : public ViewServices {
 public:
  TestView(CMainApp& app, HWND window, CHPLink& link, ScriptedOpsDialogs& dialogs, std::string cacheFolder)
      : app_(app),
        window_(window),
        link_(link),
        hpDisk_(link),
        dialogs_(dialogs),
        cache_(std::move(cacheFolder)),
        pc_(Side::Pc, pcDisk_, form_.pc, app.PathPC, pcTreeMode_, pcSort_, filter_),
        hp_(Side::Palmtop, hpDisk_, form_.hp, app.PathOG, hpTreeMode_, hpSort_, filter_) {}

  CMainApp& App() override { return app_; }
  CHPLink& Link() override { return link_; }
  HWND Window() const override { return window_; }
  FileOpsDialogs& OpsDialogs() override { return dialogs_; }
  ScanWindow* DriveScanWindow() override { return nullptr; }
  Side ActiveSide() const override { return active_; }
  void SetActiveSide(Side side) override { active_ = side; }
  Pane& PaneOf(Side side) override { return side == Side::Pc ? pc_ : hp_; }
  FileList& Files(Side side) { return PaneOf(side).files; }
  FileListBox& FileBox(Side side) { return PaneOf(side).controls.files; }
  DirTree& Tree(Side side) { return PaneOf(side).tree; }
  TreeList& TreeBox(Side side) { return PaneOf(side).controls.tree; }
  bool InTreeMode(Side side) { return PaneOf(side).InTreeMode(); }
  void SetTreeMode(Side side, bool tree) override {
    std::int16_t& mode = PaneOf(side).treeMode;
    if ((mode != 0) == tree) return;
    mode = tree ? 1 : 0;
    if (tree)
      ReadTree(side);
    else
      RefreshPane(side);
  }
  std::string CurrentPath(Side side) { return PaneOf(side).path; }
  bool ChangeDirAndShow(Side side, const std::string& path) override {
    if (side == Side::Pc) {
      if (ChangePcDir(path) != 0) return false;
      app_.PathPC = DosGetCurDir().value_or(app_.PathPC);
      return true;
    }
    if (!link_.IsConnected() || link_.ChangeDir(path.c_str()) != 0) return false;
    char buffer[kHpPathBufferSize] = {};
    if (link_.GetCurrentDir(buffer) != 0) return false;
    app_.PathOG = buffer;
    if (app_.PathOG.size() < 3) app_.PathOG += '\\';
    return true;
  }
  void RefreshPane(Side side) override {
    ++refreshes[side == Side::Pc ? 0 : 1];
    if (InTreeMode(side)) {
      ReadTree(side);
      return;
    }
    ListSummary summary;
    if (side == Side::Pc)
      summary = ReadPcFileList(Files(side), app_.PathPC, "*.*");
    else if (link_.ChangeDir(app_.PathOG.c_str()) == 0)
      summary = ReadPalmtopFileList(link_, Files(side), "*.*");
    SortFileList(Files(side), kSortName);
    FileBox(side).Reset(static_cast<int>(Files(side).size()));
    // A broken-off palmtop listing is kept and said, as the program's view does.
    PaneOf(side).listed = side == Side::Palmtop ? summary.listed : DriveResult{};
    if (!PaneOf(side).listed.Ok())
      ShowBox(ListingFailureText(side, ShownName(side, CurrentPath(side)), summary.listed.code), res::IDS_ERROR,
              MB_OK | MB_ICONEXCLAMATION);
  }
  DriveResult LastListing(Side side) const override { return side == Side::Pc ? pc_.listed : hp_.listed; }
  void ShowPathLabel(Side side, const std::string& path) override {
    (side == Side::Pc ? app_.PathPC : app_.PathOG) = path;
    if (onPathLabel) onPathLabel(side, path);
  }
  void OpenCaretEntry(Side side) override {
    const FileEntry& entry = Files(side)[static_cast<size_t>(FileBox(side).caret)];
    if (ChangeDirAndShow(side, JoinPath(CurrentPath(side), EntryFileName(entry)))) RefreshPane(side);
  }
  void EnterInTree(Side side) override { RunTreeCommand(TreeBox(side), Tree(side), TreeCommand::kDoubleClick); }
  void FocusActivePane() override {}
  void UpdateStatus(Side) override {}
  void Repaint() override {}
  void RemoveTreeCache(Side side) override { cache_.Delete(side, CurrentPath(side)[0]); }
  void SaveTreeCache(Side side) override { cache_.Save(side, CurrentPath(side)[0], Tree(side)); }
  int ShowBox(const std::string& text, unsigned captionId, unsigned flags) override {
    const Side saved = active_;
    const int answer = MessageBox(window_, text, std::string(res::LoadString(captionId)), flags);
    active_ = saved;
    return answer;
  }

  // Selects the entries of `side` with these names (EntryFileName); false when one is
  // missing.
  bool Select(Side side, const std::vector<std::string>& names) {
    FileListBox& box = FileBox(side);
    box.ClearSelection();
    for (const std::string& n : names) {
      bool found = false;
      for (size_t i = 0; i < Files(side).size(); ++i)
        if (EntryFileName(Files(side)[i]) == n) {
          box.SetSelected(static_cast<int>(i), true);
          found = true;
        }
      if (!found) return false;
    }
    return true;
  }
  std::vector<int> Selected(Side side) { return FileBox(side).SelectedLines(); }
  // Makes the entry `name` the side's caret line and its only selected line, and the side
  // active; false when there is no such entry.
  bool Caret(Side side, const std::string& name) {
    if (!Select(side, {name})) return false;
    FileBox(side).caret = FileBox(side).SelectedLines()[0];
    active_ = side;
    return true;
  }
  std::vector<std::string> Names(Side side) {
    std::vector<std::string> names;
    for (const FileEntry& e : Files(side)) names.push_back(EntryFileName(e));
    return names;
  }
  TreeCache& Cache() { return cache_; }
  int refreshes[2] = {0, 0};
  std::function<void(Side, const std::string&)> onPathLabel;  // each path label shown

 private:
  void ReadTree(Side side) {
    DriveScanDialog scan(nullptr, &hpDisk_);
    scan.SetSide(side);
    scan.SetStartPath(CurrentPath(side).substr(0, 3));
    scan.Run();
    Tree(side) = scan.Tree();
    FillTreeList(TreeBox(side), Tree(side));
  }

  CMainApp& app_;
  HWND window_;
  CHPLink& link_;
  PcDrive pcDisk_;
  PalmtopDrive hpDisk_;
  ScriptedOpsDialogs& dialogs_;
  TreeCache cache_;
  Side active_ = Side::Pc;
  TesselForm form_;
  std::int16_t pcTreeMode_ = 0, hpTreeMode_ = 0, pcSort_ = 0, hpSort_ = 0;
  std::string filter_ = "*.*";
  Pane pc_, hp_;
};

inline LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class FileOpsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DriveMap map;
    map.Set('C', pc_.path().string());
    SetPcDriveMap(map);
    window_ = CreateWindowHandle(PlainProc);
    link_ = std::make_unique<CHPLink>(window_);
    g_pHPLink = link_.get();
    view_ = std::make_unique<TestView>(app_, window_, *link_, dialogs_, cache_.path().string());
    app_.PathPC = "C:\\";
    app_.PathOG = "C:\\";
  }
  void TearDown() override {
    if (!stagingTemp_.empty()) unsetenv("TEMP");
    view_.reset();
    if (link_->IsConnected()) link_->Disconnect();
    g_pHPLink = nullptr;
    link_.reset();
    DestroyWindow(window_);
    unsetenv("VARDEL_COM1");
    SetPcDriveMap(DriveMap());
  }
  // Palmtop files are staged in `temp` (TEMP), which the PC side sees as drive T:.
  void StageIn(const TempDir& temp) {
    stagingTemp_ = temp.path().string();
    setenv("TEMP", stagingTemp_.c_str(), 1);
    DriveMap map;
    map.Set('C', pc_.path().string());
    map.Set('T', stagingTemp_);
    SetPcDriveMap(map);
  }
  // The emulator serving palmtop_ as its C:, connected at 57600 bit/s; both sides read.
  void Connect(const std::vector<std::string>& options = {}) {
    emulator_ = std::make_unique<vdtest::Emulator>(palmtop_.path(), options);
    link_->SetPort(MakePortAndSpeed(1, 57600));
    link_->Connect();
    ASSERT_TRUE(link_->IsConnected());
    ASSERT_TRUE(view_->ChangeDirAndShow(Side::Palmtop, "C:\\"));
    ASSERT_TRUE(view_->ChangeDirAndShow(Side::Pc, "C:\\"));
    Reread();
  }
  void Reread() {
    view_->RefreshPane(Side::Pc);
    view_->RefreshPane(Side::Palmtop);
  }
  // The texts of the boxes shown so far.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& b : boxes_.Boxes()) texts.push_back(b.text);
    return texts;
  }
  std::vector<std::string> NotCopied() const {
    std::vector<std::string> names;
    for (const CDirName& n : op_.NotCopied) names.push_back(n.name);
    return names;
  }

  TempDir pc_, palmtop_, cache_;
  FileOpContext op_;         // the operation of the batches a test runs itself
  std::string stagingTemp_;  // TEMP while set by StageIn
  CMainApp app_;
  HWND window_ = 0;
  ScriptedOpsDialogs dialogs_;
  MessageBoxRecorder boxes_;
  std::unique_ptr<CHPLink> link_;
  std::unique_ptr<vdtest::Emulator> emulator_;
  std::unique_ptr<TestView> view_;
};

}  // namespace vd::test
