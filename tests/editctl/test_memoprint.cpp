// The memo-printing exports on a recording printer surface (fixed font: 8
// pixels wide, line height 14), and the record helpers byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editctl/memoprint.h"
#include "editctl/records.h"
#include "platform/recording_surface.h"
#include "platform/scripted_host.h"

namespace vd::quillet {
namespace {

using records::ContentData;
using records::ContentDescriptor;

// Checks the byte layout of the descriptor and data blocks, then prints memo records through a job
// and compares the text drawn and the packed result. EditDescriptor supplies the two fields
// DESCRIPTION and TEXT, and the fixture's Record fills a data block in that order. A job is opened
// by an INIT call, given the locked block band by band and closed with QVMEMOPRINTEXIT. It keeps
// its place in the text between calls, so the order of calls within a test matters. Output lands
// on the recording surface, or in g_hooked when a hook is given.
std::string Hex(const unsigned char* p, std::size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out += ' ';
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

std::string DataHex(const ContentData& d) {
  const std::string out = Hex(d.Lock(), d.Size());
  d.Unlock();
  return out;
}

// An ASSERT needs a function returning void, so these are EXPECTs: a failed step is reported and
// the descriptor is still returned.
ContentDescriptor EditDescriptor() {
  ContentDescriptor d;
  EXPECT_TRUE(d.Create(0, 262144, 2, "EDIT"));
  EXPECT_TRUE(d.AddField(0, 1, 0, 20, "DESCRIPTION"));
  EXPECT_TRUE(d.AddField(0, 0, 1, 262144, "TEXT"));
  return d;
}

TEST(Records, DescriptorBytes) {
  ContentDescriptor d = EditDescriptor();
  const unsigned char* p = d.Bytes();
  // The header is 4 + 2 + 65 + 4 + 2 = 77 bytes. A field takes 10 bytes plus its name and NUL: 10
  // + 12 = 22 for DESCRIPTION, 10 + 5 = 15 for TEXT. The size word leaves out its own 4 bytes,
  // hence 110 in a block of 114.
  ASSERT_EQ(d.Size(), 77u + 22u + 15u);
  // Size word 73 + 22 + 15 = 110, attribute 0, "EDIT" in 65 bytes, maximum 262144, 2 fields.
  EXPECT_EQ(Hex(p, 12), "6E 00 00 00 00 00 45 44 49 54 00 00");
  EXPECT_EQ(Hex(p + 71, 6), "00 00 04 00 02 00");
  EXPECT_EQ(Hex(p + 77, 22), "00 00 01 00 00 00 14 00 00 00 44 45 53 43 52 49 50 54 49 4F 4E 00");
  EXPECT_EQ(Hex(p + 99, 15), "00 00 00 00 01 00 00 00 04 00 54 45 58 54 00");
  EXPECT_FALSE(d.AddField(0, 0, 0, 1, "MORE")) << "the field count is reached";
  EXPECT_EQ(d.Size(), 114u);
  EXPECT_EQ(d.Field(0), p + 77);
  EXPECT_EQ(d.Field(1), p + 99);
  // Index -1 gives the end of the last field, 77 + 22 + 15 = 114.
  EXPECT_EQ(d.Field(-1), p + 114);
  ContentDescriptor copy = d;
  ASSERT_NE(copy.Bytes(), d.Bytes());
  EXPECT_EQ(Hex(copy.Bytes(), copy.Size()), Hex(p, d.Size()));
  ContentDescriptor name65;
  ASSERT_TRUE(name65.Create(7, 1, 0, std::string(70, 'N')));
  EXPECT_EQ(name65.Bytes()[6 + 63], 'N');
  EXPECT_EQ(name65.Bytes()[6 + 64], 0) << "at most 64 characters and a NUL";
}

TEST(Records, DataBytes) {
  ScriptedEventHost host;
  ScopedEventHost scope{host};
  ContentData d;
  ASSERT_TRUE(d.AddRecord());
  EXPECT_EQ(DataHex(d), "08 00 00 00 01 00 00 00 00 00 00 00");
  ASSERT_TRUE(d.AddField(0, nullptr));
  ASSERT_TRUE(d.AddField(5, "HELLO"));
  // A field is a 4-byte length and its bytes padded to a multiple of 4. The empty field takes 4
  // and HELLO 4 + 8, so the record size is 16 (0x10); with the count and the record's size word
  // the block size is 24 (0x18).
  EXPECT_EQ(DataHex(d), "18 00 00 00 01 00 00 00 10 00 00 00 00 00 00 00 05 00 00 00 48 45 4C 4C 4F 00 00 00");
  ASSERT_TRUE(d.AppendToField(4, "1234"));
  EXPECT_EQ(DataHex(d),
            "1C 00 00 00 01 00 00 00 14 00 00 00 00 00 00 00 09 00 00 00 48 45 4C 4C 4F 31 32 33 34 00 00 00");
  EXPECT_EQ(d.Record(0), 8);
  EXPECT_EQ(d.Field(0, 0), 12);
  // Here -1 means the last field, at 12 + 4 = 16, unlike in the descriptor, where it gives the
  // end.
  EXPECT_EQ(d.Field(0, -1), 16);
  EXPECT_EQ(d.Field(0, 2), -1);
  ContentData copy = d;
  ASSERT_TRUE(d.AddRecord());
  ASSERT_TRUE(d.AddField(1, "x"));
  EXPECT_EQ(d.Record(-1), 32);
  EXPECT_EQ(d.Field(1, 0), 36);
  EXPECT_EQ(DataHex(d).substr(0, 23), "28 00 00 00 02 00 00 00");
  // A byte takes three characters in the hex text, so 32 * 3 skips to the second record: size 8,
  // length 1, then x and its padding.
  EXPECT_EQ(DataHex(d).substr(32 * 3), "08 00 00 00 01 00 00 00 78 00 00 00");
  d.RemoveLastRecord();
  EXPECT_EQ(DataHex(d), DataHex(copy));
  d.RemoveLastRecord();
  EXPECT_EQ(d.Handle(), 0) << "the only record gone frees the block";
  EXPECT_FALSE(d.AddField(1, "x"));
  GlobalFailNext();
  EXPECT_FALSE(d.AddRecord());
}

// One printed token.
struct Token {
  int x, y;
  std::string text;
  friend bool operator==(const Token&, const Token&) = default;
};
// The hook is a plain function with no context argument, so its tokens go to a global that a test
// must clear before use.
std::vector<Token> g_hooked;
void Hook(int x, int y, const char* text, int count) { g_hooked.push_back({x, y, std::string(text, count)}); }

class MemoPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    LOGFONT request;
    request.faceName = "Courier New";
    request.fixedPitch = true;
    font = CreateFontIndirect(request);
    descriptor = EditDescriptor();
  }
  void TearDown() override { DeleteFont(font); }

  ContentData Record(const std::string& title, const std::string& text) {
    ContentData d;
    EXPECT_TRUE(d.AddRecord());
    EXPECT_TRUE(d.AddField(static_cast<std::uint32_t>(title.size()), title.data()));
    EXPECT_TRUE(d.AddField(static_cast<std::uint32_t>(text.size()), text.data()));
    return d;
  }
  std::uint32_t Open(int width, std::uint16_t& error) {
    return QVMEMOPRINTINIT(0, &printer, font, 10, static_cast<std::int16_t>(width), descriptor.Bytes(), &error);
  }
  // Empties the surface after reading it, so each call returns only what was drawn since the one
  // before.
  std::vector<Token> Printed() {
    std::vector<Token> out;
    for (const auto& e : printer.Entries()) {
      if (e.op == "text") out.push_back({e.at.x, e.at.y, e.text});
    }
    printer.Clear();
    return out;
  }

  ScriptedEventHost host;
  // scope refers to host, so host is declared first and outlives it.
  ScopedEventHost scope{host};
  RecordingSurface printer{RECT{0, 0, 800, 1000}, 300};
  HFONT font = 0;
  ContentDescriptor descriptor;
};

TEST_F(MemoPrint, JobNarrowerThanThreeCharactersIsRefusedButClosable) {
  // Three characters of 8 pixels need 24, so 23 sets error 1. The job is nonzero either way and
  // still has to be closed.
  for (auto [width, error] : {std::pair{23, 1}, std::pair{24, 0}}) {
    std::uint16_t e = 9;
    const std::uint32_t job = Open(width, e);
    ASSERT_NE(job, 0u);
    EXPECT_EQ(e, error) << width;
    QVMEMOPRINTEXIT(job, &e);
    EXPECT_EQ(e, 0) << "a live job closes";
    QVMEMOPRINTEXIT(job, &e);
    EXPECT_EQ(e, 1) << "the handle names no job any more";
  }
}

TEST_F(MemoPrint, BandsWrapToTheWidthAndGoOnWhereTheyStopped) {
  std::uint16_t error = 9;
  const std::uint32_t job = Open(80, error);
  ASSERT_EQ(error, 0);
  ContentData rec = Record("", "aaaa bbbb cccc\rX\rY");
  const unsigned char* data = rec.Lock();
  // Lines: "aaaa bbbb ", "cccc\r", "X\r", "Y". A band of 30 holds two.
  std::uint32_t r = QVMEMOPRINTRECORD(job, data, 1, 100, 30, &error);
  EXPECT_EQ(error, 0);
  // The low word is the height used, the high word the status.
  EXPECT_EQ(r, MAKELONG(0, kPrintMore)) << "the gap reaches the band: 0 used";
  // Words and spaces are separate tokens: aaaa is 32 wide, so the space is at 42 and bbbb at 50.
  // The line end is not drawn.
  EXPECT_EQ(Printed(), (std::vector<Token>{
                           {10, 100, "aaaa"}, {42, 100, " "}, {50, 100, "bbbb"}, {82, 100, " "}, {10, 114, "cccc"}}));
  r = QVMEMOPRINTRECORD(job, data, 1, 20, 200, &error);
  EXPECT_EQ(r, MAKELONG(3 * 14, kPrintDone)) << "two lines and the gap";
  EXPECT_EQ(Printed(), (std::vector<Token>{{10, 20, "X"}, {10, 34, "Y"}}));
  // Done: the same block starts over, and a band of 2 lines holds nothing
  // on line 0 below 28.
  r = QVMEMOPRINTRECORD(job, data, 1, 0, 27, &error);
  EXPECT_EQ(r, MAKELONG(0, kPrintMore));
  EXPECT_TRUE(Printed().empty());
  // With 0 as the third argument the record is only measured.
  r = QVMEMOPRINTRECORD(job, data, 0, 0, 1000, &error);
  EXPECT_EQ(r, MAKELONG(5 * 14, kPrintDone)) << "four lines and the gap, nothing drawn";
  EXPECT_TRUE(Printed().empty());
  r = QVMEMOPRINTRECORD(job, data, 1, 0, 1000, &error);
  EXPECT_EQ(r, MAKELONG(5 * 14, kPrintDone)) << "the record loads again";
  rec.Unlock();
  QVMEMOPRINTEXIT(job, &error);
}

TEST_F(MemoPrint, TitleIsCentredOnLineZeroAndBandsBelowALineDrawNothing) {
  std::uint16_t error = 9;
  const std::uint32_t job = Open(80, error);
  ContentData rec = Record("Ti", "one\rtwo");
  const unsigned char* data = rec.Lock();
  std::uint32_t r = QVMEMOPRINTRECORD(job, data, 1, 0, 200, &error);
  EXPECT_EQ(r, MAKELONG(4 * 14, kPrintDone)) << "title line, two lines, the gap";
  // Ti is 2 * 8 = 16 wide, which puts it at x = 42.
  EXPECT_EQ(Printed(), (std::vector<Token>{{10 + (80 - 16) / 2, 0, "Ti"}, {10, 14, "one"}, {10, 28, "two"}}));
  // Line 1 reached through a first band; a later band lower than a line
  // draws nothing and says text remains.
  r = QVMEMOPRINTRECORD(job, data, 1, 0, 28, &error);
  EXPECT_EQ(r, MAKELONG(0, kPrintMore));
  EXPECT_EQ(Printed().size(), 2u);
  r = QVMEMOPRINTRECORD(job, data, 1, 0, 13, &error);
  EXPECT_EQ(r, MAKELONG(0, kPrintMore));
  EXPECT_TRUE(Printed().empty());
  // The last line fills the band exactly. With the gap 28 would be used, which is cut to 14, and
  // the record still counts as done.
  r = QVMEMOPRINTRECORD(job, data, 1, 50, 14, &error);
  EXPECT_EQ(r, MAKELONG(14, kPrintDone)) << "used is at most the band";
  EXPECT_EQ(Printed(), (std::vector<Token>{{10, 50, "two"}}));
  rec.Unlock();
  EXPECT_EQ(QVMEMOPRINTRECORD(job + 1000, data, 1, 0, 100, &error), MAKELONG(0, kPrintNotLoaded));
  EXPECT_EQ(error, 1);
  QVMEMOPRINTEXIT(job, &error);
}

TEST_F(MemoPrint, ExFormSeeksItsFirstLineAndHandsTokensToTheHook) {
  std::uint16_t error = 9;
  HWND window = 0;
  g_hooked.clear();
  const std::uint32_t job = QVMEMOPRINTINITEX(font, 5, 80, descriptor.Bytes(), &window, &error, &Hook);
  ASSERT_NE(job, 0u);
  EXPECT_NE(window, 0);
  EXPECT_EQ(error, 0);
  ContentData rec = Record("", "L0\rL1\rL2\rL3");
  const unsigned char* data = rec.Lock();
  // Lines count from 0, so L0 and L1 are skipped and the height covers L2, L3 and the gap.
  std::int32_t first = 2;
  std::uint32_t r = QVMEMOPRINTRECORDEX(job, data, 7, 1, 40, 200, &printer, &first, &error);
  EXPECT_EQ(r, MAKELONG(3 * 14, kPrintDone));
  EXPECT_EQ(g_hooked, (std::vector<Token>{{5, 40, "L2"}, {5, 54, "L3"}}));
  EXPECT_TRUE(Printed().empty()) << "the hook draws instead of the device";
  // The identity makes it load again; a line above the cursor goes back to the start.
  g_hooked.clear();
  first = 1;
  r = QVMEMOPRINTRECORDEX(job, data, 7, 1, 0, 14, &printer, &first, &error);
  EXPECT_EQ(r, MAKELONG(0, kPrintMore));
  // first comes back as the line after the last one printed.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(g_hooked, (std::vector<Token>{{5, 0, "L1"}}));
  // The lines are 0 to 3, so 4 is the first past the end; -1 is refused the same way. error is
  // reset each round to show that the call sets it.
  for (std::int32_t beyond : {4, 40, -1}) {
    first = beyond;
    error = 0;
    r = QVMEMOPRINTRECORDEX(job, data, 7, 1, 0, 200, &printer, &first, &error);
    EXPECT_EQ(r, MAKELONG(0, kPrintBeyondText)) << beyond;
    EXPECT_EQ(error, 1) << beyond;
  }
  rec.Unlock();
  QVMEMOPRINTEXIT(job, &error);
  EXPECT_EQ(error, 0);
}

}  // namespace
}  // namespace vd::quillet
