// The program editor behind the View/Edit dispatch: runs a CProgEdit on each request with
// an EditorUi made for it (the Qt window in the program, a scripted one in tests).
#pragma once

#include <functional>
#include <memory>

#include "fileops/viewdispatch.h"
#include "progedit/editorui.h"

namespace vd {

class CMainApp;
class ViewServices;

class CProgEditHost : public FileEditorHost {
 public:
  using UiFactory = std::function<std::unique_ptr<EditorUi>()>;
  CProgEditHost(ViewServices& view, UiFactory makeUi) : view_(view), makeUi_(std::move(makeUi)) {}

  void RunEditor(const EditRequest& request) override;
  // The result of the last run (CProgEdit::Run).
  int LastResult() const { return lastResult_; }

 private:
  ViewServices& view_;
  UiFactory makeUi_;
  int lastResult_ = 0;
};

}  // namespace vd
