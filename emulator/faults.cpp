/*
 * Turns fault texts into Fault values, picks the fault that applies to a request and builds the
 * altered reply. Next must be called once per counted request, because the call itself advances
 * the counters that request numbers and occurrences are compared with. FaultyReply handles the
 * kinds that change the frame's bytes; dropping a request, forcing a status or cutting a reply
 * short is left to the caller.
 */
#include "emulator/faults.h"

#include <cstdlib>

#include "link/catalogue.h"
#include "link/frame.h"

namespace vd::emu {

namespace {

// Accepts 0 to 1000000000 with nothing after the digits; on failure `out` keeps its value. strtol
// clamps an overflowing number to the largest long, which the upper bound then rejects.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end || v < 0 || v > 1000000000) return false;
  out = static_cast<int>(v);
  return true;
}

struct KindName {
  const char* name;
  FaultKind kind;
};
constexpr KindName kKinds[] = {
    {"drop", FaultKind::Drop},
    {"badcrc", FaultKind::BadChecksum},
    {"noise", FaultKind::Noise},
    {"syn4", FaultKind::FourSyn},
    {"lateseq", FaultKind::LateSequence},
    {"status", FaultKind::Status},
    {"silence", FaultKind::Silence},
    {"die", FaultKind::Die},
    {"wrongtype", FaultKind::WrongType},
    {"tail16", FaultKind::Tail16},
};

}  // namespace

std::optional<Fault> ParseFault(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string which = text.substr(0, colon);
  std::string kind = text.substr(colon + 1);
  Fault f;
  // For "t5#2" the hash is at 2, so substr(1, 1) gives type 5 and the rest gives occurrence 2. An
  // occurrence or request number of 0 is refused because 0 means "no limit" in Fault.
  if (!which.empty() && which[0] == 't') {
    const std::size_t hash = which.find('#');
    if (!ParseInt(which.substr(1, hash == std::string::npos ? std::string::npos : hash - 1), f.type) || f.type > 255)
      return std::nullopt;
    if (hash != std::string::npos && (!ParseInt(which.substr(hash + 1), f.occurrence) || f.occurrence == 0))
      return std::nullopt;
  } else if (!ParseInt(which, f.requestNumber) || f.requestNumber == 0) {
    return std::nullopt;
  }
  const std::size_t eq = kind.find('=');
  int arg = 0;
  if (eq != std::string::npos) {
    if (!ParseInt(kind.substr(eq + 1), arg)) return std::nullopt;
    kind.resize(eq);
  }
  for (const KindName& k : kKinds) {
    if (kind == k.name) {
      f.kind = k.kind;
      f.arg = static_cast<std::uint32_t>(arg);
      // A forced status of 0 would tell the server to carry the request out, so "status" and
      // "status=0" both become 5.
      if (f.kind == FaultKind::Status && f.arg == 0) f.arg = 5;
      return f;
    }
  }
  return std::nullopt;
}

std::optional<Fault> FaultPlan::Next(std::uint8_t type) {
  // Both counters advance before the faults are searched, so a request counts even when none
  // applies. The first match in the order added wins.
  ++count_;
  const int nth = ++perType_[type];
  for (const Fault& f : faults_) {
    if (f.requestNumber && f.requestNumber != count_) continue;
    if (f.type >= 0 && (f.type != type || (f.occurrence && f.occurrence != nth))) continue;
    return f;
  }
  return std::nullopt;
}

std::vector<std::uint8_t> FaultyReply(FaultKind kind, std::uint8_t type, std::uint8_t sequence,
                                      std::vector<std::uint8_t> fields) {
  using namespace vd::lx;
  switch (kind) {
    case FaultKind::LateSequence:
      return EncodeFrame(type, static_cast<std::uint8_t>(sequence - 1), 0, fields);
    case FaultKind::WrongType:
      // A greeting request gets a farewell instead, since a greeting would be the right type for
      // it.
      return EncodeFrame(type == kGreeting ? kFarewell : kGreeting, sequence, 0, std::vector<std::uint8_t>(2, 0));
    case FaultKind::BadChecksum: {
      std::vector<std::uint8_t> out = EncodeFrame(type, sequence, 0, fields);
      // XOR with a nonzero value always changes the byte, so the checksum cannot match by chance.
      out.back() ^= 0x5A;
      return out;
    }
    case FaultKind::Noise: {
      // Stray SYN bytes, even a nearly complete preamble, then the intact reply.
      std::vector<std::uint8_t> out = {0x55, SYN, SYN, 0x10, SYN, 0xAA, SYN, SYN, SYN, DLE, 0x00, 0x7E};
      const std::vector<std::uint8_t> frame = EncodeFrame(type, sequence, 0, fields);
      out.insert(out.end(), frame.begin(), frame.end());
      return out;
    }
    case FaultKind::FourSyn: {
      std::vector<std::uint8_t> out = EncodeFrame(type, sequence, 0, fields);
      out.insert(out.begin(), SYN);
      return out;
    }
    case FaultKind::Tail16: {
      // These replies end in a zero tail of at least two bytes: the first becomes nonzero
      // (where the reader stops) and the second is chosen so that the frame's last byte,
      // the checksum's high byte, is a SYN.
      while (fields.size() < 2) fields.push_back(0);
      // Tries at most 255 * 256 = 65280 frames; `first` starts at 1 to keep its byte nonzero.
      for (int first = 1; first < 256; ++first) {
        fields[fields.size() - 2] = static_cast<std::uint8_t>(first);
        for (int second = 0; second < 256; ++second) {
          fields.back() = static_cast<std::uint8_t>(second);
          std::vector<std::uint8_t> out = EncodeFrame(type, sequence, 0, fields);
          if (out.back() == SYN) return out;
        }
      }
      return EncodeFrame(type, sequence, 0, fields);
    }
    default:
      // Also used for a reply without a fault, for which the caller passes Drop.
      return EncodeFrame(type, sequence, 0, fields);
  }
}

}  // namespace vd::emu
