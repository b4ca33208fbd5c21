// Reads a backup file record by record, streaming each file's data piece by piece to a
// sink, so no whole file or backup is held in memory.
//
//   BackupReader r(in);                       // in: a seekable stream (file or memory)
//   if (r.ReadHeader() != BackupStatus::kOk) ...
//   BackupRecord rec;
//   while (r.NextRecord(rec))
//     if (!rec.IsDirectory()) r.ReadData(sink);   // optional: unread data is skipped
//
// Problems with one file's data are reported by ReadData and never stop the reader as a
// whole: a damaged chunk gives an empty piece and reading goes on with the next chunk;
// a chunk longer than 8192 bytes or sizes that disagree stop that file, and the next
// record is looked for where the record's size fields say its data ends. Data that runs
// past the end of the backup stops that file and ends the backup.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <span>

#include "backup/format.h"
#include "backup/lzw.h"

namespace vd {

enum class BackupStatus {
  kOk,
  kNotBackup,     // the header is not a backup header
  kDamagedChunk,  // one or more chunks were damaged and gave empty pieces (file complete otherwise)
  kTruncated,     // the backup ends inside the header or inside this file's data
  kChunkTooLong,  // a chunk claims more than 8192 bytes
  kSizeMismatch,  // the chunks do not add up to the record's sizes
  kStopped,       // the sink asked to stop
  kReadError,     // the stream failed
};

// A short English description of a status, for messages.
const char* BackupStatusText(BackupStatus status);

// Receives the pieces of a file in order; returns false to stop.
using BackupSink = std::function<bool(std::span<const std::uint8_t>)>;

struct BackupDataResult {
  BackupStatus status = BackupStatus::kOk;
  std::uint64_t bytes = 0;          // bytes handed to the sink
  std::uint32_t damagedChunks = 0;  // chunks that gave empty pieces
};

class BackupReader {
 public:
  explicit BackupReader(std::istream& in);

  // Reads and checks the header: kOk, kNotBackup or kTruncated (or kReadError).
  BackupStatus ReadHeader();
  const BackupHeader& Header() const { return header_; }
  bool Compressed() const { return header_.compressed != 0; }

  // Reads the next record, skipping whatever is left of the previous record's data.
  // False at the end: fewer than 142 bytes left, or after data that ran past the end.
  bool NextRecord(BackupRecord& record);
  // Streams the data of the file record last read to the sink (once per record).
  BackupDataResult ReadData(const BackupSink& sink);

  // Offset of the record last read, and a way back to it to read it again.
  std::uint64_t RecordOffset() const { return recordOffset_; }
  bool SeekRecord(std::uint64_t offset);
  // Bytes of data the record last read says follow it.
  std::uint64_t DataLength() const { return dataEnd_ - (recordOffset_ + kBackupRecordSize); }
  // False when that data runs past the end of the backup.
  bool DataComplete() const { return dataEnd_ <= fileSize_; }

 private:
  std::size_t Read(void* data, std::size_t size);
  BackupDataResult ReadStored(const BackupSink& sink);
  BackupDataResult ReadChunks(const BackupSink& sink);

  std::istream& in_;
  std::uint64_t fileSize_ = 0;
  std::uint64_t pos_ = 0;
  BackupHeader header_;
  BackupRecord record_;
  std::uint64_t recordOffset_ = 0;
  std::uint64_t dataEnd_ = 0;  // where the record's data ends
  bool dataPending_ = false;   // ReadData not yet called for the record
  bool atEnd_ = false;
  std::array<std::uint8_t, kLzwPieceMax> piece_{};
  std::array<std::uint8_t, kLzwPieceMax> body_{};
};

}  // namespace vd
