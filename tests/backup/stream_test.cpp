/*
 * Checks the backup format from both ends: BackupWriter produces files on disk, and BackupReader
 * or raw byte offsets are used to examine them. WriteBackup turns a list of entries into a file,
 * ReadBackup collects the records, data and statuses that come back, and At16 and At32 pick
 * little-endian fields out of the bytes. The offsets rest on a 122-byte header followed by
 * 142-byte records, each with its data right behind it. The DamagedBackup fixture keeps a good
 * backup in memory, lets a test alter it, and reads the altered copy to see how far the damage
 * spreads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "backup/reader.h"
#include "backup/writer.h"
#include "backup_fixture.h"

namespace vd {
namespace {

using test::Bytes;

// Input for one record. For a directory, WriteBackup passes on the path alone and ignores data.
struct Entry {
  std::string path;
  bool directory = false;
  Bytes data;
};

// Writes a backup file of the entries, data handed over in blocks of `block` bytes.
void WriteBackup(const std::filesystem::path& file, bool compressed, const std::vector<Entry>& entries,
                 std::size_t block = 1000) {
  // Declared before the writer, so it is destroyed after it. Its destructor flushes and closes the
  // file, which is therefore complete on disk when the helper returns.
  std::ofstream out(file, std::ios::binary);
  BackupWriter w(out);
  BackupHeader h;
  h.compressed = compressed;
  // A failing ASSERT leaves this helper but not the calling test, which goes on with whatever was
  // written so far.
  ASSERT_TRUE(w.Begin(h));
  for (const auto& e : entries) {
    if (e.directory) {
      ASSERT_TRUE(w.AddDirectory(e.path));
      continue;
    }
    ASSERT_TRUE(w.BeginFile(e.path));
    // The last block is cut to what remains: 8193 bytes in blocks of 3000 go over as 3000, 3000
    // and 2193. An empty file makes no WriteData call at all, just BeginFile and EndFile.
    for (std::size_t at = 0; at < e.data.size(); at += block)
      ASSERT_TRUE(w.WriteData({e.data.data() + at, std::min(block, e.data.size() - at)}));
    ASSERT_TRUE(w.EndFile());
  }
  ASSERT_TRUE(w.Finish());
}

struct ReadEntry {
  BackupRecord record;
  Bytes data;
  BackupDataResult result;
};

std::vector<ReadEntry> ReadBackup(const std::filesystem::path& file, BackupHeader* header = nullptr) {
  std::ifstream in(file, std::ios::binary);
  BackupReader r(in);
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void. Callers must
  // therefore supply a file whose header is intact.
  EXPECT_EQ(r.ReadHeader(), BackupStatus::kOk);
  if (header) *header = r.Header();
  std::vector<ReadEntry> got;
  ReadEntry e;
  while (r.NextRecord(e.record)) {
    // The same ReadEntry serves every record, so the data of the one before has to go first.
    // push_back then stores a copy.
    e.data.clear();
    e.result = r.ReadData([&](std::span<const std::uint8_t> piece) {
      EXPECT_LE(piece.size(), kLzwPieceMax);
      e.data.insert(e.data.end(), piece.begin(), piece.end());
      return true;
    });
    got.push_back(e);
  }
  return got;
}

std::uint32_t At32(const Bytes& b, std::size_t at) {
  // The top byte is widened to unsigned before its shift. The others are promoted to int, where a
  // byte of 0x80 or more shifted by 24 would run into the sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t At16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

TEST(BackupStream, RoundTripsTextZerosAndRandomAroundPieceSizes) {
  test::TempDir dir;
  for (bool compressed : {false, true}) {
    std::vector<Entry> entries;
    // Sizes just below, at and above one and two pieces of 8192 bytes, plus the empty file, where
    // an off-by-one in the chunking would show.
    for (std::size_t n : {0u, 1u, 8191u, 8192u, 8193u, 16383u, 16384u, 16385u, 40000u}) {
      entries.push_back({"C:\\T" + std::to_string(n), false, test::TextBytes(n)});
      entries.push_back({"C:\\Z" + std::to_string(n), false, Bytes(n, 0)});
      entries.push_back({"C:\\R" + std::to_string(n), false, test::RandomBytes(n, static_cast<std::uint32_t>(n))});
    }
    const auto file = dir / (compressed ? "c.vbk" : "u.vbk");
    // 3000 does not divide 8192, so the third block of a long file straddles a chunk boundary and
    // the writer has to split it.
    WriteBackup(file, compressed, entries, 3000);
    BackupHeader h;
    const auto got = ReadBackup(file, &h);
    EXPECT_EQ(h.fileCount, entries.size());
    ASSERT_EQ(got.size(), entries.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].record.path, entries[i].path);
      EXPECT_EQ(got[i].result.status, BackupStatus::kOk) << entries[i].path;
      EXPECT_EQ(got[i].record.size, entries[i].data.size());
      EXPECT_EQ(got[i].data, entries[i].data) << entries[i].path << (compressed ? " compressed" : "");
    }
  }
}

TEST(BackupStream, LayoutOfRecordsAndChunks) {
  test::TempDir dir;
  const Bytes random = test::RandomBytes(100, 5);
  const Bytes zeros(8192, 0);
  WriteBackup(dir / "b.vbk", true,
              {{"C:\\EMPTY", false, {}},
               {"C:\\_DAT", true, {}},
               {"C:\\_DAT\\R", false, random},
               {"C:\\_DAT\\Z", false, zeros}});
  const Bytes b = test::ReadFile(dir / "b.vbk");
  EXPECT_EQ(At32(b, 118), 3u);  // file count: directories are not counted

  // Empty file: sizes 0 and no data.
  std::size_t at = 122;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at])), "C:\\EMPTY");
  EXPECT_EQ(At32(b, at + 128), 0u);
  EXPECT_EQ(At32(b, at + 132), 0u);
  EXPECT_EQ(At16(b, at + 140), 0);
  // Directory record right after it.
  at += 142;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at])), "C:\\_DAT");
  EXPECT_EQ(At16(b, at + 140), 0x10);
  EXPECT_EQ(At32(b, at + 128), 0u);
  // Random bytes: one stored chunk, bit 15 and the length.
  at += 142;
  EXPECT_EQ(At32(b, at + 128), 100u);
  // The stored size counts the chunk header too: 2 + 100 bytes.
  EXPECT_EQ(At32(b, at + 132), 102u);
  EXPECT_EQ(At16(b, at + 142), 0x8000 | 100);
  EXPECT_EQ(0, std::memcmp(&b[at + 144], random.data(), 100));
  // 8192 zeros: exactly one compressed chunk, far shorter.
  at += 142 + 102;
  EXPECT_EQ(At32(b, at + 128), 8192u);
  const std::uint32_t stored = At32(b, at + 132);
  // With bit 15 clear the header is simply the body length, which is the stored size less the 2
  // header bytes.
  EXPECT_EQ(At16(b, at + 142), stored - 2);
  EXPECT_LT(stored, 1000u);
  // The file ends with the last chunk; nothing follows it.
  EXPECT_EQ(b.size(), at + 142 + stored);
}

TEST(BackupStream, TinyCompressedBackupByteForByte) {
  test::TempDir dir;
  WriteBackup(dir / "t.vbk", true, {{"C:\\AB.TXT", false, test::FromText("ABABABA")}});
  const Bytes b = test::ReadFile(dir / "t.vbk");
  // Four codes of 9 bits make 36 bits, which fill 5 bytes with 4 zero bits of padding. The codes
  // expand to A, B, AB and ABA; 258 is used while its own entry is still being formed.
  ASSERT_EQ(b.size(), 122u + 142u + 2u + 5u);
  EXPECT_EQ(At32(b, 118), 1u);
  EXPECT_EQ(At32(b, 122 + 128), 7u);  // size
  EXPECT_EQ(At32(b, 122 + 132), 7u);  // chunk header and body
  // Chunk header 5 (bit 15 clear: compressed), then the codes A, B, 256, 258 at 9 bits.
  EXPECT_EQ(Bytes(b.begin() + 264, b.end()), (Bytes{0x05, 0x00, 0x20, 0x90, 0xA0, 0x10, 0x20}));
}

TEST(BackupStream, UncompressedDataIsTheFileAsItIs) {
  test::TempDir dir;
  const Bytes text = test::TextBytes(20000);
  WriteBackup(dir / "u.vbk", false, {{"C:\\A.TXT", false, text}});
  const Bytes b = test::ReadFile(dir / "u.vbk");
  ASSERT_EQ(b.size(), 122u + 142u + text.size());
  EXPECT_EQ(At32(b, 122 + 128), text.size());
  // A stored size of 0 marks data without chunks, although the file is not empty. Its length is
  // then the size field alone.
  EXPECT_EQ(At32(b, 122 + 132), 0u);
  EXPECT_EQ(Bytes(b.begin() + 264, b.end()), text);
}

TEST(BackupStream, RootWithOnlyDirectoriesStartsWithADirectoryRecord) {
  test::TempDir dir;
  WriteBackup(dir / "d.vbk", true, {{"C:\\A", true, {}}, {"C:\\A\\B", true, {}}});
  const auto got = ReadBackup(dir / "d.vbk");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].record.IsDirectory());
  EXPECT_EQ(got[1].record.path, "C:\\A\\B");
}

// A compressed backup of three files, then one change to its bytes.
class DamagedBackup : public ::testing::Test {
 public:
  // Public, as are the members below, because the case table further down changes the fixture
  // through a DamagedBackup reference, which protected access would not allow from a derived test
  // class.
  void SetUp() override {
    WriteBackup(dir_ / "ok.vbk", true,
                {{"C:\\ONE", false, text_}, {"C:\\TWO", false, zeros_}, {"C:\\THREE", false, test::TextBytes(50)}});
    bytes_ = test::ReadFile(dir_ / "ok.vbk");
  }
  // Changes must stay behind the 122-byte header, since ReadBackup expects that to read as kOk.
  std::vector<ReadEntry> ReadChanged() {
    test::WriteFile(dir_ / "bad.vbk", bytes_);
    return ReadBackup(dir_ / "bad.vbk");
  }
  void Put16(std::size_t at, std::uint16_t v) {
    bytes_[at] = static_cast<std::uint8_t>(v);
    bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  static constexpr std::size_t kFirst = 122;  // the first record
  test::TempDir dir_;
  const Bytes text_ = test::TextBytes(20000);  // three chunks
  const Bytes zeros_ = Bytes(9000, 0);
  Bytes bytes_;
};

TEST_F(DamagedBackup, DamagedChunkGivesAnEmptyPieceAndReadingGoesOn) {
  // First chunk body: 'A' then a code far above the next free one.
  const std::uint16_t len = At16(bytes_, kFirst + 142);
  // The three bytes overwritten next must lie inside the body, or they would spill into the next
  // chunk's header.
  ASSERT_GE(len, 3u);
  bytes_[kFirst + 144] = 0x20;  // 001000001 = 'A'
  // Seven one bits from here and two zero bits from the next byte give code 508. The chunk header
  // stays as it was, so the reader can still find the second chunk.
  bytes_[kFirst + 145] = 0xFF;  // then 1111111.. = a code far above 257
  bytes_[kFirst + 146] = 0x00;
  const auto got = ReadChanged();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].result.status, BackupStatus::kDamagedChunk);
  EXPECT_EQ(got[0].result.damagedChunks, 1u);
  EXPECT_EQ(got[0].data, Bytes(text_.begin() + 8192, text_.end()));  // the other two pieces
  EXPECT_EQ(got[1].data, zeros_);
  EXPECT_EQ(got[2].result.status, BackupStatus::kOk);
}

TEST_F(DamagedBackup, BadChunksAndSizesStopOnlyThatFile) {
  // The size 20000 is 0x4E20, and offset 129 is its second byte: adding 0x40 gives 0x8E20 (36384),
  // taking 0x30 away gives 0x1E20 (7712), less than the first piece. No case touches the stored
  // size at offset 132, and the two later files must still read well.
  const struct {
    const char* what;
    std::function<void(DamagedBackup&)> change;
    BackupStatus status;
  } cases[] = {
      {"chunk longer than 8192", [](DamagedBackup& t) { t.Put16(kFirst + 142, 0x8000 | 9000); },
       BackupStatus::kChunkTooLong},
      {"size field larger than the chunks", [](DamagedBackup& t) { t.bytes_[kFirst + 129] += 0x40; },
       BackupStatus::kSizeMismatch},
      {"size field smaller than the chunks", [](DamagedBackup& t) { t.bytes_[kFirst + 129] -= 0x30; },
       BackupStatus::kSizeMismatch},
      {"stored piece of the wrong length",
       [](DamagedBackup& t) {
         // Make the first chunk a stored piece of its own body length (not 8192).
         t.Put16(kFirst + 142, static_cast<std::uint16_t>(0x8000 | At16(t.bytes_, kFirst + 142)));
       },
       BackupStatus::kSizeMismatch},
  };
  for (const auto& c : cases) {
    // Builds the good bytes anew, so that one case's damage does not carry over into the next.
    SetUp();
    c.change(*this);
    const auto got = ReadChanged();
    ASSERT_EQ(got.size(), 3u) << c.what;
    EXPECT_EQ(got[0].result.status, c.status) << c.what;
    EXPECT_LE(got[0].data.size(), text_.size()) << c.what;
    EXPECT_EQ(got[1].result.status, BackupStatus::kOk) << c.what;
    EXPECT_EQ(got[1].data, zeros_) << c.what;
    EXPECT_EQ(got[2].result.status, BackupStatus::kOk) << c.what;
  }
}

TEST_F(DamagedBackup, FileEndingInsideDataStopsThere) {
  // The list is built once, before the loop, so the sizes are those of the whole file. The first
  // two cuts hit the last file, the third leaves 3 body bytes of the first one. Each falls in a
  // file's first chunk, hence the empty data.
  for (std::size_t cut : {bytes_.size() - 1, bytes_.size() - 30, kFirst + 142 + 5}) {
    Bytes whole = bytes_;
    bytes_.resize(cut);
    const auto got = ReadChanged();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().result.status, BackupStatus::kTruncated) << cut;
    EXPECT_TRUE(got.back().data.empty()) << cut;
    bytes_ = whole;
  }
}

TEST_F(DamagedBackup, ShortHeaderAndForeignFiles) {
  const struct {
    const char* what;
    Bytes bytes;
    BackupStatus status;
  } cases[] = {
      {"empty file", {}, BackupStatus::kNotBackup},
      {"text file", test::TextBytes(500), BackupStatus::kNotBackup},
      {"header cut short", Bytes(bytes_.begin(), bytes_.begin() + 60), BackupStatus::kTruncated},
  };
  for (const auto& c : cases) {
    test::WriteFile(dir_ / "x.vbk", c.bytes);
    std::ifstream in(dir_ / "x.vbk", std::ios::binary);
    BackupReader r(in);
    EXPECT_EQ(r.ReadHeader(), c.status) << c.what;
    // After a failed header the reader must yield no records either.
    BackupRecord rec;
    EXPECT_FALSE(r.NextRecord(rec)) << c.what;
  }
}

TEST_F(DamagedBackup, RandomDamageNeverLoopsOrOverflows) {
  std::mt19937 gen(99);
  const Bytes good = bytes_;
  for (int round = 0; round < 300; ++round) {
    bytes_ = good;
    // Positions start at 122 to spare the header. The fixed seed makes a failing round repeatable.
    for (int k = 0; k < 4; ++k) bytes_[122 + gen() % (bytes_.size() - 122)] = static_cast<std::uint8_t>(gen());
    const auto got = ReadChanged();
    // Each record takes at least 142 bytes, so more records than this would mean the reader went
    // over the same bytes twice.
    EXPECT_LE(got.size(), 3u + (bytes_.size() - 122) / 142);
    for (const auto& e : got) EXPECT_LE(e.data.size(), e.record.size) << "round " << round;
  }
}

TEST(BackupStream, ReadingARecordAgainFromItsOffset) {
  test::TempDir dir;
  WriteBackup(dir / "r.vbk", false, {{"C:\\A", false, test::TextBytes(10)}, {"C:\\B", false, test::TextBytes(20)}});
  std::ifstream in(dir / "r.vbk", std::ios::binary);
  BackupReader r(in);
  ASSERT_EQ(r.ReadHeader(), BackupStatus::kOk);
  BackupRecord rec;
  ASSERT_TRUE(r.NextRecord(rec));
  ASSERT_TRUE(r.NextRecord(rec));
  // This is the offset of the record just returned, not of the one after it. The first file's 10
  // data bytes were never read, so NextRecord had to skip them.
  const std::uint64_t second = r.RecordOffset();
  EXPECT_EQ(second, 122u + 142u + 10u);
  Bytes data;
  r.ReadData([&](auto piece) {
    data.insert(data.end(), piece.begin(), piece.end());
    return true;
  });
  // Seeking only sets the position; NextRecord must follow to load the record before its data can
  // be read again.
  ASSERT_TRUE(r.SeekRecord(second));
  ASSERT_TRUE(r.NextRecord(rec));
  EXPECT_EQ(rec.path, "C:\\B");
  Bytes again;
  r.ReadData([&](auto piece) {
    again.insert(again.end(), piece.begin(), piece.end());
    return true;
  });
  EXPECT_EQ(again, data);
  EXPECT_FALSE(r.NextRecord(rec));
}

}  // namespace
}  // namespace vd
