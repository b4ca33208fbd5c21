// Wildcard patterns of the file-list filter, of "Select" and of the drive scan, and the
// checks of new file names and typed patterns.
//
// A pattern is compiled into an 8.3 form of at most 12 characters in which "*" stands
// for exactly one character of its part ("*.TXT" becomes "********.TXT"); matching
// skips the unmatched rest of a name part at the name's "." or end. Letters compare
// without regard to ASCII case (PC names are mixed case; palmtop names are capitals).
// A PC name longer than 8.3 matches where a pattern part of full width ends in "*"
// ("*.*" matches "notes.markdown", "*.TXT" matches "longername.txt").
#pragma once

#include <array>
#include <string_view>

namespace vd {

// The compiled form: NUL-terminated in 20 bytes.
struct FilterPattern {
  std::array<char, 20> bytes{};
  std::string_view View() const { return std::string_view(bytes.data()); }
};

// The program-wide compiled pattern: every reader compiles its own pattern right before
// it matches with it.
extern FilterPattern g_FilterPattern;

// Compiles `text` into `out` (cleared first). Text that would not fit the 20 bytes is
// cut after 19 characters.
void CompilePattern(std::string_view text, FilterPattern& out);
void CompilePattern(std::string_view text);  // into g_FilterPattern

// True when a file name (name, "." and extension) matches the compiled pattern.
bool MatchPattern(std::string_view fileName, const FilterPattern& pattern);
bool MatchPattern(std::string_view fileName);  // against g_FilterPattern

// A new file or directory name: 1 to 12 characters, at most one ".", not ending in
// ".", none of = , ; : / \ + [ ] * ? or blank.
bool IsValidFileName(std::string_view text);
// A typed pattern: the same, except that "*" and "?" are allowed and a final "." is
// accepted; empty is invalid.
bool IsValidFilePattern(std::string_view text);

}  // namespace vd
