// The logic of the Backup HP dialog (145) and the Restore HP dialog (146) on plain data;
// the front end shows them and calls OnOK. Texts typed by the user are UTF-8 and become
// OEM at OK.
#pragma once

#include <functional>
#include <string>

#include "backup/format.h"
#include "platform/types.h"

namespace vd {

// Dialog 145: description (edit 191, at most 80 characters), password (edit 1008, at
// most 16), the drive radio buttons 192 A:, 193 B:, 194 C:, Compress (1004).
class CBackupDlg {
 public:
  static constexpr int kDescriptionLimit = 80;
  static constexpr int kPasswordLimit = 16;

  // From the settings "BackupDrive" (any value but 0, 1 and 2 selects A:) and
  // "Compressed"; description and password empty.
  CBackupDlg(int backupDrive, bool compressed);

  std::string description;  // UTF-8, as typed
  std::string password;     // UTF-8, as typed
  int drive = 0;            // 0 = A:, 1 = B:, 2 = C:
  bool compress = true;

  // OK: the texts in OEM; false (and `error` says why) when a text has a character
  // outside code page 437 or is too long.
  bool OnOK(std::string& error);
  const std::string& DescriptionOem() const { return descriptionOem_; }
  const std::string& PasswordOem() const { return passwordOem_; }
  char DriveLetter() const { return static_cast<char>('A' + drive); }

 private:
  std::string descriptionOem_, passwordOem_;
};

// Dialog 146 over a backup's header: the drive radio buttons (the header's drive
// selected), the description (text 191), "Saved at:" (text 196, "%d.%m.%y %H:%M "), the
// password row (static 195 and edit 1008) shown only when the backup has a password.
class CRestoreDlg {
 public:
  explicit CRestoreDlg(const BackupHeader& header);

  int drive = 0;         // 0 = A:, 1 = B:, 2 = C:
  std::string password;  // UTF-8, as typed

  const std::string& Description() const { return description_; }  // UTF-8
  const std::string& SavedAt() const { return savedAt_; }
  bool PasswordShown() const { return passwordShown_; }
  char DriveLetter() const { return static_cast<char>('A' + drive); }

  // OK. A wrong password shows string 90 and keeps the dialog open; another drive than
  // the backup's asks string 91 with OK and Cancel (Cancel keeps it open). `box` shows
  // string `textId` with `flags` and answers the button. True: the dialog closes.
  bool OnOK(const std::function<int(unsigned textId, unsigned flags)>& box);

 private:
  const BackupHeader& header_;
  std::string description_, savedAt_;
  bool passwordShown_;
};

// The message box of CRestoreDlg::OnOK, owned by `owner`: string 90 with caption "Error",
// string 91 with caption "Confirmation".
int RestoreDialogBox(HWND owner, unsigned textId, unsigned flags);

// The time of a backup as dialog 146 shows it: "%d.%m.%y %H:%M " in local time.
std::string BackupTimeText(std::uint32_t time);

}  // namespace vd
