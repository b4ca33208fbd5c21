// The controls of the two-pane form (dialog 113) as plain data: what each list box,
// drop-down list and label holds and whether it is shown. The view changes this state;
// the front end shows it and reports the user's actions back to the view.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "view/dirtree.h"
#include "view/treecache.h"

namespace vd {

// A file list box (extended selection): one line per entry of the side's FileList.
struct FileListBox {
  std::vector<char> selected;  // one flag per line
  int caret = -1;              // -1 when the list is empty
  int top = 0;                 // first visible line

  int Count() const { return static_cast<int>(selected.size()); }
  int SelectedCount() const;
  bool IsSelected(int line) const;
  void SetSelected(int line, bool on);
  // `lines` lines, none selected, the caret on line 0 (or -1), the top line 0.
  void Reset(int lines);
  void ClearSelection();
  // The indices of the selected lines, in order.
  std::vector<int> SelectedLines() const;
};

// A drop-down list. A sorted one keeps its items in ascending order.
struct DriveComboBox {
  std::vector<std::string> items;
  int selected = -1;
  bool sorted = true;

  void Clear() {
    items.clear();
    selected = -1;
  }
  int Add(std::string item);              // answers the index of the new item
  int Find(std::string_view item) const;  // exact text; -1 when absent
  bool Select(std::string_view item);     // false (selection kept) when absent
  std::string SelectedText() const;
};

// The controls of one side.
struct SideControls {
  FileListBox files;     // 131 PC, 130 palmtop
  TreeList tree;         // 138 PC, 140 palmtop
  DriveComboBox drives;  // 129 PC, 133 palmtop
  std::string path;      // path label 135 / 134 (ANSI)
  std::string summary;   // summary label 136 / 137
  bool filesShown = true;
  bool treeShown = false;
  bool drivesShown = true;
  int pathLabelWidth = 0;  // pixels; 0: not laid out (no shortening)
};

// Which control has the keyboard focus.
enum class FormFocus { None, PcFiles, PcTree, PcDrives, HpFiles, HpTree, HpDrives };

struct TesselForm {
  SideControls pc, hp;
  bool hpConnectedIcon = false;  // icon 142 shown (else 128)
  bool pcOnLeft = true;          // the PC side's controls sit on the left
  FormFocus focus = FormFocus::None;
  // Counts every change a front end must show (it compares this with what it showed).
  unsigned revision = 0;

  SideControls& Of(Side side) { return side == Side::Pc ? pc : hp; }
  const SideControls& Of(Side side) const { return side == Side::Pc ? pc : hp; }
};

}  // namespace vd
