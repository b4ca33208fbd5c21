// libFuzzer target: wildcard patterns and name checks. The input is a pattern and a name
// (split at the first NUL). Compiling never overruns the 20-byte pattern; "*.*" matches
// every name; a pattern that is a valid file name (no wildcard) matches itself; the checks
// agree with each other (every valid name is a valid pattern).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "view/pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = all.find('\0');
  const std::string_view patternText = all.substr(0, nul);
  const std::string_view name = nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);

  vd::FilterPattern pattern;
  vd::CompilePattern(patternText, pattern);
  (void)vd::MatchPattern(name, pattern);

  vd::FilterPattern any;
  vd::CompilePattern("*.*", any);
  if (vd::IsValidFileName(name) && !vd::MatchPattern(name, any)) std::abort();

  const bool validName = vd::IsValidFileName(patternText);
  if (validName && !vd::IsValidFilePattern(patternText)) std::abort();
  // An 8.3 name as a pattern matches itself.
  const std::size_t dot = patternText.find('.');
  const bool shape83 = dot == std::string_view::npos ? patternText.size() <= 8
                                                     : dot >= 1 && dot <= 8 && patternText.size() - dot - 1 <= 3;
  if (validName && shape83 && !vd::MatchPattern(patternText, pattern)) std::abort();
  return 0;
}
