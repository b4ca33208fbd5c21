/*
 * Walks a backup by offsets: NextRecord decodes the record at dataEnd_ and moves dataEnd_ past
 * that record's data, so the next call finds its place however much of the data was read. ReadData
 * then hands the data to the sink, either as stored or decompressed chunk by chunk, depending on
 * the header's compressed flag. ReadHeader has to succeed first, since it supplies that flag and
 * the first dataEnd_. Bytes are taken in through Read, which keeps pos_ in step with the stream.
 */
#include "backup/reader.h"

#include <algorithm>
#include <cstring>

namespace vd {

const char* BackupStatusText(BackupStatus status) {
  switch (status) {
    case BackupStatus::kOk:
      return "ok";
    case BackupStatus::kNotBackup:
      return "not a backup file";
    case BackupStatus::kDamagedChunk:
      return "damaged chunk left out";
    case BackupStatus::kTruncated:
      return "backup file ends inside the data";
    case BackupStatus::kChunkTooLong:
      return "chunk longer than 8192 bytes";
    case BackupStatus::kSizeMismatch:
      return "sizes in the record disagree with the data";
    case BackupStatus::kStopped:
      return "stopped";
    case BackupStatus::kReadError:
      return "read error";
  }
  return "unknown";
}

// A stream that cannot report its end gets size 0, so NextRecord finds no records. The clear is
// needed because a failed seek would make the next one fail too.
BackupReader::BackupReader(std::istream& in) : in_(in) {
  in_.seekg(0, std::ios::end);
  const std::streamoff end = in_.tellg();
  fileSize_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
  in_.clear();
  in_.seekg(0);
}

std::size_t BackupReader::Read(void* data, std::size_t size) {
  in_.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
  const auto got = static_cast<std::size_t>(in_.gcount());
  pos_ += got;
  // A short read sets failbit, which would make later seeks and reads fail; the caller learns of
  // it from the count instead.
  if (got < size) in_.clear();
  return got;
}

BackupStatus BackupReader::ReadHeader() {
  BackupHeaderBytes bytes{};
  const std::size_t got = Read(bytes.data(), bytes.size());
  if (got < bytes.size()) {
    static constexpr char kSig[8] = {'V', 'D', 'L', 'B', 'A', 'C', 'K', '\0'};
    atEnd_ = true;
    return got >= 8 && std::memcmp(bytes.data(), kSig, 8) == 0 ? BackupStatus::kTruncated : BackupStatus::kNotBackup;
  }
  auto header = BackupHeader::Decode(bytes);
  if (!header) {
    atEnd_ = true;
    return BackupStatus::kNotBackup;
  }
  header_ = *header;
  recordOffset_ = 0;
  dataEnd_ = kBackupHeaderSize;
  return BackupStatus::kOk;
}

// Only moves dataEnd_; NextRecord does the actual seek. An offset equal to the file size is
// accepted but yields no record, and ReadData delivers nothing until NextRecord has run.
bool BackupReader::SeekRecord(std::uint64_t offset) {
  if (offset < kBackupHeaderSize || offset > fileSize_) return false;
  dataEnd_ = offset;
  atEnd_ = false;
  dataPending_ = false;
  return true;
}

bool BackupReader::NextRecord(BackupRecord& record) {
  // dataEnd_ > fileSize_ is tested before the subtraction, which would otherwise wrap to a huge
  // unsigned value.
  if (atEnd_ || dataEnd_ > fileSize_ || fileSize_ - dataEnd_ < kBackupRecordSize) {
    atEnd_ = true;
    return false;
  }
  if (pos_ != dataEnd_) {
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(dataEnd_));
    pos_ = dataEnd_;
  }
  BackupRecordBytes bytes{};
  if (Read(bytes.data(), bytes.size()) < bytes.size()) {
    atEnd_ = true;
    return false;
  }
  record_ = BackupRecord::Decode(bytes);
  recordOffset_ = dataEnd_;
  std::uint64_t length = 0;
  // The writer puts 0 in stored when not compressing, so size gives the length there. With
  // 142-byte records, one at offset 1000 with 500 data bytes sets dataEnd_ to 1642.
  if (!record_.IsDirectory()) length = Compressed() ? record_.stored : record_.size;
  dataEnd_ = recordOffset_ + kBackupRecordSize + length;
  dataPending_ = !record_.IsDirectory();
  record = record_;
  return true;
}

BackupDataResult BackupReader::ReadData(const BackupSink& sink) {
  if (!dataPending_) return {};
  dataPending_ = false;
  if (dataEnd_ > fileSize_) {
    atEnd_ = true;
    return {BackupStatus::kTruncated, 0, 0};
  }
  return Compressed() ? ReadChunks(sink) : ReadStored(sink);
}

BackupDataResult BackupReader::ReadStored(const BackupSink& sink) {
  BackupDataResult result;
  std::uint64_t left = record_.size;
  while (left > 0) {
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece_.size()));
    if (Read(piece_.data(), take) < take) return {BackupStatus::kReadError, result.bytes, 0};
    left -= take;
    result.bytes += take;
    if (!sink(std::span<const std::uint8_t>(piece_.data(), take))) {
      result.status = BackupStatus::kStopped;
      return result;
    }
  }
  return result;
}

BackupDataResult BackupReader::ReadChunks(const BackupSink& sink) {
  BackupDataResult result;
  const std::uint64_t size = record_.size;
  // Rounds up: 20000 bytes need 3 chunks, the last expected to hold 20000 - 16384 = 3616; an empty
  // file needs none.
  const std::uint64_t chunks = (size + kLzwPieceMax - 1) / kLzwPieceMax;
  std::uint64_t left = record_.stored;
  std::uint64_t index = 0;
  auto fail = [&](BackupStatus status) {
    result.status = status;
    return result;
  };
  while (left > 0) {
    std::uint8_t head[2];
    // The index test also keeps size - index * kLzwPieceMax below from wrapping.
    if (left < 2 || index >= chunks) return fail(BackupStatus::kSizeMismatch);
    if (Read(head, 2) < 2) return fail(BackupStatus::kReadError);
    left -= 2;
    // Low byte first. The top bit marks a body stored as it is and the other 15 bits give its
    // length, so bytes 00 A0 mean 8192 unpacked bytes.
    const unsigned word = head[0] | (head[1] << 8);
    const bool asIs = (word & 0x8000) != 0;
    const std::size_t length = word & 0x7FFF;
    // Must come before the read, because body_ holds only kLzwPieceMax bytes.
    if (length > kLzwPieceMax) return fail(BackupStatus::kChunkTooLong);
    if (length > left) return fail(BackupStatus::kSizeMismatch);
    if (Read(body_.data(), length) < length) return fail(BackupStatus::kReadError);
    left -= length;
    const std::size_t expected =
        static_cast<std::size_t>(std::min<std::uint64_t>(kLzwPieceMax, size - index * kLzwPieceMax));
    ++index;
    std::span<const std::uint8_t> piece;
    if (asIs) {
      if (length != expected) return fail(BackupStatus::kSizeMismatch);
      piece = std::span<const std::uint8_t>(body_.data(), length);
    } else {
      const auto got = LzwDecompress(std::span<const std::uint8_t>(body_.data(), length), piece_);
      if (!got) {
        // The sink is not called, so bytes falls short of the record's size; index has already
        // moved on, which keeps the next chunk's expected length right.
        ++result.damagedChunks;
        continue;
      }
      if (*got != expected) return fail(BackupStatus::kSizeMismatch);
      piece = std::span<const std::uint8_t>(piece_.data(), *got);
    }
    result.bytes += piece.size();
    if (!sink(piece)) return fail(BackupStatus::kStopped);
  }
  if (index != chunks) return fail(BackupStatus::kSizeMismatch);
  if (result.damagedChunks > 0) result.status = BackupStatus::kDamagedChunk;
  return result;
}

}  // namespace vd
