/*
 * Checks the BASIC keyword list from its raw bytes to the lookup of a single token.
 * DecodeKeywordList turns the bytes of KeywordListData into words, and the tests compare both ends
 * of that step, feed the decoder damaged bytes, and then ask IsKeyword about whole and cut tokens.
 * The list has a quirk that several tests build in: LINE stands in it twice in a row, giving 226
 * entries but 225 different words. A change to the list must therefore be carried into the counts,
 * the word table and perhaps the byte samples together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "resources/keywords.h"

namespace vd::res {
namespace {

TEST(KeywordList, DecodesTo225WordsIn226Entries) {
  const std::vector<std::string> words = DecodeKeywordList(KeywordListData());
  // Stops the test on a wrong count, so that front and back below are not called on an empty
  // vector.
  ASSERT_EQ(words.size(), 226u);
  // The set merges equal words, so one fewer than the entries means exactly one repeat; the check
  // for LINE below shows which word it is.
  EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), 225u);
  EXPECT_EQ(words.front(), "$DYNAMIC");
  EXPECT_EQ(words.back(), "XOR");
  for (const char* w : {"CHR$", "INPUT#", "MKDMBF$", "VARPTR$", "REM", "ERL"}) {
    EXPECT_EQ(std::count(words.begin(), words.end(), w), 1) << w;
  }
  EXPECT_EQ(std::count(words.begin(), words.end(), "LINE"), 2);
  for (const std::string& w : words) {
    for (char c : w) EXPECT_FALSE(c >= 'a' && c <= 'z') << w;
  }
}

// The whole list in the order of the resource, the second "LINE" left out.
TEST(KeywordList, AllWordsInOrder) {
  // The order is that of the list and not strictly alphabetical: ERR stands before ERL. Sorting
  // this table would break the comparison.
  const std::vector<std::string> expected = {
      "$DYNAMIC", "$INCLUDE", "$STATIC",  "ABS",     "ABSOLUTE",  "ACCESS",  "ALIAS",  "AND",     "ANY",
      "APPEND",   "AS",       "ASC",      "ATN",     "BASE",      "BEEP",    "BINARY", "BLOAD",   "BSAVE",
      "BYVAL",    "CALL",     "CALLS",    "CASE",    "CDBL",      "CDECL",   "CHAIN",  "CHDIR",   "CHR$",
      "CINT",     "CIRCLE",   "CLEAR",    "CLNG",    "CLOSE",     "CLS",     "COLOR",  "COM",     "COMMAND$",
      "COMMON",   "CONST",    "COS",      "CSNG",    "CSRLIN",    "CVD",     "CVDMBF", "CVI",     "CVL",
      "CVS",      "CVSMBF",   "DATA",     "DATE$",   "DECLARE",   "DEF",     "DEFDBL", "DEFINT",  "DEFLNG",
      "DEFSNG",   "DEFSTR",   "DIM",      "DO",      "DOUBLE",    "DRAW",    "ELSE",   "ELSEIF",  "END",
      "ENVIRON",  "ENVIRON$", "EOF",      "EQV",     "ERASE",     "ERDEV",   "ERDEV$", "ERR",     "ERL",
      "ERROR",    "EXIT",     "EXP",      "FIELD",   "FILEATTR",  "FILES",   "FIX",    "FN",      "FOR",
      "FRE",      "FREEFILE", "FUNCTION", "GET",     "GOSUB",     "GOTO",    "HEX$",   "IF",      "IMP",
      "INKEY$",   "INP",      "INPUT",    "INPUT#",  "INPUT$",    "INSTR",   "INT",    "INTEGER", "INTERRUPT",
      "IOCTL",    "IOCTL$",   "IS",       "KEY",     "KILL",      "LBOUND",  "LCASE$", "LEFT$",   "LEN",
      "LET",      "LINE",     "LIST",     "LOC",     "LOCATE",    "LOCK",    "LOF",    "LOG",     "LONG",
      "LOOP",     "LPOS",     "LPRINT",   "LSET",    "LTRIM$",    "MID$",    "MKD$",   "MKDIR",   "MKDMBF$",
      "MKI$",     "MKL$",     "MKS$",     "MKSMBF$", "MOD",       "NAME",    "NEXT",   "NOT",     "OCT$",
      "OFF",      "ON",       "OPEN",     "OPTION",  "OR",        "OUT",     "OUTPUT", "PAINT",   "PALETTE",
      "PCOPY",    "PEEK",     "PEN",      "PLAY",    "PMAP",      "POINT",   "POKE",   "POS",     "PRESET",
      "PRINT",    "PSET",     "PUT",      "RANDOM",  "RANDOMIZE", "READ",    "REDIM",  "REM",     "RESET",
      "RESTORE",  "RESUME",   "RETURN",   "RIGHT$",  "RMDIR",     "RND",     "RSET",   "RTRIM$",  "RUN",
      "SADD",     "SCREEN",   "SEEK",     "SEG",     "SELECT",    "SETMEM",  "SGN",    "SHARED",  "SHELL",
      "SIN",      "SINGLE",   "SLEEP",    "SOUND",   "SPACE$",    "SPC",     "SQR",    "STATIC",  "STEP",
      "STICK",    "STOP",     "STR$",     "STRIG",   "STRING",    "STRING$", "SUB",    "SWAP",    "SYSTEM",
      "TAB",      "TAN",      "THEN",     "TIME$",   "TIMER",     "TO",      "TROFF",  "TRON",    "TYPE",
      "UBOUND",   "UCASE$",   "UEVENT",   "UNLOCK",  "UNTIL",     "USING",   "VAL",    "VARPTR",  "VARPTR$",
      "VARSEG",   "VIEW",     "WAIT",     "WEND",    "WHILE",     "WIDTH",   "WINDOW", "WRITE",   "XOR",
  };
  // Guards the table above against a word lost or added while editing it.
  ASSERT_EQ(expected.size(), 225u);
  std::vector<std::string> words = DecodeKeywordList(KeywordListData());
  // Finds the first of two equal neighbours. Which of the pair is erased makes no difference, as
  // the remaining words are the same.
  const auto second_line = std::adjacent_find(words.begin(), words.end());
  ASSERT_NE(second_line, words.end());
  EXPECT_EQ(*second_line, "LINE");
  words.erase(second_line);
  EXPECT_EQ(words, expected);
}

// The bytes of the resource: each entry's high nibble counts the characters
// taken over, the low nibble the new ones; the list ends with a zero byte.
TEST(KeywordList, FrontCodedBytes) {
  const auto data = KeywordListData();
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.back(), 0);
  // 0x08 keeps nothing and adds 8 characters, giving $DYNAMIC; 0x17 keeps 1 and adds 7, giving
  // $INCLUDE; 0x16 keeps 1 and adds 6, giving $STATIC.
  const unsigned char start[] = {0x08, '$', 'D', 'Y', 'N', 'A', 'M', 'I', 'C',
                                 0x17, 'I', 'N', 'C', 'L', 'U', 'D', 'E',  // "$" kept
                                 0x16, 'S', 'T', 'A', 'T', 'I', 'C'};
  // std::equal reads as many bytes from the data as the sample has, so the data must be at least
  // that long.
  ASSERT_GE(data.size(), sizeof start);
  EXPECT_TRUE(std::equal(std::begin(start), std::end(start), data.begin()));
  // "LINE" after "LET" takes over one character; the second "LINE" takes
  // over 4 characters and adds none.
  const unsigned char line[] = {0x13, 'I', 'N', 'E', 0x40};
  // Searched for anywhere in the data, so words added or removed earlier in the list do not
  // disturb this check.
  EXPECT_NE(std::search(data.begin(), data.end(), std::begin(line), std::end(line)), data.end());
}

TEST(KeywordList, DamagedDataStopsWithoutReadingPastTheEnd) {
  struct Case {
    std::vector<unsigned char> bytes;
    std::vector<std::string> words;
  };
  // Words decoded before the damage are kept and the broken entry is dropped whole. 0x21 after ABS
  // keeps AB and adds C, giving ABC; 0x05 promises five characters where one is left; 0x31 wants
  // three characters of the two in AB. A zero byte at the start ends the list at once, whatever
  // follows.
  const Case cases[] = {
      {{0x03, 'A', 'B', 'S', 0x21, 'C', 0}, {"ABS", "ABC"}},
      {{0x03, 'A', 'B', 'S', 0x21, 'C'}, {"ABS", "ABC"}},  // no terminator
      {{0x03, 'A', 'B', 'S', 0x05, 'X'}, {"ABS"}},         // runs past the end
      {{0x02, 'A', 'B', 0x31, 'C', 0}, {"AB"}},            // takes over too much
      {{0x00, 0x03, 'A', 'B', 'C'}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeKeywordList(c.bytes), c.words);
  }
}

TEST(KeywordList, KeywordTestIsWholeTokenAndIgnoresCase) {
  struct Case {
    std::string token;
    bool keyword;
  };
  // The list holds STATIC both with and without the dollar sign but DYNAMIC only with it, hence
  // the different answers. The 70 letters are far longer than the longest keyword, which has 9,
  // and the empty token must be refused too.
  const Case cases[] = {
      {"print", true},  {"PRINT", true}, {"Print", true},    {"PRINTX", false},  {"PRIN", false},
      {"CHR$", true},   {"chr$", true},  {"$DYNAMIC", true}, {"DYNAMIC", false}, {"STATIC", true},
      {"INPUT#", true}, {"LINE", true},  {"", false},        {" PRINT", false},  {std::string(70, 'A'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsKeyword(c.token.data(), c.token.size()), c.keyword) << c.token;
  }
  // Only the given length counts: "PRINTX" cut to 5 is PRINT.
  EXPECT_TRUE(IsKeyword("PRINTX", 5));
}

}  // namespace
}  // namespace vd::res
