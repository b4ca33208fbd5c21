// Private profile (INI) files with the behaviour of the Windows profile functions.
//
// A file is a sequence of lines. "[name]" starts a section; "key=value" is an entry;
// any other line (a comment starting with ';', a blank line, text without '=') is kept
// as it stands but holds no entry. Section names and keys are compared without regard to
// ASCII case; surrounding blanks and tabs are ignored. When a section or a key occurs
// twice, the first occurrence counts. Values are raw text: a backslash is an ordinary
// character ("C:\_DAT" stays "C:\_DAT"); blanks around the value are dropped, and so is
// one pair of matching quotes ('...' or "...") enclosing the whole value.
//
// Reading never fails: a missing or unreadable file reads as all defaults. Writing keeps
// every other line of the file (comments, unknown keys and sections) in its order, keeps
// the file's line ending (CR LF or LF; a new file gets LF) and a UTF-8 byte-order mark
// at its start (which reading skips), and replaces the file
// atomically: the new contents go to a temporary file in the same folder, which is then
// renamed over the old one, so a failed write leaves the old file whole. A missing
// folder of the file is created (mode 0700).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// Size of the buffer the program reads strings into: at most kProfileBufferSize - 1
// characters survive a read.
inline constexpr size_t kProfileBufferSize = 260;

// The value of key in section, or def when the file, the section or the key is missing.
// At most bufferSize - 1 characters are returned (the rest is cut, as a Windows caller's
// buffer of that size would be). Trailing blanks of def are dropped, as Windows does.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    const std::string& file, size_t bufferSize = kProfileBufferSize);

// The integer value of key in section, read as Windows NT reads it: leading blanks are
// skipped, an optional '+' or '-' is taken, then decimal digits up to the first
// non-digit ("12abc" gives 12, "-7" gives -7). A value without leading digits ("abc")
// gives 0. A missing key or an empty value gives def. Values past the range of int wrap
// around as 32-bit unsigned arithmetic does.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int def, const std::string& file);

// Writes key=value into section. A key that exists is replaced in place (its spelling
// in the file is kept); a new key goes after the section's last entry; a missing section
// is appended at the end of the file, after a blank line. A null value deletes the key;
// a null key deletes the whole section with all its lines. Returns false when the file
// cannot be written (the old file is then unchanged), and refuses (false, nothing
// written) a read-only file (no write bit or no write access: left as it is, as Windows
// refuses it), a file that exists but cannot be read (its other contents would be lost), a
// section, key or value holding a line break, an empty section or key, a key
// holding '=' and a section name holding ']': they could not be read back as written.
bool WritePrivateProfileString(std::string_view section, const char* key, const char* value, const std::string& file);

// Writes an integer as a signed decimal string.
bool WritePrivateProfileInt(std::string_view section, std::string_view key, long value, const std::string& file);

// The names of the sections of the file, in order (duplicates listed once).
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& file);

// The keys of a section, in order (duplicates listed once).
std::vector<std::string> GetPrivateProfileKeys(std::string_view section, const std::string& file);

// True when the file holds the section (even an empty one).
bool HasPrivateProfileSection(std::string_view section, const std::string& file);

}  // namespace vd
