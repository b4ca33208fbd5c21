// The view as the copy progress dialog sees it while the program editor sends its file:
// everything comes from the real view except the PC pane's file list, which holds the
// one entry of the file being edited.
#pragma once

#include "view/viewservices.h"

namespace vd {

class EditorSendView : public ViewServices {
 public:
  // The PC pane is the view's (drive, controls, settings) with `files` as its file list.
  EditorSendView(ViewServices& view, FileList files) : view_(view), pc_(view.PaneOf(Side::Pc), std::move(files)) {}

  CMainApp& App() override { return view_.App(); }
  CHPLink& Link() override { return view_.Link(); }
  HWND Window() const override { return view_.Window(); }
  FileOpsDialogs& OpsDialogs() override { return view_.OpsDialogs(); }
  ScanWindow* DriveScanWindow() override { return view_.DriveScanWindow(); }
  Side ActiveSide() const override { return view_.ActiveSide(); }
  void SetActiveSide(Side side) override { view_.SetActiveSide(side); }
  Pane& PaneOf(Side side) override { return side == Side::Pc ? pc_ : view_.PaneOf(side); }
  void SetTreeMode(Side side, bool tree) override { view_.SetTreeMode(side, tree); }
  bool ChangeDirAndShow(Side side, const std::string& path) override { return view_.ChangeDirAndShow(side, path); }
  void RefreshPane(Side side) override { view_.RefreshPane(side); }
  void FocusActivePane() override { view_.FocusActivePane(); }
  void UpdateStatus(Side side) override { view_.UpdateStatus(side); }
  void Repaint() override { view_.Repaint(); }
  void ShowPathLabel(Side side, const std::string& path) override { view_.ShowPathLabel(side, path); }
  void OpenCaretEntry(Side side) override { view_.OpenCaretEntry(side); }
  void EnterInTree(Side side) override { view_.EnterInTree(side); }
  void RemoveTreeCache(Side side) override { view_.RemoveTreeCache(side); }
  void SaveTreeCache(Side side) override { view_.SaveTreeCache(side); }
  int ShowBox(const std::string& text, unsigned captionId, unsigned flags) override {
    return view_.ShowBox(text, captionId, flags);
  }

 private:
  struct FilesPane : Pane {
    FilesPane(Pane& real, FileList list)
        : Pane(Side::Pc, real.drive, real.controls, real.path, real.treeMode, real.sortOrder, real.filter) {
      files = std::move(list);
      driveNumber = real.driveNumber;
      space = real.space;
    }
  };

  ViewServices& view_;
  FilesPane pc_;
};

}  // namespace vd
