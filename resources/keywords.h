// The keyword list of the program editor's syntax colouring: raw data
// resource 1 (IDR_KEYWORDS), a front-coded word list. Each entry is one byte
// whose high 4 bits count the leading characters taken over from the previous
// word and whose low 4 bits count the new characters that follow it; a zero
// byte ends the list. It holds the 225 BASIC keywords in upper case as 226
// entries ("LINE" appears twice).
#pragma once

#include <cstddef>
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

// The syntax-colouring keyword test of the program editor: the token (at
// most 63 characters of it) in upper case is one of the words of the list,
// which is decoded once into a map of each word to its ordinal (from 1).
// Only ASCII letters change case: every word is ASCII, so no other mapping
// can make a token match.
bool IsKeyword(const char* token, std::size_t length);

}  // namespace vd::res
