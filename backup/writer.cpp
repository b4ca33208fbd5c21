/*
 * Turns file bytes into the records and chunks that BackupReader reads back. WriteData fills
 * piece_, FlushPiece writes it out whenever it is full, and EndFile flushes the rest, then returns
 * to recordPos_ to put the real sizes in the record. Begin comes first with the stream at offset
 * 0, because Finish writes the header again there. All output passes through Put, which writes
 * nothing once failed_ is set.
 */
#include "backup/writer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vd {

bool BackupWriter::Put(const void* data, std::size_t size) {
  if (failed_) return false;
  out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out_) failed_ = true;
  return !failed_;
}

bool BackupWriter::PutRecord(const BackupRecord& record) {
  const auto bytes = record.Encode();
  return Put(bytes.data(), bytes.size());
}

bool BackupWriter::Begin(const BackupHeader& header) {
  header_ = header;
  const auto bytes = header_.Encode();
  return Put(bytes.data(), bytes.size());
}

// Ends an open file first, even when the path is then refused. Directories do not enter fileCount.
bool BackupWriter::AddDirectory(std::string_view path) {
  if (inFile_ && !EndFile()) return false;
  if (path.size() > kBackupPathMax) return false;
  BackupRecord r;
  r.path = std::string(path);
  r.attribute = kBackupDirAttribute;
  return PutRecord(r);
}

bool BackupWriter::BeginFile(std::string_view path) {
  if (inFile_ && !EndFile()) return false;
  if (failed_ || path.size() > kBackupPathMax) return false;
  record_ = BackupRecord{};
  record_.path = std::string(path);
  // Noted before the record is written, as EndFile comes back here to replace its zero sizes.
  recordPos_ = out_.tellp();
  if (recordPos_ < 0) failed_ = true;
  if (!PutRecord(record_)) return false;
  ++header_.fileCount;
  inFile_ = true;
  fileSize_ = stored_ = 0;
  pieceLen_ = 0;
  return true;
}

bool BackupWriter::FlushPiece() {
  // No empty chunk is written: 16384 bytes give exactly 2 chunks, the count the reader expects.
  if (pieceLen_ == 0) return !failed_;
  const std::span<const std::uint8_t> piece(piece_.data(), pieceLen_);
  pieceLen_ = 0;
  if (header_.compressed == 0) {
    stored_ += piece.size();
    return Put(piece.data(), piece.size());
  }
  const std::size_t packed = LzwCompress(piece, work_);
  const bool asIs = packed == 0;
  const std::size_t bodyLen = asIs ? piece.size() : packed;
  // 8192 bytes kept as they are give 0xA000, written as 00 A0; a 5000-byte compressed body gives
  // 0x1388, written as 88 13.
  const std::uint16_t head = static_cast<std::uint16_t>(bodyLen | (asIs ? 0x8000u : 0u));
  const std::uint8_t headBytes[2] = {static_cast<std::uint8_t>(head), static_cast<std::uint8_t>(head >> 8)};
  stored_ += 2 + bodyLen;
  return Put(headBytes, 2) && Put(asIs ? piece.data() : work_.data(), bodyLen);
}

bool BackupWriter::WriteData(std::span<const std::uint8_t> bytes) {
  if (!inFile_ || failed_) return false;
  // Sizes are 32-bit fields: a file must stay below 4 GiB.
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max() - fileSize_) return false;
  while (!bytes.empty()) {
    // Never 0, because a full piece is flushed at once, so the loop always advances.
    const std::size_t take = std::min(bytes.size(), piece_.size() - pieceLen_);
    std::memcpy(piece_.data() + pieceLen_, bytes.data(), take);
    pieceLen_ += take;
    fileSize_ += take;
    bytes = bytes.subspan(take);
    if (pieceLen_ == piece_.size() && !FlushPiece()) return false;
  }
  return true;
}

bool BackupWriter::EndFile() {
  if (!inFile_) return false;
  inFile_ = false;
  if (!FlushPiece()) return false;
  // Chunk heads can push stored_ past 32 bits although fileSize_ fits: just under 4 GiB makes
  // 524288 chunks, whose heads add 1 MiB.
  if (stored_ > std::numeric_limits<std::uint32_t>::max()) {
    failed_ = true;
    return false;
  }
  record_.size = static_cast<std::uint32_t>(fileSize_);
  record_.stored = header_.compressed != 0 ? static_cast<std::uint32_t>(stored_) : 0;
  const std::streamoff end = out_.tellp();
  out_.seekp(recordPos_);
  if (!PutRecord(record_)) return false;
  // Returns to the end of the data, where the next record must start.
  out_.seekp(end);
  if (!out_) failed_ = true;
  return !failed_;
}

bool BackupWriter::Finish() {
  if (inFile_ && !EndFile()) return false;
  if (failed_) return false;
  out_.seekp(0);
  const auto bytes = header_.Encode();
  if (!Put(bytes.data(), bytes.size())) return false;
  out_.seekp(0, std::ios::end);
  out_.flush();
  if (!out_) failed_ = true;
  return !failed_;
}

}  // namespace vd
