// Code pages of the PC side: OEM (code page 437, the character set of DOS and of the
// palmtop's file names) and ANSI (Windows-1252, the character set of the Windows
// program's display), each as a 256-entry table of Unicode code points, with
// conversions to and from UTF-8 (the character set of Qt and of host file names).
//
// Table choices:
// - Bytes 0x00-0x1F and 0x7F of code page 437 are the control characters U+0000-U+001F
//   and U+007F, as Windows' MultiByteToWideChar gives them (not the glyphs a DOS screen
//   shows for them).
// - The five undefined bytes of Windows-1252 (0x81, 0x8D, 0x8F, 0x90, 0x9D) are the C1
//   control characters with the same numbers, again as MultiByteToWideChar gives them.
//
// Characters without a counterpart: OemToAnsi, AnsiToOem and Utf8ToAnsiLossy write '?'
// for a character that has no exact form in the target set. Windows would pick a
// "best fit" look-alike ('A' for 'À'); we do not, so a name that cannot be carried over
// exactly becomes visibly invalid ('?' is a wildcard, refused in file names) instead of
// silently naming a different file. Utf8ToOem and Utf8ToAnsi report failure instead.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vd {

// Unicode code point of every byte of code page 437 and of Windows-1252.
extern const std::array<char32_t, 256> kOemTable;
extern const std::array<char32_t, 256> kAnsiTable;

// The byte of the OEM (or ANSI) set for a code point, or nothing when the set lacks it.
std::optional<unsigned char> OemByteOf(char32_t cp);
std::optional<unsigned char> AnsiByteOf(char32_t cp);

// Byte strings of either set to UTF-8: always succeeds.
std::string OemToUtf8(std::string_view oem);
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 to the OEM or ANSI set. Nothing is returned when the text is not valid UTF-8
// or holds a character without an exact form in the set: callers refuse such a name,
// they never send an altered one.
std::optional<std::string> Utf8ToOem(std::string_view utf8);
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

// UTF-8 to ANSI for display only: a character without an ANSI form, and each byte of an
// invalid UTF-8 sequence, becomes '?'.
std::string Utf8ToAnsiLossy(std::string_view utf8);

// Between the two byte sets, byte for byte; a byte without a counterpart becomes '?'.
std::string OemToAnsi(std::string_view oem);
std::string AnsiToOem(std::string_view ansi);

// ASCII-only case helpers (names on the PC side are compared ignoring ASCII case; other
// bytes compare exactly).
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
std::string AsciiUpperCopy(std::string_view s);

// Appends the UTF-8 form of a code point (a surrogate or a value past U+10FFFF gives
// U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

// Decodes one UTF-8 sequence at text[pos]; advances pos past it. Returns nothing for an
// invalid sequence (overlong forms, surrogates, values past U+10FFFF, truncation); pos is
// then advanced by one byte.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& pos);

}  // namespace vd
