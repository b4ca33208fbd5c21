// Framing shared by the link and the palmtop emulator: the CRC-16/ARC checksum, DLE
// doubling, the frame layout and the body-field encoders and decoders.
//
// A frame on the line:  SYN SYN SYN DLE STX | 01 type seq fourth 02 | fields | DLE ETX | crc lo hi
// The body (header and fields) is sent with every DLE doubled; the checksum covers the body
// as it is before doubling, plus the ETX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/lxlink.h"

namespace vd::lx {

inline constexpr std::uint8_t SYN = 0x16;
inline constexpr std::uint8_t DLE = 0x10;
inline constexpr std::uint8_t STX = 0x02;
inline constexpr std::uint8_t ETX = 0x03;
inline constexpr std::uint8_t kPreamble[5] = {SYN, SYN, SYN, DLE, STX};

// Largest data part a request may carry, and the size of the reply data buffer.
inline constexpr std::size_t kMaxRequestData = 2048;
inline constexpr std::size_t kDataBufferSize = kHpReplyBufferSize;

// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final XOR.
std::uint16_t CrcUpdate(std::uint16_t crc, std::uint8_t byte);
std::uint16_t Crc16Arc(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0);

// Appends `byte` as it goes into a frame body: a DLE is sent twice.
void AppendStuffed(std::vector<std::uint8_t>& out, std::uint8_t byte);

// The complete frame, bytes as they go on the line. `fields` are the body fields before doubling.
std::vector<std::uint8_t> EncodeFrame(std::uint8_t type, std::uint8_t sequence, std::uint8_t fourth,
                                      std::span<const std::uint8_t> fields);

// Builds the body fields of a request or reply (all integers little-endian).
class FieldWriter {
 public:
  FieldWriter& U8(std::uint8_t v);
  FieldWriter& U16(std::uint16_t v);
  FieldWriter& U32(std::uint32_t v);
  FieldWriter& Bytes(std::span<const std::uint8_t> data);
  FieldWriter& Zeros(std::size_t n);
  // String field: 16-bit length without terminator, the characters, two zero bytes.
  FieldWriter& String(std::string_view text);
  // Drive field: the letter, one zero byte.
  FieldWriter& Drive(char letter);
  // Count field: two zero bytes, then the 16-bit count.
  FieldWriter& Count(std::uint16_t count);
  // Data field: 16-bit signed length, then the bytes.
  FieldWriter& Data(std::span<const std::uint8_t> data);
  // Status: four bytes, 0 = carried out.
  FieldWriter& Status(std::uint32_t status) { return U32(status); }

  const std::vector<std::uint8_t>& bytes() const { return out_; }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

// Reads body fields from an already de-stuffed body. Every read fails (returns false and
// sets failed()) instead of reading past the end.
class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> body) : body_(body) {}
  bool U8(std::uint8_t& v);
  bool U16(std::uint16_t& v);
  bool U32(std::uint32_t& v);
  bool Bytes(std::size_t n, std::vector<std::uint8_t>& out);
  bool String(std::string& text);    // length, characters, two zero bytes
  bool Drive(char& letter);          // letter, zero byte
  bool Count(std::uint16_t& count);  // two zero bytes, count
  std::size_t remaining() const { return body_.size() - pos_; }
  bool failed() const { return failed_; }

 private:
  bool Need(std::size_t n);
  std::span<const std::uint8_t> body_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

// A received frame split into its parts (used by the emulator's request parser).
struct RawFrame {
  std::uint8_t type = 0;
  std::uint8_t sequence = 0;
  std::uint8_t fourth = 0;
  std::vector<std::uint8_t> fields;  // de-stuffed
  bool checksumOk = false;
};

// Incremental frame parser for a server: feeds bytes one at a time, hunting for the
// preamble the same way the link does, undoing DLE doubling and ending the body at DLE ETX.
class FrameParser {
 public:
  enum class Event { None, Frame, Malformed };
  Event Feed(std::uint8_t byte);
  const RawFrame& frame() const { return frame_; }
  // Bytes of the frame being parsed or just completed, as received.
  const std::vector<std::uint8_t>& raw() const { return raw_; }
  void Reset();

 private:
  enum class State { Hunt, Body, BodyDle, CrcLow, CrcHigh };
  State state_ = State::Hunt;
  std::size_t matched_ = 0;
  std::vector<std::uint8_t> body_;
  std::vector<std::uint8_t> raw_;
  std::uint8_t crcLow_ = 0;
  RawFrame frame_;
};

}  // namespace vd::lx
