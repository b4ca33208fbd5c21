/*
 * Turns requests and replies into line bytes and back. On the way out FieldWriter builds the plain
 * fields and EncodeFrame adds preamble, header, doubled DLEs and checksum. On the way in
 * FrameParser takes one byte per Feed call, strips all that and leaves a RawFrame, whose fields
 * FieldReader can pick apart. The parser keeps its state between calls, so a frame may arrive in
 * pieces of any size.
 */
#include "link/frame.h"

#include <string>

namespace vd::lx {

// Works from the least significant bit up, folding in 0xA001 whenever a 1 is shifted out. Starting
// from crc 0, the byte 0x01 gives 0xC0C1.
std::uint16_t CrcUpdate(std::uint16_t crc, std::uint8_t byte) {
  crc ^= byte;
  for (int i = 0; i < 8; ++i) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : (crc >> 1);
  return crc;
}

std::uint16_t Crc16Arc(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
  for (std::uint8_t b : bytes) crc = CrcUpdate(crc, b);
  return crc;
}

void AppendStuffed(std::vector<std::uint8_t>& out, std::uint8_t byte) {
  out.push_back(byte);
  if (byte == DLE) out.push_back(DLE);
}

std::vector<std::uint8_t> EncodeFrame(std::uint8_t type, std::uint8_t sequence, std::uint8_t fourth,
                                      std::span<const std::uint8_t> fields) {
  std::vector<std::uint8_t> out(std::begin(kPreamble), std::end(kPreamble));
  const std::uint8_t header[5] = {0x01, type, sequence, fourth, 0x02};
  std::uint16_t crc = 0;
  for (std::uint8_t b : header) {
    // The checksum takes each byte once, before doubling: a sequence number of 0x10 goes out as 10
    // 10 but counts as a single 10.
    crc = CrcUpdate(crc, b);
    AppendStuffed(out, b);
  }
  for (std::uint8_t b : fields) {
    crc = CrcUpdate(crc, b);
    AppendStuffed(out, b);
  }
  // This DLE goes out single, since a doubled one would read as data, and stays out of the
  // checksum, while the ETX is counted. The two checksum bytes are not doubled either: the parser
  // takes them by position.
  out.push_back(DLE);
  out.push_back(ETX);
  crc = CrcUpdate(crc, ETX);
  out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  out.push_back(static_cast<std::uint8_t>(crc >> 8));
  return out;
}

// ---- FieldWriter -------------------------------------------------------------------------

FieldWriter& FieldWriter::U8(std::uint8_t v) {
  out_.push_back(v);
  return *this;
}
FieldWriter& FieldWriter::U16(std::uint16_t v) {
  out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out_.push_back(static_cast<std::uint8_t>(v >> 8));
  return *this;
}
FieldWriter& FieldWriter::U32(std::uint32_t v) {
  U16(static_cast<std::uint16_t>(v & 0xFFFF));
  return U16(static_cast<std::uint16_t>(v >> 16));
}
FieldWriter& FieldWriter::Bytes(std::span<const std::uint8_t> data) {
  out_.insert(out_.end(), data.begin(), data.end());
  return *this;
}
FieldWriter& FieldWriter::Zeros(std::size_t n) {
  out_.insert(out_.end(), n, 0);
  return *this;
}
// The length leaves out the two closing zeros: "AB" becomes 02 00 41 42 00 00.
FieldWriter& FieldWriter::String(std::string_view text) {
  U16(static_cast<std::uint16_t>(text.size()));
  Bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  return Zeros(2);
}
FieldWriter& FieldWriter::Drive(char letter) { return U8(static_cast<std::uint8_t>(letter)).U8(0); }
FieldWriter& FieldWriter::Count(std::uint16_t count) { return Zeros(2).U16(count); }
FieldWriter& FieldWriter::Data(std::span<const std::uint8_t> data) {
  U16(static_cast<std::uint16_t>(data.size()));
  return Bytes(data);
}

// ---- FieldReader -------------------------------------------------------------------------

bool FieldReader::Need(std::size_t n) {
  // A failure sticks: after one read that asks for too much, even a shorter one that would fit is
  // refused, so a caller can chain reads and test failed() once.
  if (failed_ || remaining() < n) {
    failed_ = true;
    return false;
  }
  return true;
}
bool FieldReader::U8(std::uint8_t& v) {
  if (!Need(1)) return false;
  v = body_[pos_++];
  return true;
}
bool FieldReader::U16(std::uint16_t& v) {
  if (!Need(2)) return false;
  v = static_cast<std::uint16_t>(body_[pos_] | (body_[pos_ + 1] << 8));
  pos_ += 2;
  return true;
}
bool FieldReader::U32(std::uint32_t& v) {
  std::uint16_t lo = 0, hi = 0;
  if (!U16(lo) || !U16(hi)) return false;
  v = lo | (static_cast<std::uint32_t>(hi) << 16);
  return true;
}
bool FieldReader::Bytes(std::size_t n, std::vector<std::uint8_t>& out) {
  if (!Need(n)) return false;
  out.assign(body_.begin() + static_cast<std::ptrdiff_t>(pos_), body_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
  pos_ += n;
  return true;
}
bool FieldReader::String(std::string& text) {
  std::uint16_t n = 0, zero = 0;
  std::vector<std::uint8_t> chars;
  // `text` changes only when all three parts are there, though a failed read may already have
  // moved past the length. The closing two bytes are skipped whatever they hold.
  if (!U16(n) || !Bytes(n, chars) || !U16(zero)) return false;
  text.assign(chars.begin(), chars.end());
  return true;
}
bool FieldReader::Drive(char& letter) {
  std::uint8_t l = 0, zero = 0;
  if (!U8(l) || !U8(zero)) return false;
  letter = static_cast<char>(l);
  return true;
}
bool FieldReader::Count(std::uint16_t& count) {
  std::uint16_t zero = 0;
  return U16(zero) && U16(count);
}

// ---- FrameParser -------------------------------------------------------------------------

namespace {
// A body longer than this cannot be a request of the catalogue (2048 data bytes plus a little).
constexpr std::size_t kMaxBody = kMaxRequestData + 64;
}  // namespace

void FrameParser::Reset() {
  state_ = State::Hunt;
  matched_ = 0;
  body_.clear();
  raw_.clear();
}

FrameParser::Event FrameParser::Feed(std::uint8_t byte) {
  // Cleared when the next hunt starts and not when a frame ends, so raw() still holds the finished
  // frame after Feed has reported it.
  if (state_ == State::Hunt && matched_ == 0) raw_.clear();
  raw_.push_back(byte);
  switch (state_) {
    case State::Hunt:
      if (byte == kPreamble[matched_]) {
        if (++matched_ == sizeof kPreamble) {
          state_ = State::Body;
          body_.clear();
        }
      } else {
        matched_ = 0;
        raw_.clear();
      }
      return Event::None;
    case State::Body:
      if (byte == DLE) {
        state_ = State::BodyDle;
      } else {
        body_.push_back(byte);
        if (body_.size() > kMaxBody) {
          Reset();
          return Event::Malformed;
        }
      }
      return Event::None;
    case State::BodyDle:
      if (byte == DLE) {
        body_.push_back(DLE);
        state_ = State::Body;
      } else if (byte == ETX) {
        state_ = State::CrcLow;
      } else {
        Reset();
        return Event::Malformed;
      }
      return Event::None;
    case State::CrcLow:
      crcLow_ = byte;
      state_ = State::CrcHigh;
      return Event::None;
    case State::CrcHigh: {
      const std::uint16_t got = static_cast<std::uint16_t>(crcLow_ | (byte << 8));
      const std::uint16_t want = CrcUpdate(Crc16Arc(body_), ETX);
      state_ = State::Hunt;
      matched_ = 0;
      // The size test comes first because the header bytes are read by index. A rejected body
      // leaves the previous frame_ as it was.
      if (body_.size() < 5 || body_[0] != 0x01 || body_[4] != 0x02) return Event::Malformed;
      frame_.type = body_[1];
      frame_.sequence = body_[2];
      frame_.fourth = body_[3];
      frame_.fields.assign(body_.begin() + 5, body_.end());
      // A wrong checksum still yields Event::Frame, so the caller must look at checksumOk before
      // relying on the fields.
      frame_.checksumOk = got == want;
      return Event::Frame;
    }
  }
  return Event::None;
}

}  // namespace vd::lx
