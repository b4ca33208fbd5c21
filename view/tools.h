// The tools of the Tools menu: the tool records, their storage in section "TOOLS" of the
// settings file, the line format and logic of the Tools dialog (130), and the expansion
// of the placeholders of a tool's arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace vd {

struct ToolEntry {
  std::string command;       // "Command<n>": the program, possibly with arguments of its own
  std::string menuText;      // "Menu<n>": the item text; "&" marks the accelerator letter
  std::string arguments;     // "Argument<n>": may hold $P, $N, $E and $F
  std::string initialDir;    // "InitDir<n>": a PC drive path or a host folder; may be empty
  std::int16_t askArgs = 0;  // "AskArg<n>"
  friend bool operator==(const ToolEntry&, const ToolEntry&) = default;
};

// The dialog keeps at most this many tools; tool i has the command 32805 + i, and the
// commands 32805 to 32836 are the tools' own, so no more than kToolCommands tools exist.
inline constexpr size_t kMaxTools = 16;
inline constexpr size_t kToolCommands = 32;
unsigned ToolCommand(size_t index);
// The tool index of a tool command, or nothing for another command.
std::optional<size_t> ToolIndexOf(unsigned command);

// Reads "MenuCount" and tools 1 to "MenuCount" from section "TOOLS" (at most
// kToolCommands of them: a larger count would give tools commands of other items).
std::vector<ToolEntry> LoadTools(const std::string& iniFile);
// Writes "MenuCount" and the five keys of every tool; the keys of tools beyond the count
// stay in the file. A value that reading would change (blanks at its ends, enclosing
// quotes) is written inside one more pair of quotes, so it reads back as it was. False
// when the file could not be written.
bool SaveTools(const std::vector<ToolEntry>& tools, const std::string& iniFile);

// A line of the dialog's list: the menu text, TAB, the command, 0x01, the arguments,
// 0x01, the initial directory, 0x01, "Y" or "N".
std::string ToolLine(const ToolEntry& tool);
// The parts of a line, split at the TAB and the first three bytes 0x01; ask-for-arguments
// when the last part begins with "Y".
ToolEntry ParseToolLine(std::string_view line);
// The line of a new tool: "???", TAB, three bytes 0x01 and "N".
std::string NewToolLine();

// The logic of the Tools dialog on plain data. The front end shows `lines` (the menu text
// of each), the selection, the fields and the button states, and reports the user's
// actions; after each call it shows the state again.
class CToolsDialog {
 public:
  struct Fields {
    std::string menuText;    // edit 111
    std::string command;     // edit 112
    std::string arguments;   // edit 113
    std::string initialDir;  // edit 114
    bool askArgs = false;    // check box 119
  };
  enum class Focus { kList, kMenuText };

  explicit CToolsDialog(std::vector<ToolEntry> tools) : tools_(std::move(tools)) {}

  // Opening: one line per tool (at most 16), the first selected, or a new line when there
  // is none; the focus in the list and the fields filled.
  void OnInitDialog();
  // The user selected another line.
  void OnSelChange(int line);
  // The list got the focus: the fields are filled again from the selected line.
  void OnListFocus() { FillFields(); }
  // The user changed an edit or the check box: `fields` holds what the controls show.
  void OnFieldsChanged(const Fields& fields);
  void OnAdd();
  void OnDelete();
  void OnMoveUp();
  void OnMoveDown();
  // The tools of OK: the first 16 lines in order, without the "???" lines.
  std::vector<ToolEntry> Result() const;

  std::vector<std::string> lines;
  int selected = -1;
  Fields fields;
  bool deleteEnabled = false, upEnabled = false, downEnabled = false;
  Focus focus = Focus::kList;

 private:
  void Select(int line);
  void FillFields();

  std::vector<ToolEntry> tools_;
};

// The file the placeholders stand for: the entry at the caret of the PC file list.
struct ToolFile {
  std::string folder;     // the host folder of the PC pane ("/home/u/DOCS")
  std::string name;       // the name part as the pane shows it
  std::string extension;  // the extension as the pane shows it (may be empty)
};

// The placeholders of a tool's arguments: "$P" the folder, "$N" the name, "$E" the
// extension, "$F" the full host file; each gives nothing without a file. For
// SplitCommandLine: the text a placeholder inserts is never looked at again.
PlaceholderFn ToolPlaceholders(const std::optional<ToolFile>& file);
// The host form of the file: the folder, "/", the name and, with an extension, "." and it.
std::string ToolFilePath(const ToolFile& file);

}  // namespace vd
