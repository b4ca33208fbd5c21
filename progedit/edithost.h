// The program editor as the View/Edit dispatch runs it: one CProgEdit per request, handed
// the request's values and run until its window closes, then destroyed.
#pragma once

#include "fileops/viewdispatch.h"
#include "progedit/editorui.h"

namespace vd {

class CMainApp;
class ViewServices;

class ProgramEditorHost : public FileEditorHost {
 public:
  ProgramEditorHost(CMainApp& app, ViewServices& view, EditorUi& ui) : app_(app), view_(view), ui_(ui) {}
  void RunEditor(const EditRequest& request) override;

 private:
  CMainApp& app_;
  ViewServices& view_;
  EditorUi& ui_;
};

}  // namespace vd
