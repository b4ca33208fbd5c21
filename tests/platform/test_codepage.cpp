// Code pages 437 and 1252: the tables, UTF-8 both ways, and refusal of what has no form.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(CodePage, TablesHoldTheKnownCharacters) {
  struct Case {
    const std::array<char32_t, 256>* table;
    unsigned byte;
    char32_t cp;
  } cases[] = {
      {&vd::kOemTable, 0x00, 0x0000},  {&vd::kOemTable, 0x1A, 0x001A},  // controls, as MultiByteToWideChar
      {&vd::kOemTable, 0x7F, 0x007F},  {&vd::kOemTable, 0x80, 0x00C7},  // Ç
      {&vd::kOemTable, 0x81, 0x00FC},  {&vd::kOemTable, 0x9E, 0x20A7},  // ü, peseta
      {&vd::kOemTable, 0xB3, 0x2502},  {&vd::kOemTable, 0xC9, 0x2554},  // box drawing
      {&vd::kOemTable, 0xE1, 0x00DF},  {&vd::kOemTable, 0xE6, 0x00B5},  // ß, µ
      {&vd::kOemTable, 0xFE, 0x25A0},  {&vd::kOemTable, 0xFF, 0x00A0},
      {&vd::kAnsiTable, 0x41, 0x0041}, {&vd::kAnsiTable, 0x80, 0x20AC},  // €
      {&vd::kAnsiTable, 0x81, 0x0081}, {&vd::kAnsiTable, 0x8D, 0x008D},  // the five undefined bytes
      {&vd::kAnsiTable, 0x8F, 0x008F}, {&vd::kAnsiTable, 0x90, 0x0090},
      {&vd::kAnsiTable, 0x9D, 0x009D}, {&vd::kAnsiTable, 0x8A, 0x0160},  // Š
      {&vd::kAnsiTable, 0x99, 0x2122}, {&vd::kAnsiTable, 0x9F, 0x0178},  // ™, Ÿ
      {&vd::kAnsiTable, 0xA0, 0x00A0}, {&vd::kAnsiTable, 0xFF, 0x00FF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<uint32_t>((*c.table)[c.byte]), static_cast<uint32_t>(c.cp)) << std::hex << c.byte;
  for (unsigned b = 0xA0; b <= 0xFF; ++b) EXPECT_EQ(vd::kAnsiTable[b], b);
}

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
  for (const auto* table : {&vd::kOemTable, &vd::kAnsiTable}) {
    EXPECT_EQ(std::set<char32_t>(table->begin(), table->end()).size(), 256u);  // no two bytes alike
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(vd::Utf8ToOem(vd::OemToUtf8(all)), all);
  EXPECT_EQ(vd::Utf8ToAnsi(vd::AnsiToUtf8(all)), all);
}

TEST(CodePage, Utf8ToOemRefusesWhatHasNoOemForm) {
  struct Case {
    const char* utf8;
    std::optional<std::string> oem;
  } cases[] = {
      {"README.TXT", std::string("README.TXT")},
      {"M\xC3\xBCLLER.TXT", std::string("M\x81LLER.TXT")},  // ü
      {"\xC3\x9F", std::string("\xE1")},                    // ß
      {"\xE2\x82\xAC.TXT", std::nullopt},                   // € has no OEM form
      {"\xC3\x80", std::nullopt},                           // À neither
      {"\xE6\x97\xA5", std::nullopt},                       // a CJK character
      {"\xC0\xAF", std::nullopt},                           // overlong '/'
      {"\x80", std::nullopt},                               // lone continuation byte
      {"A\xC3", std::nullopt},                              // truncated sequence
      {"\xED\xA0\x80", std::nullopt},                       // surrogate
      {"\xF4\x90\x80\x80", std::nullopt},                   // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(vd::Utf8ToOem(c.utf8), c.oem) << c.utf8;
  EXPECT_EQ(vd::Utf8ToAnsi("\xE2\x82\xAC"), std::string("\x80"));
  EXPECT_EQ(vd::Utf8ToAnsi("\xE2\x94\x82"), std::nullopt);  // box drawing: not in 1252
}

TEST(CodePage, OemAnsiConversionsMarkMissingCharactersWithAQuestionMark) {
  EXPECT_EQ(vd::OemToAnsi("M\x81LLER \xE1\xB3"), "M\xFCLLER \xDF?");        // ü, ß; box drawing has none
  EXPECT_EQ(vd::AnsiToOem("M\xFCLLER \xDF\xC0"), "M\x81LLER \xE1?");        // À has none
  EXPECT_EQ(vd::AnsiToOem(vd::OemToAnsi("\x80\x9A\xA4")), "\x80\x9A\xA4");  // Ç Ü ñ both ways
  EXPECT_EQ(vd::Utf8ToAnsiLossy("a\xE2\x94\x82"
                                "b\xFF"
                                "c"),
            "a?b?c");
}

TEST(CodePage, CaseHelpersTouchAsciiOnly) {
  EXPECT_TRUE(vd::EqualsIgnoreAsciiCase("Readme.Txt", "README.TXT"));
  EXPECT_FALSE(vd::EqualsIgnoreAsciiCase("README", "READMEX"));
  EXPECT_FALSE(vd::EqualsIgnoreAsciiCase("\xC3\xA9", "\xC3\x89"));  // é and É differ
  EXPECT_EQ(vd::AsciiUpperCopy("abc\xC3\xA9z"), "ABC\xC3\xA9Z");
}

}  // namespace
