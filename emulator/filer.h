// The palmtop's Filer server: one request in, the fields of its reply out.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "emulator/dosfs.h"
#include "link/frame.h"

namespace vd::emu {

class FilerServer {
 public:
  explicit FilerServer(DosFs& fs) : fs_(fs) {}

  // The reply body fields for a request, or nothing when the request gets no answer (a
  // type the Filer does not know, or body fields that do not fit the type). A nonzero
  // `forcedStatus` is reported instead of carrying the request out (replies without a
  // status ignore it and the request is carried out).
  std::optional<std::vector<std::uint8_t>> Handle(const vd::lx::RawFrame& request, std::uint32_t forcedStatus = 0);

 private:
  DosFs& fs_;
};

}  // namespace vd::emu
