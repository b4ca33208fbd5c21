// The Select Drive dialog (105): the logic of its list box 118. The caller hands in one
// drive path per item of the side's drive list; the list box shows them in that order (the
// drive lists are sorted, so C: comes before Z:).
#pragma once

#include <string>
#include <vector>

namespace vd {

class CSelectDriveDialog {
 public:
  // `lines`: the drive paths in the order of the side's drive list; `currentPath`: the
  // side's current path ("PathPC" or "PathOG").
  CSelectDriveDialog(std::vector<std::string> lines, std::string currentPath);

  // Opening: the list box lines (the lines handed in, in their order) and the selection
  // (the first line starting with the current path's drive letter, -1 when none).
  void OnInitDialog();
  const std::vector<std::string>& ListLines() const { return listLines_; }
  int Selected() const { return selected_; }
  void Select(int listLine) { selected_ = listLine; }

  // OK: false (the dialog stays open) when no line is selected; otherwise keeps the
  // chosen text and its position in the lines handed in.
  bool OnOK();
  const std::string& ChosenText() const { return chosenText_; }
  int ChosenPosition() const { return chosenPosition_; }

  // The help context of the dialog (command 32769).
  static unsigned HelpContext();

 private:
  std::vector<std::string> lines_;
  std::string currentPath_;
  std::vector<std::string> listLines_;
  int selected_ = -1;
  std::string chosenText_;
  int chosenPosition_ = -1;
};

}  // namespace vd
