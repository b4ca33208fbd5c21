/*
 * Keeps the selection flags and caret of a file list and the items of a drive list as plain data.
 * Lines out of range are ignored when set and read as unselected, so callers may pass a caret of
 * -1.
 */
#include "view/tessel_form.h"

#include <algorithm>

namespace vd {

int FileListBox::SelectedCount() const { return static_cast<int>(std::count(selected.begin(), selected.end(), 1)); }

bool FileListBox::IsSelected(int line) const {
  return line >= 0 && line < Count() && selected[static_cast<size_t>(line)] != 0;
}

void FileListBox::SetSelected(int line, bool on) {
  if (line >= 0 && line < Count()) selected[static_cast<size_t>(line)] = on ? 1 : 0;
}

void FileListBox::Reset(int lines) {
  selected.assign(static_cast<size_t>(std::max(lines, 0)), 0);
  caret = lines > 0 ? 0 : -1;
  top = 0;
}

void FileListBox::ClearSelection() { std::fill(selected.begin(), selected.end(), 0); }

std::vector<int> FileListBox::SelectedLines() const {
  std::vector<int> lines;
  for (int i = 0; i < Count(); ++i)
    if (selected[static_cast<size_t>(i)]) lines.push_back(i);
  return lines;
}

int DriveComboBox::Add(std::string item) {
  auto at = items.end();
  // Equal items go in after the existing ones; the search relies on the items being in ascending
  // order already.
  if (sorted) at = std::upper_bound(items.begin(), items.end(), item);
  const int index = static_cast<int>(at - items.begin());
  items.insert(at, std::move(item));
  // Keeps the same item selected: with A and C held and C selected (1), adding B at index 1 moves
  // the selection to 2.
  if (selected >= index) ++selected;
  return index;
}

int DriveComboBox::Find(std::string_view item) const {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return static_cast<int>(i);
  return -1;
}

bool DriveComboBox::Select(std::string_view item) {
  const int index = Find(item);
  if (index < 0) return false;
  selected = index;
  return true;
}

std::string DriveComboBox::SelectedText() const {
  return selected >= 0 && selected < static_cast<int>(items.size()) ? items[static_cast<size_t>(selected)]
                                                                    : std::string();
}

}  // namespace vd
