/*
 * Converts the header and the records of a backup file between structs and their fixed byte
 * layouts. Fields are written byte by byte at explicit offsets, so the result does not depend on
 * the machine's byte order or on struct padding. Both encoders start from a zeroed array, which
 * the text helper relies on.
 */
#include "backup/format.h"

#include <algorithm>
#include <cstring>

namespace vd {
namespace {

constexpr char kSignature[8] = {'V', 'D', 'L', 'B', 'A', 'C', 'K', '\0'};

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// Copies the text up to its first NUL, at most `max` bytes, into a zeroed field, so the
// rest of the field stays zero.
void PutText(std::uint8_t* field, std::string_view text, std::size_t max) {
  // Without a NUL, find gives npos and the limit wins; substr then stops at the end of a shorter
  // text.
  text = text.substr(0, std::min(text.find('\0'), max));
  if (!text.empty()) std::memcpy(field, text.data(), text.size());
}
// The text of a field up to its first NUL, or all of it.
std::string GetText(const std::uint8_t* field, std::size_t size) {
  const auto* end = std::find(field, field + size, std::uint8_t{0});
  return std::string(field, end);
}

}  // namespace

void ScramblePassword(std::array<std::uint8_t, 18>& field, std::uint16_t seed) {
  MsRand rand(seed);
  // With seed 1 the first value is 41 (0x29), so the letters "AB", read as the word 0x4241, are
  // stored as 0x4268. The same XOR turns it back.
  for (std::size_t i = 0; i < field.size(); i += 2)
    Put16(&field[i], static_cast<std::uint16_t>(Get16(&field[i]) ^ rand.Next()));
}

bool BackupHeader::SetPassword(std::string_view oem, std::uint16_t newSeed) {
  if (oem.size() > kBackupPasswordMax || oem.find('\0') != std::string_view::npos) return false;
  // The old bytes must go first, since PutText writes only the new text and leaves the rest of the
  // field alone.
  password.fill(0);
  PutText(password.data(), oem, kBackupPasswordMax);
  seed = newSeed;
  ScramblePassword(password, seed);
  return true;
}

std::string BackupHeader::Password() const {
  // Works on a copy, so the stored field stays scrambled.
  auto plain = password;
  ScramblePassword(plain, seed);
  return GetText(plain.data(), plain.size());
}

char BackupHeader::DriveLetter() const { return drive <= 2 ? static_cast<char>('A' + drive) : '?'; }

BackupHeaderBytes BackupHeader::Encode() const {
  BackupHeaderBytes b{};
  std::memcpy(&b[0], kSignature, sizeof kSignature);
  // The field has 82 bytes, from 8 to 89, so a text of 80 still ends in a NUL, as Decode demands.
  PutText(&b[8], description, kBackupDescriptionMax);
  Put16(&b[90], drive);
  Put32(&b[92], time);
  Put16(&b[96], seed);
  std::memcpy(&b[98], password.data(), password.size());
  Put16(&b[116], compressed);
  Put32(&b[118], fileCount);
  return b;
}

std::optional<BackupHeader> BackupHeader::Decode(std::span<const std::uint8_t, kBackupHeaderSize> b) {
  if (std::memcmp(b.data(), kSignature, sizeof kSignature) != 0) return std::nullopt;
  // A terminator among the first 81 bytes of the field: at most 80 characters.
  if (std::find(&b[8], &b[8] + kBackupDescriptionMax + 1, std::uint8_t{0}) == &b[8] + kBackupDescriptionMax + 1)
    return std::nullopt;
  BackupHeader h;
  h.description = GetText(&b[8], 82);
  // Drive and compression are taken as they stand, so callers must allow for a drive above 2.
  h.drive = Get16(&b[90]);
  h.time = Get32(&b[92]);
  h.seed = Get16(&b[96]);
  std::memcpy(h.password.data(), &b[98], h.password.size());
  h.compressed = Get16(&b[116]);
  h.fileCount = Get32(&b[118]);
  return h;
}

BackupRecordBytes BackupRecord::Encode() const {
  BackupRecordBytes b{};
  // The limit of 127 leaves the last of the field's 128 bytes as the terminator.
  PutText(&b[0], path, kBackupPathMax);
  Put32(&b[128], size);
  Put32(&b[132], stored);
  Put16(&b[136], reserved1);
  Put16(&b[138], reserved2);
  Put16(&b[140], attribute);
  return b;
}

BackupRecord BackupRecord::Decode(std::span<const std::uint8_t, kBackupRecordSize> b) {
  BackupRecord r;
  r.path = GetText(&b[0], 128);
  r.size = Get32(&b[128]);
  r.stored = Get32(&b[132]);
  r.reserved1 = Get16(&b[136]);
  r.reserved2 = Get16(&b[138]);
  r.attribute = Get16(&b[140]);
  return r;
}

}  // namespace vd
