// libFuzzer target: a tool's line of the Tools dialog and its command line from arbitrary
// bytes. Parsing never fails; a command line that splits gives back the same arguments
// when each of them is quoted again and the whole is split once more, and the
// placeholders' texts reach the arguments unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/process.h"
#include "view/tools.h"

namespace {

// The argument in single quotes ('it'\''s').
std::string Quoted(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const vd::ToolEntry tool = vd::ParseToolLine(input);
  (void)vd::ToolLine(tool);

  const vd::SplitResult split = vd::SplitCommandLine(input);
  if (split.Ok()) {
    std::string again;
    for (const std::string& arg : split.args) again += Quoted(arg) + " ";
    if (vd::SplitCommandLine(again).args != split.args) std::abort();
  }
  // A file whose parts hold quotes, blanks and placeholders of their own.
  const vd::ToolFile file{"/a b/'c\"", "$N \"x", "$F"};
  const vd::SplitResult expanded = vd::SplitCommandLine(input, vd::ToolPlaceholders(file));
  if (input == "$F" && expanded.args != std::vector<std::string>{vd::ToolFilePath(file)}) std::abort();
  return 0;
}
