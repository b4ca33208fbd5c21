// The palmtop's drives as the emulator serves them: host folders seen through DOS eyes.
//
// Names are 8.3 and upper case: a host entry is visible only when its name, with ASCII
// letters made capitals, is a valid 8.3 name (other entries, dot-files among them, do not
// exist for the palmtop). Paths are "C:\DIR\FILE.TXT", "C:FILE" (relative to C's current
// directory), "\DIR" or "FILE" (current drive); "." and ".." never lead above a root.
// Errors are DOS error codes (2 file not found, 3 path not found, 5 access denied,
// 15 invalid drive, 18 no more files, 123 invalid name); 0 is success.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dospath.h"

namespace vd::emu {

inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosInvalidHandle = 6;
inline constexpr int kDosInvalidDrive = 15;
inline constexpr int kDosNoMoreFiles = 18;
inline constexpr int kDosInvalidName = 123;

struct DosEntry {
  std::uint8_t attribute = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t size = 0;
  std::string name;
};

struct DriveConfig {
  std::string folder;           // host folder that is the drive's root
  std::uint32_t freeBytes = 0;  // what disk free reports
};

class DosFs {
 public:
  // Drives by letter ('C' ...). The first drive (C: when present) is current.
  explicit DosFs(std::map<char, DriveConfig> drives);
  ~DosFs();
  DosFs(const DosFs&) = delete;
  DosFs& operator=(const DosFs&) = delete;

  std::string DriveLetters() const;  // "CD"
  int SelectDrive(char letter);
  int ChangeDir(std::string_view path);
  // The current directory of a drive as a full path ("C:\", "C:\_DAT").
  int GetDir(char letter, std::string& out) const;
  int FreeBytes(std::uint32_t& out) const;  // of the current drive

  int MakeDir(std::string_view path);
  int RemoveDir(std::string_view path);
  int Delete(std::string_view path);
  int Rename(std::string_view from, std::string_view to);

  // Listing: find first builds the list of matches (may be empty), find next hands them out.
  int FindFirst(std::string_view pattern);
  int FindNext(DosEntry& out);  // 0, or kDosNoMoreFiles

  // The one open file: create (truncating) for writing or open for reading. Opening
  // another file closes the previous one. The open file cannot be deleted or renamed
  // (access denied), as under DOS file sharing.
  int Create(std::string_view path);
  int Open(std::string_view path);
  int Read(std::size_t wanted, std::vector<std::uint8_t>& out);
  int Write(const std::uint8_t* data, std::size_t n);
  int Close();

 private:
  struct Resolved {
    char drive = 0;
    std::vector<std::string> parts;  // DOS components below the root
  };
  std::optional<Resolved> Resolve(std::string_view path, int& error) const;
  // Host path of a resolved path; each existing component in the host's spelling.
  std::string HostPath(const Resolved& r) const;
  std::string HostParent(const Resolved& r, int& error) const;  // parent must be a directory
  bool IsCurrentDir(const Resolved& r) const;
  bool IsOpen(const std::string& host) const;

  std::map<char, DriveConfig> drives_;
  std::map<char, std::vector<std::string>> current_;  // current directory per drive
  char drive_ = 0;
  std::vector<DosEntry> listing_;
  std::size_t listPos_ = 0;
  std::FILE* file_ = nullptr;
  std::string openHost_;  // host path of the open file: it cannot be deleted or renamed
  bool writing_ = false;
};

}  // namespace vd::emu
