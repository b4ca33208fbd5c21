// libFuzzer target: the command line's palmtop path parser and the DOS path operations on
// what it gives. A parsed path is "D:\" or "D:\A\B" (one backslash between components, none
// at the end, at most 299 characters), and its parent and last component give it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/hppath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto path = vd::cli::ParsePalmtopPath(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!path) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const std::string& t = path->Text();
  if (t.size() < 3 || t.size() > vd::cli::kMaxPalmtopPath || t[1] != ':' || t[2] != '\\') std::abort();
  if (t[0] < 'A' || t[0] > 'Z') std::abort();
  if (t.find("\\\\") != std::string::npos || (t.size() > 3 && t.back() == '\\')) std::abort();
  if (path->IsRoot() != (t.size() == 3)) std::abort();
  if (!path->IsRoot()) {
    const vd::DosPath parent = path->Parent();
    if (t.compare(0, parent.Text().size(), parent.Text()) != 0) std::abort();
    if (parent.Child(path->Name()).Text() != t) std::abort();
  }
  std::size_t parts = 0;
  for (const std::string_view c : path->Components()) {
    if (c.empty() || c.find('\\') != std::string_view::npos) std::abort();
    ++parts;
  }
  if (path->IsRoot() != (parts == 0)) std::abort();
  return 0;
}
