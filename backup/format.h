// The backup file (.VBK): a 122-byte header, then one 142-byte record per directory
// and per file in the order the backup visited them, each file record followed by the
// file's data. All integers are little-endian; texts are in the palmtop's character set
// (OEM), NUL-terminated inside their fields with the rest of each field zero.
//
// The password is kept in the header scrambled with the run-time library's
// pseudo-random generator (Microsoft C constants), seeded by a stored seed. That is no
// protection: anyone can unscramble it, and the data itself is not encrypted. The
// restore only refuses to go on without it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vd {

inline constexpr std::size_t kBackupHeaderSize = 122;
inline constexpr std::size_t kBackupRecordSize = 142;
inline constexpr std::size_t kBackupDescriptionMax = 80;
inline constexpr std::size_t kBackupPasswordMax = 16;
inline constexpr std::size_t kBackupPathMax = 127;
inline constexpr std::uint16_t kBackupDirAttribute = 0x10;

using BackupHeaderBytes = std::array<std::uint8_t, kBackupHeaderSize>;
using BackupRecordBytes = std::array<std::uint8_t, kBackupRecordSize>;

// The run-time library's generator: state = state * 214013 + 2531011 (mod 2^32),
// value = (state >> 16) & 0x7FFF; seeding sets the state.
class MsRand {
 public:
  explicit MsRand(std::uint32_t seed) : state_(seed) {}
  std::uint16_t Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<std::uint16_t>((state_ >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t state_;
};

// XORs the nine 16-bit words of a password field with the generator's next nine values
// after seeding it with `seed`. Scrambling and unscrambling are the same operation.
void ScramblePassword(std::array<std::uint8_t, 18>& field, std::uint16_t seed);

struct BackupHeader {
  // A header without a password (the empty password scrambled with seed 0).
  BackupHeader() { SetPassword({}, 0); }

  std::string description;                  // OEM, at most 80 characters
  std::uint16_t drive = 2;                  // 0 = A:, 1 = B:, 2 = C:
  std::uint32_t time = 0;                   // seconds since 1 January 1970
  std::uint16_t seed = 0;                   // scramble seed
  std::array<std::uint8_t, 18> password{};  // as stored (scrambled)
  std::uint16_t compressed = 0;             // 1: file data in chunks
  std::uint32_t fileCount = 0;

  // Stores `oem` (at most 16 characters) scrambled with `seed`; an empty password is
  // an all-zero field before scrambling. False, and nothing changed, when too long or
  // when it holds a NUL.
  bool SetPassword(std::string_view oem, std::uint16_t newSeed);
  // The unscrambled password: the field up to its first NUL (empty: none is set).
  std::string Password() const;
  bool HasPassword() const { return !Password().empty(); }
  // The drive's letter, or '?' for a drive number other than 0, 1 and 2.
  char DriveLetter() const;

  // The 122 bytes. The description is cut to 80 bytes and at a NUL.
  BackupHeaderBytes Encode() const;
  // Nothing when the bytes are not a backup header: the first eight bytes are not
  // "VDLBACK" and a NUL, or the description has 81 characters or more.
  static std::optional<BackupHeader> Decode(std::span<const std::uint8_t, kBackupHeaderSize> bytes);
};

struct BackupRecord {
  std::string path;          // OEM full palmtop path ("C:\DIR\FILE.EXT")
  std::uint32_t size = 0;    // file size; 0 for a directory
  std::uint32_t stored = 0;  // compressed backups: data bytes after the record
  std::uint16_t reserved1 = 0;
  std::uint16_t reserved2 = 0;
  std::uint16_t attribute = 0;  // 0x10 directory, 0 file

  bool IsDirectory() const { return (attribute & kBackupDirAttribute) != 0; }

  // The 142 bytes. The path is cut to 127 bytes and at a NUL.
  BackupRecordBytes Encode() const;
  // Always succeeds; a path field without a NUL gives all 128 bytes.
  static BackupRecord Decode(std::span<const std::uint8_t, kBackupRecordSize> bytes);
};

}  // namespace vd
