/*
 * Keeps the user's external tools: reads and writes them in a profile file, edits them in a dialog
 * and supplies the file placeholders for their arguments. The dialog holds each tool as one text
 * line, and ToolLine and ParseToolLine convert between line and entry, so their field order must
 * match. Edits go straight into the selected line, and Result turns the lines back into entries
 * that SaveTools can store.
 */
#include "view/tools.h"

#include <algorithm>
#include <utility>

#include "platform/profile.h"
#include "resources/ids.h"

namespace vd {

namespace {

constexpr const char* kSection = "TOOLS";
constexpr char kFieldEnd = '\x01';
// Marks a line not yet filled in; Result leaves out entries that still carry this menu text.
constexpr std::string_view kNewMenuText = "???";

// Joins name and number, so Key("Menu", 2) is "Menu2". Numbers in the profile start at 1.
std::string Key(const char* name, size_t number) { return name + std::to_string(number); }

// What the profile reader drops from a value: blanks at its ends and one pair of quotes
// around it. Such a value is written inside one more pair of quotes.
std::string Protected(const std::string& value) {
  // Must come first, since front() and back() are undefined on an empty string.
  if (value.empty()) return value;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  // A lone quote character is not a pair, hence the length test. The value "a b" with its quotes
  // gets a second pair, the reader drops the outer one, and the inner quotes survive.
  const bool quoted =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  if (quoted || blank(value.front()) || blank(value.back())) return '"' + value + '"';
  return value;
}

}  // namespace

unsigned ToolCommand(size_t index) { return res::ID_TOOL_FIRST + static_cast<unsigned>(index); }

std::optional<size_t> ToolIndexOf(unsigned command) {
  // Both ends are tested before subtracting, because an id below the first would wrap round to a
  // huge unsigned index. The first tool id gives index 0, the reverse of ToolCommand.
  if (command < res::ID_TOOL_FIRST || command > res::ID_TOOL_LAST) return std::nullopt;
  return command - res::ID_TOOL_FIRST;
}

std::vector<ToolEntry> LoadTools(const std::string& iniFile) {
  std::vector<ToolEntry> tools;
  // The upper limit keeps the number of entries within the command ids set aside for tools. A
  // missing, zero or negative count makes the loop below run zero times.
  const int count = std::min(GetPrivateProfileInt(kSection, "MenuCount", 0, iniFile), static_cast<int>(kToolCommands));
  for (int n = 1; n <= count; ++n) {
    const size_t k = static_cast<size_t>(n);
    ToolEntry tool;
    tool.command = GetPrivateProfileString(kSection, Key("Command", k), "", iniFile);
    tool.menuText = GetPrivateProfileString(kSection, Key("Menu", k), "", iniFile);
    tool.arguments = GetPrivateProfileString(kSection, Key("Argument", k), "", iniFile);
    tool.initialDir = GetPrivateProfileString(kSection, Key("InitDir", k), "", iniFile);
    tool.askArgs = static_cast<std::int16_t>(GetPrivateProfileInt(kSection, Key("AskArg", k), 0, iniFile));
    // An entry is added even if its keys are missing, with empty texts and askArgs 0, so list
    // positions keep matching the numbers in the profile.
    tools.push_back(std::move(tool));
  }
  return tools;
}

// The first failed write stops all later ones and makes the result false. Keys numbered above the
// new count are not removed, but LoadTools reads no further than MenuCount.
bool SaveTools(const std::vector<ToolEntry>& tools, const std::string& iniFile) {
  bool ok = WritePrivateProfileInt(kSection, "MenuCount", static_cast<long>(tools.size()), iniFile);
  for (size_t i = 0; i < tools.size() && ok; ++i) {
    const ToolEntry& tool = tools[i];
    const size_t n = i + 1;
    const std::pair<std::string, std::string> values[] = {
        {Key("Command", n), Protected(tool.command)},     {Key("Menu", n), Protected(tool.menuText)},
        {Key("Argument", n), Protected(tool.arguments)},  {Key("InitDir", n), Protected(tool.initialDir)},
        {Key("AskArg", n), std::to_string(tool.askArgs)},
    };
    for (const auto& [key, value] : values) {
      ok = ok && WritePrivateProfileString(kSection, key.c_str(), value.c_str(), iniFile);
    }
  }
  return ok;
}

// Layout: menu text, tab, command, then arguments, initial folder and a Y or N flag, with
// kFieldEnd before each of the last three. The flag has no end mark because it closes the line.
std::string ToolLine(const ToolEntry& tool) {
  std::string line = tool.menuText;
  line += '\t';
  line += tool.command;
  line += kFieldEnd;
  line += tool.arguments;
  line += kFieldEnd;
  line += tool.initialDir;
  line += kFieldEnd;
  line += tool.askArgs ? 'Y' : 'N';
  return line;
}

ToolEntry ParseToolLine(std::string_view line) {
  ToolEntry tool;
  std::string_view rest = line;
  // Cuts the text up to the end mark from rest and steps over the mark. Without a mark it takes
  // all that is left and empties rest, so a short line yields empty fields and askArgs 0.
  const auto take = [&rest](char end) {
    const size_t at = rest.find(end);
    std::string part(rest.substr(0, at));
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return part;
  };
  tool.menuText = take('\t');
  tool.command = take(kFieldEnd);
  tool.arguments = take(kFieldEnd);
  tool.initialDir = take(kFieldEnd);
  tool.askArgs = !rest.empty() && rest.front() == 'Y' ? 1 : 0;
  return tool;
}

std::string NewToolLine() {
  ToolEntry tool;
  tool.menuText = kNewMenuText;
  return ToolLine(tool);
}

// ---- the Tools dialog ------------------------------------------------------------------

void CToolsDialog::OnInitDialog() {
  lines.clear();
  for (size_t i = 0; i < tools_.size() && i < kMaxTools; ++i) lines.push_back(ToolLine(tools_[i]));
  if (lines.empty()) {
    OnAdd();
  } else {
    Select(0);
  }
  // Set after the branch because OnAdd moves the focus to the menu text; the dialog opens with the
  // focus on the list in both cases.
  focus = Focus::kList;
  FillFields();
}

void CToolsDialog::OnSelChange(int line) {
  if (line < 0 || line >= static_cast<int>(lines.size())) return;
  Select(line);
}

// Rebuilds the whole selected line on each change, so no separate step is needed before Result.
// FillFields is not called, which leaves the fields as the user typed them.
void CToolsDialog::OnFieldsChanged(const Fields& edited) {
  fields = edited;
  if (selected < 0 || selected >= static_cast<int>(lines.size())) return;
  ToolEntry tool;
  tool.menuText = fields.menuText;
  tool.command = fields.command;
  tool.arguments = fields.arguments;
  tool.initialDir = fields.initialDir;
  tool.askArgs = fields.askArgs ? 1 : 0;
  lines[static_cast<size_t>(selected)] = ToolLine(tool);
}

void CToolsDialog::OnAdd() {
  lines.push_back(NewToolLine());
  Select(static_cast<int>(lines.size()) - 1);
  focus = Focus::kMenuText;
}

void CToolsDialog::OnDelete() {
  if (selected < 0 || selected >= static_cast<int>(lines.size())) return;
  lines.erase(lines.begin() + selected);
  // The list is never left empty: deleting the last tool puts a new placeholder line in its place.
  if (lines.empty()) lines.push_back(NewToolLine());
  Select(std::min(selected, static_cast<int>(lines.size()) - 1));
}

void CToolsDialog::OnMoveUp() {
  if (selected < 1 || selected >= static_cast<int>(lines.size())) return;
  std::swap(lines[static_cast<size_t>(selected)], lines[static_cast<size_t>(selected - 1)]);
  Select(selected - 1);
}

void CToolsDialog::OnMoveDown() {
  if (selected < 0 || selected + 1 >= static_cast<int>(lines.size())) return;
  std::swap(lines[static_cast<size_t>(selected)], lines[static_cast<size_t>(selected + 1)]);
  Select(selected + 1);
}

// Only the menu text decides: a line still named with the placeholder is dropped even if its other
// fields are filled.
std::vector<ToolEntry> CToolsDialog::Result() const {
  std::vector<ToolEntry> tools;
  for (size_t i = 0; i < lines.size() && i < kMaxTools; ++i) {
    ToolEntry tool = ParseToolLine(lines[i]);
    if (tool.menuText != kNewMenuText) tools.push_back(std::move(tool));
  }
  return tools;
}

// Sets the index without a check; callers pass a valid line, and FillFields ignores one that is
// out of range.
void CToolsDialog::Select(int line) {
  selected = line;
  FillFields();
}

void CToolsDialog::FillFields() {
  if (selected < 0 || selected >= static_cast<int>(lines.size())) return;
  const ToolEntry tool = ParseToolLine(lines[static_cast<size_t>(selected)]);
  deleteEnabled = true;
  // With a single line both tests fail (0 > 0 and 1 < 1), so neither move is offered.
  upEnabled = selected > 0;
  downEnabled = selected + 1 < static_cast<int>(lines.size());
  fields = Fields{tool.menuText, tool.command, tool.arguments, tool.initialDir, tool.askArgs != 0};
}

// ---- placeholders ----------------------------------------------------------------------

std::string ToolFilePath(const ToolFile& file) {
  std::string path = file.folder;
  // Adds a slash only where the folder lacks one: "/tmp", "a" and "txt" give "/tmp/a.txt", and
  // folder "/" gives "/a.txt". The extension is stored without its dot.
  if (path.empty() || path.back() != '/') path += '/';
  path += file.name;
  if (!file.extension.empty()) path += "." + file.extension;
  return path;
}

PlaceholderFn ToolPlaceholders(const std::optional<ToolFile>& file) {
  // The file is captured by copy, so the returned function stays valid after the caller's variable
  // is gone.
  return [file](std::string_view rest) -> std::optional<Expansion> {
    // The letter is the second character, so a shorter rest cannot hold a placeholder.
    if (rest.size() < 2) return std::nullopt;
    std::string text;
    switch (rest[1]) {
      case 'P':
        text = file ? file->folder : "";
        break;
      case 'N':
        text = file ? file->name : "";
        break;
      case 'E':
        text = file ? file->extension : "";
        break;
      case 'F':
        text = file ? ToolFilePath(*file) : "";
        break;
      default:
        // An unknown letter gives no expansion, while a known letter without a file expands to
        // empty text. Lower-case letters count as unknown.
        return std::nullopt;
    }
    return Expansion{std::move(text), 2};
  };
}

}  // namespace vd
