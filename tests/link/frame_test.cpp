// Checksum, frame layout, DLE doubling and the body-field encodings, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/catalogue.h"
#include "link/frame.h"
#include "link/requests.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace vd::lx;

Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Checksum, Crc16ArcCheckValues) {
  EXPECT_EQ(Crc16Arc(Ascii("123456789")), 0xBB3D);
  // The same bytes as the disk-free request in the next test, without its framing and with the
  // closing 0x03 included. The result 0x7321 goes out there low byte first, as 0x21 0x73.
  EXPECT_EQ(Crc16Arc(Bytes{0x01, 0x14, 0x00, 0x01, 0x02, 0x03}), 0x7321);
  // With no input the start value comes back unchanged, so it must be zero.
  EXPECT_EQ(Crc16Arc(Bytes{}), 0x0000);
}

TEST(Frame, DiskFreeRequestBytes) {
  // Three 0x16 bytes and 0x10 0x02 open the frame, and 0x10 0x03 and the checksum close it. The
  // checksum covers the body and the closing 0x03, but not the 0x10 before it.
  EXPECT_EQ(EncodeFrame(kDiskFree, 0, 0x01, {}),
            (Bytes{0x16, 0x16, 0x16, 0x10, 0x02, 0x01, 0x14, 0x00, 0x01, 0x02, 0x10, 0x03, 0x21, 0x73}));
}

TEST(Frame, DleIsDoubledButCountedOnceInTheChecksum) {
  // Count(3) becomes 00 00 03 00, and Bytes appends its data with no length in front.
  const Bytes fields = FieldWriter().Count(3).Bytes(Bytes{0x41, 0x10, 0x42}).Take();
  const Bytes frame = EncodeFrame(kWriteBlock, 0x10, 0x01, fields);
  // The sequence byte 0x10 and the data byte 0x10 both go out twice.
  const Bytes body(frame.begin() + 5, frame.end() - 4);
  EXPECT_EQ(body, (Bytes{0x01, 0x15, 0x10, 0x10, 0x01, 0x02, 0x00, 0x00, 0x03, 0x00, 0x41, 0x10, 0x10, 0x42}));
  // The checksum input rebuilt by hand: each 0x10 appears once here, although the line carries it
  // twice.
  Bytes plain = {0x01, 0x15, 0x10, 0x01, 0x02};
  plain.insert(plain.end(), fields.begin(), fields.end());
  plain.push_back(0x03);
  const std::uint16_t crc = Crc16Arc(plain);
  EXPECT_EQ(frame[frame.size() - 2], crc & 0xFF);
  EXPECT_EQ(frame[frame.size() - 1], crc >> 8);
}

TEST(Fields, RequestBodies) {
  // Numbers go low byte first. A string is its 16-bit length, its characters and two zero bytes
  // that the length leaves out, so A.TXT counts 5 and an empty string is four zeros. A data field
  // has the length but no trailing zeros.
  struct Case {
    const char* what;
    Bytes got, want;
  } cases[] = {
      {"rename A.TXT to B.TXT",
       FieldWriter().String("A.TXT").String("B.TXT").Take(),
       {0x05, 0x00, 'A', '.', 'T', 'X', 'T', 0x00, 0x00, 0x05, 0x00, 'B', '.', 'T', 'X', 'T', 0x00, 0x00}},
      {"select drive C", FieldWriter().Drive('C').Take(), {'C', 0x00}},
      {"read 2048 bytes", FieldWriter().Count(2048).Take(), {0x00, 0x00, 0x00, 0x08}},
      {"empty string", FieldWriter().String("").Take(), {0x00, 0x00, 0x00, 0x00}},
      {"status and value", FieldWriter().Status(0).U16(0x1234).Take(), {0, 0, 0, 0, 0x34, 0x12}},
      {"data field", FieldWriter().Data(Bytes{9, 8}).Take(), {0x02, 0x00, 9, 8}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Fields, ReaderRoundTripAndRefusesToReadPastTheEnd) {
  // Fields carry no tags, so they must be read back in the order they were written.
  const Bytes body = FieldWriter().String("C:\\_DAT").Drive('D').Count(77).Take();
  FieldReader r(body);
  std::string s;
  char d = 0;
  std::uint16_t n = 0;
  ASSERT_TRUE(r.String(s) && r.Drive(d) && r.Count(n));
  EXPECT_EQ(s, "C:\\_DAT");
  EXPECT_EQ(d, 'D');
  EXPECT_EQ(n, 77);
  EXPECT_EQ(r.remaining(), 0u);
  std::uint8_t extra = 0;
  // Reading past the end returns false and also sets the failed state, which a caller can check
  // after a series of reads.
  EXPECT_FALSE(r.U8(extra));
  EXPECT_TRUE(r.failed());
  // A string announcing more characters than there are.
  const Bytes bad = {0x09, 0x00, 'A', 'B'};
  FieldReader r2(bad);
  EXPECT_FALSE(r2.String(s));
}

TEST(Catalogue, RequestAndReplyShapes) {
  EXPECT_TRUE(IsRequestType(kGreeting));
  for (int t : {0, 2, 5, 7, 8, 15, 19, 23, 26, 28, 63, 66, 255})
    EXPECT_FALSE(IsRequestType(static_cast<std::uint8_t>(t))) << t;
  EXPECT_EQ(ReplyShapeOf(kFindNext), ReplyShape::FindNext);
  EXPECT_EQ(ReplyShapeOf(kDiskFree), ReplyShape::DiskFree);
  EXPECT_EQ(ReplyShapeOf(kFarewell), ReplyShape::ZeroTail);
  // Type 2 is also among the non-requests above, and a type without an entry must give Unknown.
  EXPECT_EQ(ReplyShapeOf(2), ReplyShape::Unknown);
  EXPECT_EQ(RequestShapeOf(kRename), RequestShape::TwoStrings);
  EXPECT_EQ(RequestShapeOf(kWriteBlock), RequestShape::CountData);
}

TEST(Transfers, BlockSizeBySpeed) {
  // The block doubles with the speed from 128 bytes at 1200 up to 2048 at 19200, then stays there.
  const std::pair<std::uint32_t, std::uint32_t> table[] = {{1200, 128},   {2400, 256},   {4800, 512},  {9600, 1024},
                                                           {19200, 2048}, {38400, 2048}, {57600, 2048}};
  for (auto [speed, b] : table) EXPECT_EQ(BlockSize(speed), b) << speed;
}

// The server-side parser finds frames the way the link hunts for them.
TEST(FrameParser, HuntsThroughNoiseAndRejectsFourSyn) {
  const Bytes frame = EncodeFrame(kSelectDrive, 7, 1, FieldWriter().Drive('C').Take());
  struct Case {
    const char* what;
    Bytes prefix;
    int frames;
  } cases[] = {
      {"clean", {}, 1},
      {"noise with stray SYNs", {0x55, 0x16, 0x16, 0x10, 0x16, 0xAA}, 1},
      {"four SYNs", {0x16}, 0},
  };
  for (const Case& c : cases) {
    // The lone 0x16 prefix joins the frame's own three to make a run of four, which yields no
    // frame. In the noise case 0xAA ends the earlier run, so the frame's three count afresh.
    Bytes in = c.prefix;
    in.insert(in.end(), frame.begin(), frame.end());
    // A new parser for each case keeps the hunting state of one from reaching the next.
    FrameParser p;
    int frames = 0;
    for (std::uint8_t b : in)
      if (p.Feed(b) == FrameParser::Event::Frame) {
        ++frames;
        EXPECT_TRUE(p.frame().checksumOk);
        EXPECT_EQ(p.frame().type, kSelectDrive);
        EXPECT_EQ(p.frame().sequence, 7);
        EXPECT_EQ(p.frame().fields, (Bytes{'C', 0}));
        // The raw bytes start at the frame's own first 0x16, without the noise before it.
        EXPECT_EQ(p.raw(), frame);
      }
    // The checks inside the loop run only when a frame is found, so this count is what catches a
    // missed or an unwanted one.
    EXPECT_EQ(frames, c.frames) << c.what;
  }
}

}  // namespace
