/*
 * Pins down the byte layout of backup headers and records and the scrambling of the stored
 * password. Objects are filled with recognisable values, encoded, checked at literal offsets and
 * decoded again; the offset checks matter because a round trip alone would also pass if Encode and
 * Decode agreed on a wrong place. Decoding a header can refuse its input and so gives an optional,
 * while decoding a record gives a plain value. SetPassword stores the scrambled bytes together
 * with the seed, and both must survive for Password to recover the text.
 */
#include "backup/format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vd {
namespace {

// Builds the little-endian value byte by byte, whatever the host's byte order and alignment. The
// top byte is widened first, because 0x80 or more shifted by 24 as a promoted int would reach the
// sign bit.
std::uint32_t At32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }
std::uint16_t At16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

TEST(BackupHeader, FieldsSitAtTheirOffsetsAndReadBack) {
  BackupHeader h;
  h.description = "Weekly backup";
  h.drive = 1;
  h.time = 0x5F3E2D1Cu;
  h.seed = 0xBEEF;
  // Eighteen different bytes, 0xA0 to 0xB1, so that the first at 98 and the last at 115 reveal a
  // shifted or shortened field.
  for (std::size_t i = 0; i < h.password.size(); ++i) h.password[i] = static_cast<std::uint8_t>(0xA0 + i);
  h.compressed = 1;
  h.fileCount = 0x01020304u;
  const auto b = h.Encode();
  ASSERT_EQ(b.size(), 122u);
  EXPECT_EQ(0, std::memcmp(b.data(), "VDLBACK\0", 8));
  EXPECT_EQ(0, std::memcmp(&b[8], "Weekly backup", 13));
  for (std::size_t i = 8 + 13; i < 90; ++i) EXPECT_EQ(b[i], 0) << "description padding at " << i;
  EXPECT_EQ(At16(&b[90]), 1);
  EXPECT_EQ(At32(&b[92]), 0x5F3E2D1Cu);
  EXPECT_EQ(At16(&b[96]), 0xBEEF);
  EXPECT_EQ(b[98], 0xA0);
  EXPECT_EQ(b[115], 0xA0 + 17);
  EXPECT_EQ(At16(&b[116]), 1);
  EXPECT_EQ(At32(&b[118]), 0x01020304u);

  const auto back = BackupHeader::Decode(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->description, h.description);
  EXPECT_EQ(back->drive, h.drive);
  EXPECT_EQ(back->time, h.time);
  EXPECT_EQ(back->seed, h.seed);
  EXPECT_EQ(back->password, h.password);
  EXPECT_EQ(back->compressed, h.compressed);
  EXPECT_EQ(back->fileCount, h.fileCount);
}

TEST(BackupHeader, ForeignHeadersAreNotBackups) {
  struct Case {
    const char* what;
    std::size_t descriptionLength;  // characters before the terminator
    const char* signature;          // 8 bytes
    bool valid;
  };
  const Case cases[] = {
      {"80-character description", 80, "VDLBACK\0", true},    {"empty description", 0, "VDLBACK\0", true},
      {"81-character description", 81, "VDLBACK\0", false},   {"no terminator at all", 82, "VDLBACK\0", false},
      {"signature without terminator", 5, "VDLBACKX", false}, {"lower-case signature", 5, "vdlback\0", false},
      {"other program", 5, "PK\3\4\0\0\0\0", false},
  };
  for (const auto& c : cases) {
    BackupHeaderBytes b{};
    std::memcpy(b.data(), c.signature, 8);
    // With 81 characters the field's last byte, b[89], is still zero, yet the header is refused:
    // the limit is 80 characters, not whatever fits before a terminator. With 82 the field is
    // full, and b[90] already belongs to the drive.
    std::memset(&b[8], 'D', c.descriptionLength);
    // The remaining fields stay zero, so the signature and the description alone decide the
    // outcome.
    EXPECT_EQ(BackupHeader::Decode(b).has_value(), c.valid) << c.what;
  }
}

TEST(BackupRecord, FieldsSitAtTheirOffsetsAndReadBack) {
  BackupRecord r;
  r.path = "C:\\_DAT\\APPT.ADB";
  r.size = 0x11223344u;
  r.stored = 0x55667788u;
  r.attribute = 0x10;
  const auto b = r.Encode();
  ASSERT_EQ(b.size(), 142u);
  EXPECT_EQ(0, std::memcmp(b.data(), "C:\\_DAT\\APPT.ADB", 16));
  for (std::size_t i = 16; i < 128; ++i) EXPECT_EQ(b[i], 0) << "path padding at " << i;
  EXPECT_EQ(At32(&b[128]), 0x11223344u);
  EXPECT_EQ(At32(&b[132]), 0x55667788u);
  // No value was given for these two words, so they must be written as zero.
  EXPECT_EQ(At16(&b[136]), 0);
  EXPECT_EQ(At16(&b[138]), 0);
  EXPECT_EQ(At16(&b[140]), 0x10);
  const BackupRecord back = BackupRecord::Decode(b);
  EXPECT_EQ(back.path, r.path);
  EXPECT_EQ(back.size, r.size);
  EXPECT_EQ(back.stored, r.stored);
  // True because 0x10 is the DOS directory attribute.
  EXPECT_TRUE(back.IsDirectory());
}

// The explicit length 5 in the first case keeps the NUL and "CD" in the input; built from the
// plain literal, the string would already end at "AB".
TEST(BackupTextFields, AreCutAtTheirLimitAndAtANulWithTheRestZero) {
  const struct {
    std::string text;
    std::string description;  // as the header keeps it
    std::string path;         // as a record keeps it
  } cases[] = {
      {std::string("AB\0CD", 5), "AB", "AB"},
      {std::string(200, 'x'), std::string(80, 'x'), std::string(127, 'x')},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    BackupHeader h;
    h.description = c.text;
    BackupRecord r;
    r.path = c.text;
    const auto hb = h.Encode();
    const auto rb = r.Encode();
    EXPECT_EQ(0, std::memcmp(&hb[8], c.description.data(), c.description.size()));
    // 80 characters leave two zero bytes in the 82-byte description field; 127 leave one in the
    // 128-byte path field.
    for (std::size_t i = 8 + c.description.size(); i < 90; ++i) EXPECT_EQ(hb[i], 0) << i;
    EXPECT_EQ(0, std::memcmp(rb.data(), c.path.data(), c.path.size()));
    for (std::size_t i = c.path.size(); i < 128; ++i) EXPECT_EQ(rb[i], 0) << i;
    EXPECT_EQ(BackupHeader::Decode(hb)->description, c.description);
    EXPECT_EQ(BackupRecord::Decode(rb).path, c.path);
  }
}

// Encode cuts a path to 127 characters, but a full field is still accepted on reading, so the
// field's size has to bound the read.
TEST(BackupRecord, PathFieldWithoutTerminatorGivesAll128Bytes) {
  BackupRecordBytes b{};
  std::memset(b.data(), 'X', 128);
  EXPECT_EQ(BackupRecord::Decode(b).path, std::string(128, 'X'));
}

TEST(PasswordScramble, UsesTheMicrosoftRuntimeGenerator) {
  // srand(1) followed by rand() on Microsoft C gives 41, 18467, 6334, 26500, 19169.
  MsRand rand(1);
  for (unsigned expected : {41u, 18467u, 6334u, 26500u, 19169u}) EXPECT_EQ(rand.Next(), expected);

  BackupHeader h;
  // Password bytes are XORed in pairs, low byte first, with successive random numbers: "AB" is
  // 0x4241, and 0x4241 ^ 41 = 0x4268, stored as 68 42. Zero bytes leave the number itself, hence
  // the bare 18467 and 6334 below.
  ASSERT_TRUE(h.SetPassword("AB", 1));
  EXPECT_EQ(h.seed, 1);
  EXPECT_EQ(At16(&h.password[0]), 0x4241 ^ 41);  // "AB"
  EXPECT_EQ(At16(&h.password[2]), 18467);        // terminator and zeros
  EXPECT_EQ(At16(&h.password[4]), 6334);
  EXPECT_EQ(h.Password(), "AB");
}

TEST(PasswordScramble, RoundTripsAndKnowsWhenNoneIsSet) {
  BackupHeader h;
  ASSERT_TRUE(h.SetPassword("", 0x7A31));
  EXPECT_NE(h.password, (std::array<std::uint8_t, 18>{}));  // scrambled zeros are not zero
  // The raw bytes cannot tell whether a password is set; the scrambling has to be undone first.
  EXPECT_FALSE(h.HasPassword());

  // Sixteen characters are accepted and seventeen refused; 0xFFFF is the largest seed that the
  // 16-bit field holds.
  ASSERT_TRUE(h.SetPassword("SIXTEEN-CHARS-16", 0xFFFF));
  const auto reread = BackupHeader::Decode(h.Encode());
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->Password(), "SIXTEEN-CHARS-16");

  // A refused password must leave the stored one as it was, so the length has to be checked before
  // anything is overwritten.
  const auto before = h.password;
  EXPECT_FALSE(h.SetPassword("SEVENTEEN-CHARS-X", 3));
  EXPECT_EQ(h.password, before);
}

}  // namespace
}  // namespace vd
