// The PC drive map: which host folder each DOS drive letter stands for.
//
// For each letter A..Z: the environment variable VARDEL_DRIVE_<letter> (for example
// VARDEL_DRIVE_D=/media/usb); then the key "<letter>" (or "<letter>:") of section
// "Drives" of VARDEL.INI; otherwise C: is the user's home folder and Z: is "/". Only
// absolute folders count; a trailing '/' is dropped. Other letters are not mapped.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace vd {

class DriveMap {
 public:
  // The map of the environment and the given settings file.
  static DriveMap FromSettings(const std::string& iniFile);
  static DriveMap FromSettings();  // with IniFilePath()

  // Host folder of a drive letter (either case); empty when the letter is not mapped.
  std::string Root(char letter) const;
  // Maps a letter to a host folder; an empty or relative folder unmaps it.
  void Set(char letter, const std::string& hostFolder);
  // The mapped letters in alphabetical order, upper case ("CZ").
  std::string Letters() const;

  // The DOS form ("Z:\TMP\VARDEL-1") of an absolute host path, through the drive whose
  // folder is the longest one containing it; nothing when no drive contains it or a
  // component holds a backslash (it could not be told apart from a separator).
  std::optional<std::string> ToDos(const std::string& hostPath) const;

 private:
  std::array<std::string, 26> roots_;
};

// The map the DOS services use (dos.h): read from the settings on first use.
const DriveMap& PcDriveMap();
// Replaces it (settings changed, or tests); every drive's current directory goes back to
// its root, and the current drive to C: (or the first mapped drive).
void SetPcDriveMap(const DriveMap& map);

}  // namespace vd
