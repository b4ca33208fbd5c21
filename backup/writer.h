// Writes a backup file entry by entry without holding a file's data in memory: the
// caller begins a file record, hands over its bytes in blocks of any size and ends it;
// the writer cuts the data into pieces of 8192 bytes, stores each piece compressed when
// that is shorter (or as it is), and fills in the record's sizes when the file ends.
//
//   BackupWriter w(out);            // out: a seekable stream opened for writing
//   w.Begin(header);                // header with file count 0
//   w.BeginFile("C:\\AUTOEXEC.BAT"); w.WriteData(bytes); w.EndFile();
//   w.AddDirectory("C:\\_DAT");  ...
//   w.Finish();                     // writes the header again with the file count
//
// Every call returns false once a write to the stream has failed; nothing further is
// written then (the caller deletes the incomplete file). Without a failure, false means
// the request itself was refused: a path longer than 127 bytes, data that would make a
// file 4 GiB or larger (the size fields have 32 bits), or data outside a file.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

#include "backup/format.h"
#include "backup/lzw.h"

namespace vd {

class BackupWriter {
 public:
  explicit BackupWriter(std::ostream& out) : out_(out) {}

  // Writes the header as given (its compressed flag decides how file data is stored).
  bool Begin(const BackupHeader& header);
  // A directory record with the directory's full palmtop path (OEM, at most 127 bytes).
  bool AddDirectory(std::string_view path);
  // Writes a provisional file record and counts the file.
  bool BeginFile(std::string_view path);
  // Appends data to the current file.
  bool WriteData(std::span<const std::uint8_t> bytes);
  // Writes the last piece and fills in the record's sizes.
  bool EndFile();
  // Writes the header again with the final file count and flushes.
  bool Finish();

  bool Failed() const { return failed_; }
  std::uint32_t FileCount() const { return header_.fileCount; }

 private:
  bool Put(const void* data, std::size_t size);
  bool PutRecord(const BackupRecord& record);
  bool FlushPiece();

  std::ostream& out_;
  BackupHeader header_;
  bool failed_ = false;
  bool inFile_ = false;
  BackupRecord record_;
  std::streamoff recordPos_ = 0;
  std::uint64_t fileSize_ = 0;  // bytes handed over for the current file
  std::uint64_t stored_ = 0;    // bytes written after its record
  std::size_t pieceLen_ = 0;
  std::array<std::uint8_t, kLzwPieceMax> piece_{};
  std::array<std::uint8_t, kLzwWorkSize> work_{};
};

}  // namespace vd
