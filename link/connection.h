// One open connection to the palmtop: the fields of the last reply and the data buffer.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "link/frame.h"

namespace vd::lx {

struct LinkConnection {
  std::int16_t portIndex = 0;  // 0 = COM1
  std::uint32_t speed = 0;     // bit/s
  // The last directory entry received by find next.
  char lastName[14] = {};
  std::uint8_t lastAttribute = 0;
  std::uint32_t lastSize = 0;
  std::uint32_t lastTimeDate = 0;  // DOS time in the low word, date in the high word
  // Fields of the last reply frame.
  std::uint8_t replyType = 0;
  std::uint8_t sequence = 0;  // the connection's counter; also receives each reply's sequence
  std::uint8_t replyHeader = 0;
  std::int16_t replyValue = 0;  // data length, or the 16-bit value of the reply
  std::array<std::uint8_t, kDataBufferSize> data = {};
  std::uint16_t replyChecksum = 0;

  // Number of data bytes of the last data-field reply held in `data` (0 when the length
  // was negative; never more than the buffer holds).
  std::size_t DataLength() const {
    return replyValue > 0 ? std::min(static_cast<std::size_t>(replyValue), kDataBufferSize) : 0;
  }
};

}  // namespace vd::lx
