/*
 * Checks what the user typed in the two dialogs and converts it to the character set of the backup
 * file. The backup dialog keeps the converted texts for the run, while the restore dialog only
 * compares the password with the header's.
 */
#include "backup/dialogs.h"

#include <ctime>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace vd {

CBackupDlg::CBackupDlg(int backupDrive, bool compressed)
    : drive(backupDrive >= 0 && backupDrive <= 2 ? backupDrive : 0), compress(compressed) {}

bool CBackupDlg::OnOK(std::string& error) {
  // The locals hide the members of the same name: below, description is the OEM text and
  // this->description the typed one.
  const auto description = Utf8ToOem(this->description);
  const auto password = Utf8ToOem(this->password);
  if (!description || !password) {
    error = "The description and the password may hold only characters of code page 437.";
    return false;
  }
  // Lengths are counted after conversion, one byte per character, so 80 accented letters pass
  // although they take 160 bytes in UTF-8.
  if (description->size() > kBackupDescriptionMax || password->size() > kBackupPasswordMax ||
      description->find('\0') != std::string::npos || password->find('\0') != std::string::npos) {
    error = "The description may have at most 80 characters and the password at most 16.";
    return false;
  }
  descriptionOem_ = *description;
  passwordOem_ = *password;
  return true;
}

int RestoreDialogBox(HWND owner, unsigned textId, unsigned flags) {
  const unsigned caption = textId == res::IDS_INVALID_PASSWORD ? res::IDS_ERROR : res::IDS_CONFIRMATION;
  return MessageBox(owner, std::string(res::LoadString(textId)), std::string(res::LoadString(caption)), flags);
}

std::string BackupTimeText(std::uint32_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%d.%m.%y %H:%M ", &local);
  return text;
}

// The header is held by reference and must outlive the dialog. A drive number of 5 selects A:, and
// OnOK then asks about the differing drive, since 0 is not 5.
CRestoreDlg::CRestoreDlg(const BackupHeader& header)
    : drive(header.drive <= 2 ? header.drive : 0),
      header_(header),
      description_(OemToUtf8(header.description)),
      savedAt_(BackupTimeText(header.time)),
      passwordShown_(header.HasPassword()) {}

bool CRestoreDlg::OnOK(const std::function<int(unsigned, unsigned)>& box) {
  if (passwordShown_) {
    const auto typed = Utf8ToOem(password);
    // A text with no OEM form cannot match and counts as a wrong password.
    if (!typed || *typed != header_.Password()) {
      box(res::IDS_INVALID_PASSWORD, MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
  if (drive != header_.drive && box(res::IDS_DRIVE_DIFFERS, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return false;
  return true;
}

}  // namespace vd
