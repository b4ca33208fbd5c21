// libFuzzer target: the backup reader over arbitrary bytes, and the chunk decoder on its
// own. Every record is read and its data streamed; nothing may crash, loop or write past
// a buffer, and no file may yield more bytes than its record's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "backup/lzw.h"
#include "backup/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, vd::kLzwPieceMax> piece{};
  (void)vd::LzwDecompress(std::span<const std::uint8_t>(data, size), piece);

  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  vd::BackupReader reader(in);
  if (reader.ReadHeader() != vd::BackupStatus::kOk) return 0;
  (void)reader.Header().Password();
  vd::BackupRecord record;
  std::uint64_t records = 0;
  while (reader.NextRecord(record)) {
    if (++records > size / vd::kBackupRecordSize + 1) std::abort();  // must move forward
    std::uint64_t got = 0;
    const auto result = reader.ReadData([&](std::span<const std::uint8_t> p) {
      if (p.size() > vd::kLzwPieceMax) std::abort();
      got += p.size();
      return true;
    });
    if (got != result.bytes || got > record.size) std::abort();
  }
  return 0;
}
