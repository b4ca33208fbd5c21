/*
 * Picks one drive from lines supplied by the caller: opening copies them and preselects the
 * current drive, and OK turns the selection into a text and position.
 */
#include "palmtop/selectdrive.h"

#include "resources/ids.h"

namespace vd {

CSelectDriveDialog::CSelectDriveDialog(std::vector<std::string> lines, std::string currentPath)
    : lines_(std::move(lines)), currentPath_(std::move(currentPath)) {}

void CSelectDriveDialog::OnInitDialog() {
  listLines_ = lines_;  // in the drive list's order, which is letter order
  selected_ = -1;
  if (currentPath_.empty()) return;
  for (size_t i = 0; i < listLines_.size(); ++i) {
    // Compares first characters exactly: with C:, D:, Z: and a path on D:, the selection becomes
    // 1.
    if (!listLines_[i].empty() && listLines_[i][0] == currentPath_[0]) {
      selected_ = static_cast<int>(i);
      break;
    }
  }
}

bool CSelectDriveDialog::OnOK() {
  // Select() stores its argument unchecked, so the range is tested here before indexing.
  if (selected_ < 0 || selected_ >= static_cast<int>(listLines_.size())) return false;
  chosenText_ = listLines_[static_cast<size_t>(selected_)];
  chosenPosition_ = selected_;
  return true;
}

unsigned CSelectDriveDialog::HelpContext() { return res::ID_SELECT_DRIVE; }

}  // namespace vd
