// Tokens of a display line and their colours (syntax colouring): the
// control cuts lines into tokens, decides comments itself and asks the host
// whether a token is a keyword.
#pragma once

#include <cstdint>

namespace vd::quillet {

struct EditState;

// Letters and digits of the Windows ANSI character set (code page 1252).
bool IsAnsiAlnum(unsigned char c);

// The length of the token starting at text[at] (at least 1; 0 at the end).
// A carriage return or a tab is a token of its own; a token that begins
// with a letter or digit runs on over letters, digits and "$"; any other
// character runs on up to a carriage return, a tab, a letter or digit.
int TokenLength(const char* text, int at);

// Whether a token starts a comment: "REM" in any case, or a first character
// that is an apostrophe or code 180.
bool StartsComment(const char* token, int length);

}  // namespace vd::quillet
