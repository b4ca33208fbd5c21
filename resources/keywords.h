// The keyword list of the program editor's syntax colouring: raw data
// resource 1 (IDR_KEYWORDS), a front-coded word list. Each entry is one byte
// whose high 4 bits count the leading characters taken over from the previous
// word and whose low 4 bits count the new characters that follow it; a zero
// byte ends the list. It holds the 225 BASIC keywords in upper case as 226
// entries ("LINE" appears twice).
#pragma once

#include <span>
#include <string>
#include <vector>

namespace vd::res {

// The bytes of the resource, ending with the zero byte.
std::span<const unsigned char> KeywordListData();

// The words of a front-coded list, in order. Decoding stops at the zero byte,
// at the end of the data, or at an entry that takes over more characters than
// the previous word has or runs past the end.
std::vector<std::string> DecodeKeywordList(std::span<const unsigned char> data);

}  // namespace vd::res
