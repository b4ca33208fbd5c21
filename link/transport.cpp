#include "link/transport.h"

#include <algorithm>

#include "link/catalogue.h"
#include "link/linkhost.h"

namespace vd::lx {

namespace {

// Data bytes seen before their DLE bytes tell how many more will come.
constexpr std::size_t kDensitySample = 64;
// A frame's last bytes: DLE ETX and the checksum.
constexpr std::size_t kTrailer = 4;

// Frame bytes (DLE doubling aside) of a reply of `shape`: up to the end of its data length
// field, or all of it when it has no data field.
std::size_t BytesUpToData(ReplyShape shape) {
  constexpr std::size_t kStart = sizeof kPreamble + 5;  // the body header
  switch (shape) {
    case ReplyShape::Unknown:
      return kShortestReply;
    case ReplyShape::ZeroTail:
      return kStart + 2 + kTrailer;
    case ReplyShape::StatusZeroTail:
    case ReplyShape::StatusValue:
      return kStart + 4 + 2 + kTrailer;
    case ReplyShape::StatusData:
    case ReplyShape::StatusDataStatus:
    case ReplyShape::FindNext:
    case ReplyShape::DiskFree:
      return kStart + 4 + 2;  // status, data length
  }
  return kShortestReply;
}

// Frame bytes after the data of a reply of `shape` that has a data field.
std::size_t BytesAfterData(ReplyShape shape) {
  switch (shape) {
    case ReplyShape::StatusDataStatus:
    case ReplyShape::DiskFree:
      return 4 + kTrailer;
    case ReplyShape::FindNext:
      return 1 + 3 + kTrailer;
    default:
      return kTrailer;
  }
}

}  // namespace

// ---- counter -----------------------------------------------------------------------------

std::uint32_t LinkCounter::CatchUp(std::uint32_t system) {
  const std::uint32_t ahead = system - value_;
  const std::uint32_t behind = value_ - system;
  if (ahead < 0x80000000u || behind >= 1000) value_ = system;
  return value_;
}

std::uint32_t LinkCounter::Step(std::uint32_t system) {
  const std::uint32_t ahead = system - value_;
  const std::uint32_t behind = value_ - system;
  if (ahead <= 10)
    value_ = system;
  else if (behind < 1000)
    ;  // a little behind: the counter stays
  else
    value_ += 1;
  return value_;
}

bool DeadlineReached(std::uint32_t now, std::uint32_t start, std::uint32_t deadline) {
  // Over once the counter has left [start, deadline), modulo 2^32: at or past a deadline
  // that wrapped past zero but below the start, and also when the counter itself went past
  // zero or the system count restarted while waiting (instead of waiting for the counter
  // to come round again).
  return static_cast<std::uint32_t>(now - start) >= static_cast<std::uint32_t>(deadline - start);
}

// ---- idle step, pause ----------------------------------------------------------------------

void Transport::Attach(ByteLine* line, std::uint32_t speed) {
  line_ = line;
  speed_ = speed ? speed : 19200;
}

std::uint32_t Transport::Now() const { return SystemMilliseconds(); }

std::uint32_t Transport::UntilPump(std::uint32_t now, bool regardless) const {
  // A host whose only events are the platform queue's gets nothing new while the link
  // sleeps, except timers falling due, which end the sleep themselves.
  if (!regardless && !PumpMayFindWork(window_)) return UINT32_MAX;
  const std::uint32_t sincePump = now - lastPump_;
  return sincePump < settings_.pumpInterval ? settings_.pumpInterval - sincePump : 0;
}

void Transport::ResetPump() { lastPump_ = counter_.CatchUp(Now()); }

void Transport::IdleStep() {
  const std::uint32_t now = counter_.CatchUp(Now());
  if (now - lastPump_ < settings_.pumpInterval) return;
  lastPump_ = now;
  PumpOnce(window_);
}

void Transport::ShortPause(std::uint32_t deadline, bool forOutput) {
  const std::uint32_t now = counter_.CatchUp(Now());
  // Sleep until the earliest of: the deadline, the next pump (when one would find work),
  // the next platform timer; never less than the pause itself.
  std::uint32_t wait = deadline - now;
  if (wait >= 0x80000000u) wait = 0;
  // A full transmit queue is looked at again at least once per pump interval: not every
  // line reports the moment it can take more.
  wait = std::min(wait, UntilPump(now, forOutput));
  // A timer already due waits for the next pump; one due sooner ends the sleep.
  const std::int64_t timer = MillisecondsToNextTimer(window_);
  if (timer > 0 && timer < wait) wait = static_cast<std::uint32_t>(timer);
  if (!line_) return;
  // While a reply's bytes are on their way, sleep until they can all have arrived (10 bit
  // times each) instead of waking for every few bytes, never past the next pump or timer.
  // The rest of a data field will hold DLE bytes, doubled on the line, as the part seen did
  // (until enough of it was seen, as the last data field did: a file's blocks are alike).
  std::size_t doubles = 0;
  if (dataSeen_ >= kDensitySample)
    doubles = dataLeft_ * dataDles_ / dataSeen_;
  else if (lastDataSeen_ > 0 && lastDataType_ == dataType_)
    doubles = dataLeft_ * lastDataDles_ / lastDataSeen_;
  const std::uint32_t need =
      forOutput || expected_ <= 1 ? 0 : static_cast<std::uint32_t>((expected_ + doubles) * 10000u / speed_);
  if (need > kPauseMs && wait > kPauseMs) {
    line_->Sleep(std::min(wait, need));
    return;
  }
  line_->Wait(std::max(wait, kPauseMs), forOutput);
}

// ---- bytes ---------------------------------------------------------------------------------

ByteResult Transport::ReadByte(std::uint8_t& byte) {
  if (!line_) return kByteNone;
  ByteResult rc = line_->ReadByte(&byte);
  if (rc == kByteNone) {
    // Nothing waits: wait for it with the reply time-out (a byte already received is taken
    // without reading the clock).
    const std::uint32_t start = counter_.CatchUp(Now());
    const std::uint32_t deadline = start + settings_.replyTimeout;
    do {
      if (DeadlineReached(counter_.Step(Now()), start, deadline)) return kByteNone;
      IdleStep();
      ShortPause(deadline, false);
    } while ((rc = line_->ReadByte(&byte)) == kByteNone);
  }
  // The first byte of a reply tells that the rest of it is on its way.
  if (expected_ == 0) expected_ = forecast_;
  if (expected_ > 1) --expected_;
  // A line error stands in for the byte; the damaged frame fails its checksum.
  if (rc != kByteOk) byte = static_cast<std::uint8_t>(LineErrorCode(rc));
  return kByteOk;
}

ByteResult Transport::WriteByte(std::uint8_t byte) {
  if (!line_) return kLineOther;
  ByteResult rc = line_->WriteByte(byte);
  if (rc != kLineQueueFull) return rc;
  const std::uint32_t start = counter_.CatchUp(Now());
  const std::uint32_t deadline = start + kWriteTimeout;
  for (;;) {
    IdleStep();
    ShortPause(deadline, true);
    rc = line_->WriteByte(byte);
    if (rc != kLineQueueFull) return rc;
    if (DeadlineReached(counter_.Step(Now()), start, deadline)) return kByteNone;
  }
}

ByteResult Transport::Drain() {
  if (!line_) return kLineOther;
  std::uint32_t start = counter_.CatchUp(Now());
  std::uint32_t deadline = start + kDrainTimeout;
  int last = line_->PendingOutput();
  for (;;) {
    if (last < 0) return static_cast<ByteResult>(-last);
    if (last == 0) return kByteOk;
    IdleStep();
    // The bytes still queued need about 10 bit times each: sleep no longer than that.
    const std::uint32_t need = static_cast<std::uint32_t>(last) * 10000u / speed_ + 1;
    const std::uint32_t now = counter_.CatchUp(Now());
    line_->Wait(std::max(kPauseMs, std::min({need, UntilPump(now), deadline - now})), false);
    const int pending = line_->PendingOutput();
    const std::uint32_t after = counter_.Step(Now());
    if (pending != last) {
      last = pending;
      start = after;
      deadline = after + kDrainTimeout;
      continue;
    }
    if (DeadlineReached(after, start, deadline)) return kByteNone;
  }
}

void Transport::FlushInput() {
  if (line_) line_->FlushInput();
}

void Transport::FlushOutput() {
  if (line_) line_->FlushOutput();
}

// ---- frames --------------------------------------------------------------------------------

LinkResult Transport::SendFrame(std::uint8_t type, std::uint8_t sequence, std::span<const std::uint8_t> fields,
                                std::size_t dataLength) {
  if (dataLength > kMaxRequestData) return kTooLong;
  if (!IsRequestType(type)) return kNoLayout;
  for (std::uint8_t b : kPreamble) WriteByte(b);
  std::uint16_t crc = 0;
  auto body = [&](std::uint8_t b) {
    crc = CrcUpdate(crc, b);
    // A byte that cannot be written is dropped and the checksum starts again from there.
    if (WriteByte(b) != kByteOk) crc = 0;
    if (b == DLE && WriteByte(b) != kByteOk) crc = 0;
  };
  for (std::uint8_t b : {std::uint8_t{0x01}, type, sequence, std::uint8_t{0x01}, std::uint8_t{0x02}}) body(b);
  for (std::uint8_t b : fields) body(b);
  WriteByte(DLE);
  crc = CrcUpdate(crc, ETX);
  if (WriteByte(ETX) != kByteOk) crc = 0;
  WriteByte(static_cast<std::uint8_t>(crc & 0xFF));
  WriteByte(static_cast<std::uint8_t>(crc >> 8));
  if (Drain() != kByteOk) {
    FlushOutput();
    return kTimeout;
  }
  return kFrameSent;
}

LinkResult Transport::ReadBody(std::uint8_t& byte, std::uint16_t& crc) {
  if (ReadByte(byte) != kByteOk) return kTimeout;
  crc = CrcUpdate(crc, byte);
  if (byte == DLE) {
    // The doubled DLE is one byte more on its way than the fields alone make.
    if (expected_ > 0) ++expected_;
    std::uint8_t doubled = 0;
    if (ReadByte(doubled) != kByteOk) return kTimeout;
  }
  return kPartRead;
}

LinkResult Transport::ReadStatus(std::uint16_t& crc) {
  for (int i = 0; i < 4; ++i) {
    std::uint8_t b = 0;
    if (ReadBody(b, crc) != kPartRead) return kTimeout;
    if (b != 0) return kPalmtopError;
  }
  return kPartRead;
}

LinkResult Transport::ReadZeros(int n, std::uint16_t& crc) {
  for (int i = 0; i < n; ++i) {
    std::uint8_t b = 0;
    if (ReadBody(b, crc) != kPartRead) return kTimeout;
    if (b != 0) return kMalformed;
  }
  return kPartRead;
}

LinkResult Transport::ReadDataField(LinkConnection& c, std::uint16_t& crc) {
  std::uint8_t lo = 0, hi = 0;
  if (ReadBody(lo, crc) != kPartRead || ReadBody(hi, crc) != kPartRead) return kTimeout;
  const auto length = static_cast<std::int16_t>(lo | (hi << 8));
  // Nothing is stored past the data buffer: a longer announcement is a malformed reply.
  if (length > static_cast<int>(kDataBufferSize)) return kMalformed;
  // The data and the rest of the frame are still to come.
  expected_ = static_cast<std::size_t>(std::max<std::int16_t>(length, 0)) + BytesAfterData(ReplyShapeOf(c.replyType));
  dataSeen_ = dataDles_ = 0;
  dataType_ = c.replyType;
  for (int i = 0; i < length; ++i) {
    dataLeft_ = static_cast<std::size_t>(length - i);
    if (ReadBody(c.data[static_cast<std::size_t>(i)], crc) != kPartRead) return kTimeout;
    ++dataSeen_;
    if (c.data[static_cast<std::size_t>(i)] == DLE) ++dataDles_;
  }
  dataLeft_ = 0;
  if (dataSeen_ > 0) {
    lastDataSeen_ = dataSeen_;
    lastDataDles_ = dataDles_;
    lastDataType_ = c.replyType;
  }
  c.replyValue = length;
  return kPartRead;
}

// Reads the body fields of the reply type in `c`; kFrameOk or kEndOfListing when complete.
LinkResult Transport::ReadFields(LinkConnection& c, std::uint16_t& crc) {
  LinkResult rc = kPartRead;
  const ReplyShape shape = ReplyShapeOf(c.replyType);
  if (shape == ReplyShape::Unknown) return kNoLayout;
  if (shape != ReplyShape::ZeroTail && (rc = ReadStatus(crc)) != kPartRead) return rc;
  switch (shape) {
    case ReplyShape::Unknown:
      return kNoLayout;
    case ReplyShape::ZeroTail:
    case ReplyShape::StatusZeroTail:
      rc = ReadZeros(2, crc);
      break;
    case ReplyShape::StatusValue: {
      std::uint8_t lo = 0, hi = 0;
      if (ReadBody(lo, crc) != kPartRead || ReadBody(hi, crc) != kPartRead) return kTimeout;
      c.replyValue = static_cast<std::int16_t>(lo | (hi << 8));
      break;
    }
    case ReplyShape::StatusData:
      rc = ReadDataField(c, crc);
      break;
    case ReplyShape::StatusDataStatus:
      if ((rc = ReadDataField(c, crc)) == kPartRead) rc = ReadStatus(crc);
      break;
    case ReplyShape::FindNext: {
      if ((rc = ReadDataField(c, crc)) != kPartRead) return rc;
      std::uint8_t more = 0;
      if (ReadBody(more, crc) != kPartRead) return kTimeout;
      if (more > 1) return kMalformed;
      if ((rc = ReadZeros(3, crc)) != kPartRead) return rc;
      return more ? kFrameOk : kEndOfListing;
    }
    case ReplyShape::DiskFree:
      if ((rc = ReadDataField(c, crc)) != kPartRead) return rc;
      for (std::size_t i = 0; i < 4; ++i)
        if (ReadBody(c.data[i], crc) != kPartRead) return kTimeout;
      c.replyValue = 4;
      break;
  }
  return rc != kPartRead ? rc : kFrameOk;
}

LinkResult Transport::ReceiveFrame(LinkConnection* c, std::uint8_t expectedType) {
  if (!c) return kNoRecord;
  // Until a reply begins any byte ends the wait; then the bytes up to its data length (all
  // of a reply without data) are on their way.
  expected_ = 0;
  dataLeft_ = 0;  // no data field is being read
  forecast_ = expectedType ? BytesUpToData(ReplyShapeOf(expectedType)) : kShortestReply;
  std::uint8_t b = 0;
  for (std::size_t matched = 0; matched < sizeof kPreamble;) {
    if (ReadByte(b) != kByteOk) return kTimeout;
    // On a mismatch the hunt starts again with the next byte.
    matched = (b == kPreamble[matched]) ? matched + 1 : 0;
  }
  expected_ = forecast_ - sizeof kPreamble;
  std::uint16_t crc = 0;
  std::uint8_t header[5] = {};
  for (std::uint8_t& h : header)
    if (ReadBody(h, crc) != kPartRead) return kTimeout;
  if (header[0] != 0x01 || header[4] != 0x02) return kMalformed;
  // What is still to come, now that the type is known.
  expected_ = BytesUpToData(ReplyShapeOf(header[1])) - sizeof kPreamble - sizeof header;
  c->replyType = header[1];
  c->sequence = header[2];
  c->replyHeader = header[3];
  const LinkResult fields = ReadFields(*c, crc);
  if (fields != kFrameOk && fields != kEndOfListing) return fields;
  std::uint8_t dle = 0, etx = 0, lo = 0, hi = 0;
  if (ReadByte(dle) != kByteOk) return kTimeout;
  if (dle != DLE) return kMalformed;
  if (ReadByte(etx) != kByteOk) return kTimeout;
  crc = CrcUpdate(crc, etx);
  if (etx != ETX) return kMalformed;
  if (ReadByte(lo) != kByteOk || ReadByte(hi) != kByteOk) return kTimeout;
  c->replyChecksum = static_cast<std::uint16_t>(lo | (hi << 8));
  if (c->replyChecksum != crc) return kBadChecksum;
  return fields;
}

// ---- exchange ------------------------------------------------------------------------------

LinkResult Transport::ExchangeOnce(LinkConnection& c, std::uint8_t type, std::span<const std::uint8_t> fields,
                                   std::size_t dataLength) {
  const std::uint8_t s = c.sequence;
  // A file's blocks are alike, another file's say nothing of them.
  if (type == kOpenFile) lastDataSeen_ = 0;
  LinkResult rc = kNoReply;
  bool answered = false;
  for (int attempt = 0; attempt < settings_.retryCount; ++attempt) {
    SendFrame(type, s, fields, dataLength);
    rc = ReceiveFrame(&c, type);
    if (rc == kFrameOk || rc == kEndOfListing || rc == kPalmtopError) {
      answered = true;
      break;
    }
    // What is left of the failed reply must not be hunted through before the next reply.
    DiscardInput();
  }
  if (!answered) return kNoReply;
  if (c.replyType != type) {
    DiscardInput();
    return kWrongType;
  }
  if (c.sequence != s) {
    DiscardInput();
    return kWrongSequence;
  }
  c.sequence = static_cast<std::uint8_t>(s + 1);
  if (rc == kEndOfListing || rc == kPalmtopError) {
    DiscardInput();
    return rc;
  }
  return kExchangeOk;
}

LinkResult Transport::Exchange(LinkConnection& c, std::uint8_t type, std::span<const std::uint8_t> fields,
                               std::size_t dataLength) {
  lastExchange_ = ExchangeOnce(c, type, fields, dataLength);
  return lastExchange_;
}

void Transport::DiscardInput() {
  if (!line_) return;
  line_->FlushInput();
  // Bytes of the same reply may still be on their way: take them in until the line has
  // been quiet for four character times, and at least 20 ms (USB serial adapters hold
  // received bytes back for up to 16 ms).
  const std::uint32_t gap = std::max<std::uint32_t>(20, 40000u / speed_);
  const std::uint32_t start = counter_.CatchUp(Now());
  const std::uint32_t limit = start + settings_.replyTimeout;
  std::uint32_t quietSince = start;
  for (;;) {
    std::uint8_t b = 0;
    const std::uint32_t now = counter_.CatchUp(Now());
    if (line_->ReadByte(&b) != kByteNone) {
      quietSince = now;
      continue;
    }
    if (now - quietSince >= gap || DeadlineReached(now, start, limit)) break;
    IdleStep();
    line_->Wait(gap - (now - quietSince), false);
  }
  line_->FlushInput();
}

LinkResult Transport::Resync(LinkConnection& c) {
  SendFrame(kGreeting, 0, {}, 0);
  if (ReceiveFrame(&c, kGreeting) != kFrameOk) DiscardInput();
  SendFrame(kGreeting, 0, {}, 0);
  const LinkResult rc = ReceiveFrame(&c, kGreeting);
  if (rc == kTimeout) return kNoReply;
  if (rc != kFrameOk) DiscardInput();
  return Exchange(c, kGreeting, {}, 0) == kExchangeOk ? kExchangeOk : kNoReply;
}

}  // namespace vd::lx
