// The Tools menu's commands: the Tools dialog (command 32804) and running tool i
// (command 32805 + i) on the current PC file, started as a program of this PC.
//
// The tool list lives here for the whole run (loaded at start, replaced after OK in the
// Tools dialog). The front end shows the dialogs and keeps the Tools popup in step.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "view/tools.h"

namespace vd {

class CTesselView;

// The dialogs of the Tools menu. Each runs modally.
class ToolsDialogs {
 public:
  virtual ~ToolsDialogs() = default;
  // The Tools dialog (130) on `dialog`, which the front end initialises (OnInitDialog)
  // and drives; true for OK.
  virtual bool Tools(CToolsDialog& dialog) = 0;
  // The arguments dialog (131) with `caption` and an empty edit: the typed text with OK,
  // an empty string with "&No Arguments", nothing with Cancel.
  virtual std::optional<std::string> AskArguments(const std::string& caption) = 0;
};

// What a tool was started with.
struct ToolLaunch {
  std::vector<std::string> args;  // the program and its arguments
  std::string workDir;            // the host folder it started in
  int pid = 0;
};

class CToolsMenu {
 public:
  CToolsMenu(CTesselView& view, ToolsDialogs& dialogs) : view_(view), dialogs_(dialogs) {}

  // Reads the tools from the settings file.
  void Load();
  const std::vector<ToolEntry>& Tools() const { return tools_; }

  // Commands 32804 and 32805 + i; false for others. Every tool command is always enabled.
  bool OnCommand(unsigned id);
  // The Tools dialog; after OK the tools are saved and `onToolsChanged` runs.
  void OnConfigure();
  // Runs tool `index`: the launch, or nothing when it was not started (Cancel in the
  // arguments dialog, a line that cannot be split, a program that cannot be started: the
  // last two are reported in a message box that names the program).
  std::optional<ToolLaunch> Run(size_t index);

  // The file the placeholders stand for: the entry at the caret of the PC file list (line
  // 0 without a caret) while the PC side is active in file-list mode, when it is no
  // directory.
  std::optional<ToolFile> CurrentFile() const;

  std::function<void()> onToolsChanged;  // the front end rebuilds the Tools popup

 private:
  // Step into the tool's initial directory; answers the host folder to start in.
  std::string EnterInitialDir(const ToolEntry& tool);
  void Report(const std::string& program, const std::string& reason);

  CTesselView& view_;
  ToolsDialogs& dialogs_;
  std::vector<ToolEntry> tools_;
};

}  // namespace vd
