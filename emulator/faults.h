// Fault injection of the emulator, for tests of the link's error handling.
//
// A fault is  WHICH:KIND[=ARG]  where WHICH is
//   N       the N-th request received (counted from 1 over the whole run), or
//   tT      every request of type T, or
//   tT#K    the K-th request of type T;
// and KIND is one of
//   drop        the request is lost: not carried out, no reply
//   badcrc      the reply's checksum is wrong
//   noise       line noise with stray SYN bytes before the reply
//   syn4        the reply starts with four SYN bytes (its preamble does not match)
//   lateseq     the reply carries the previous sequence number
//   status[=E]  the request is not carried out; the reply has status E (default 5)
//   silence     the request is carried out, only the first half of the reply is sent
//   die         the first half of the reply is sent, then the emulator exits
//   wrongtype   a valid greeting reply answers the request
//   tail16      a nonzero byte in the reply's zero tail, and a checksum ending in 0x16
//               (for replies that end in a zero tail of two bytes or more)
// A request that comes again with the sequence number and bytes of the last one carried out
// (the link resends when a reply did not arrive intact) is answered again without being
// carried out a second time; faults apply to that answer as to any other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vd::emu {

enum class FaultKind { Drop, BadChecksum, Noise, FourSyn, LateSequence, Status, Silence, Die, WrongType, Tail16 };

struct Fault {
  int requestNumber = 0;  // 0 = any
  int type = -1;          // -1 = any
  int occurrence = 0;     // K-th request of `type`; 0 = every one
  FaultKind kind = FaultKind::Drop;
  std::uint32_t arg = 0;
};

// Parses one fault; nothing when the text is not a fault.
std::optional<Fault> ParseFault(const std::string& text);

class FaultPlan {
 public:
  void Add(const Fault& f) { faults_.push_back(f); }
  // Counts the request and returns the fault that applies to it, if any.
  std::optional<Fault> Next(std::uint8_t type);

 private:
  std::vector<Fault> faults_;
  int count_ = 0;
  int perType_[256] = {};
};

// Applies a fault that changes the bytes of a reply frame. `fields` are the reply's body
// fields; returns the bytes to send.
std::vector<std::uint8_t> FaultyReply(FaultKind kind, std::uint8_t type, std::uint8_t sequence,
                                      std::vector<std::uint8_t> fields);

}  // namespace vd::emu
