// libFuzzer target: the tree cache reader on arbitrary bytes. Whatever it accepts must
// survive a round trip: encoding the tree read and reading that again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "view/treecache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto tree = vd::DecodeTreeCache(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!tree) return 0;
  const auto bytes = vd::EncodeTreeCache(*tree);
  if (!bytes) return 0;  // a tree the writer refuses (too many nodes, a name too long)
  const auto again = vd::DecodeTreeCache(*bytes);
  if (!again) std::abort();  // the reader refuses what the writer wrote
  const auto bytesAgain = vd::EncodeTreeCache(*again);
  if (!bytesAgain || *bytesAgain != *bytes) std::abort();
  return 0;
}
