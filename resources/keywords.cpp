/*
 * Packs a table of BASIC keywords into front-coded bytes and answers whether a token is one of
 * them. FrontCode builds the bytes, KeywordListData hands them out, and DecodeKeywordList unpacks
 * them into the map that IsKeyword searches. Packer and decoder must agree on the entry layout,
 * since each word is rebuilt from the one before it. Both the bytes and the map are created on
 * first use and kept for the rest of the run.
 */
#include "resources/keywords.h"

#include <algorithm>
#include <map>
#include <string>

namespace vd::res {
namespace {

// The words in the order of the resource; "LINE" is stored twice.
constexpr std::string_view kWords[] = {
    "$DYNAMIC", "$INCLUDE", "$STATIC",  "ABS",    "ABSOLUTE", "ACCESS",    "ALIAS",   "AND",     "ANY",
    "APPEND",   "AS",       "ASC",      "ATN",    "BASE",     "BEEP",      "BINARY",  "BLOAD",   "BSAVE",
    "BYVAL",    "CALL",     "CALLS",    "CASE",   "CDBL",     "CDECL",     "CHAIN",   "CHDIR",   "CHR$",
    "CINT",     "CIRCLE",   "CLEAR",    "CLNG",   "CLOSE",    "CLS",       "COLOR",   "COM",     "COMMAND$",
    "COMMON",   "CONST",    "COS",      "CSNG",   "CSRLIN",   "CVD",       "CVDMBF",  "CVI",     "CVL",
    "CVS",      "CVSMBF",   "DATA",     "DATE$",  "DECLARE",  "DEF",       "DEFDBL",  "DEFINT",  "DEFLNG",
    "DEFSNG",   "DEFSTR",   "DIM",      "DO",     "DOUBLE",   "DRAW",      "ELSE",    "ELSEIF",  "END",
    "ENVIRON",  "ENVIRON$", "EOF",      "EQV",    "ERASE",    "ERDEV",     "ERDEV$",  "ERR",     "ERL",
    "ERROR",    "EXIT",     "EXP",      "FIELD",  "FILEATTR", "FILES",     "FIX",     "FN",      "FOR",
    "FRE",      "FREEFILE", "FUNCTION", "GET",    "GOSUB",    "GOTO",      "HEX$",    "IF",      "IMP",
    "INKEY$",   "INP",      "INPUT",    "INPUT#", "INPUT$",   "INSTR",     "INT",     "INTEGER", "INTERRUPT",
    "IOCTL",    "IOCTL$",   "IS",       "KEY",    "KILL",     "LBOUND",    "LCASE$",  "LEFT$",   "LEN",
    "LET",      "LINE",     "LINE",     "LIST",   "LOC",      "LOCATE",    "LOCK",    "LOF",     "LOG",
    "LONG",     "LOOP",     "LPOS",     "LPRINT", "LSET",     "LTRIM$",    "MID$",    "MKD$",    "MKDIR",
    "MKDMBF$",  "MKI$",     "MKL$",     "MKS$",   "MKSMBF$",  "MOD",       "NAME",    "NEXT",    "NOT",
    "OCT$",     "OFF",      "ON",       "OPEN",   "OPTION",   "OR",        "OUT",     "OUTPUT",  "PAINT",
    "PALETTE",  "PCOPY",    "PEEK",     "PEN",    "PLAY",     "PMAP",      "POINT",   "POKE",    "POS",
    "PRESET",   "PRINT",    "PSET",     "PUT",    "RANDOM",   "RANDOMIZE", "READ",    "REDIM",   "REM",
    "RESET",    "RESTORE",  "RESUME",   "RETURN", "RIGHT$",   "RMDIR",     "RND",     "RSET",    "RTRIM$",
    "RUN",      "SADD",     "SCREEN",   "SEEK",   "SEG",      "SELECT",    "SETMEM",  "SGN",     "SHARED",
    "SHELL",    "SIN",      "SINGLE",   "SLEEP",  "SOUND",    "SPACE$",    "SPC",     "SQR",     "STATIC",
    "STEP",     "STICK",    "STOP",     "STR$",   "STRIG",    "STRING",    "STRING$", "SUB",     "SWAP",
    "SYSTEM",   "TAB",      "TAN",      "THEN",   "TIME$",    "TIMER",     "TO",      "TROFF",   "TRON",
    "TYPE",     "UBOUND",   "UCASE$",   "UEVENT", "UNLOCK",   "UNTIL",     "USING",   "VAL",     "VARPTR",
    "VARPTR$",  "VARSEG",   "VIEW",     "WAIT",   "WEND",     "WHILE",     "WIDTH",   "WINDOW",  "WRITE",
    "XOR",
};

// Packs each word against the one before it: after "ABS", "ABSOLUTE" shares 3 characters and adds
// 5, giving the byte 0x35 followed by "OLUTE". The second "LINE" becomes 0x40 with no characters,
// which is still not zero. Only an empty word would produce the end mark, so the table must not
// hold one.
std::vector<unsigned char> FrontCode() {
  std::vector<unsigned char> out;
  std::string_view previous;
  for (std::string_view word : kWords) {
    std::size_t shared = 0;
    // The cap of 15 keeps the count within the high 4 bits.
    while (shared < 15 && shared < word.size() && shared < previous.size() && word[shared] == previous[shared]) {
      ++shared;
    }
    const std::size_t fresh = word.size() - shared;  // every word is shorter than 16 characters
    out.push_back(static_cast<unsigned char>((shared << 4) | fresh));
    out.insert(out.end(), word.begin() + static_cast<std::ptrdiff_t>(shared), word.end());
    previous = word;
  }
  out.push_back(0);
  return out;
}

}  // namespace

std::span<const unsigned char> KeywordListData() {
  // The static vector owns the bytes, so the returned span stays valid after the call.
  static const std::vector<unsigned char> data = FrontCode();
  return data;
}

std::vector<std::string> DecodeKeywordList(std::span<const unsigned char> data) {
  std::vector<std::string> words;
  std::string word;
  std::size_t pos = 0;
  while (pos < data.size() && data[pos] != 0) {
    const std::size_t shared = data[pos] >> 4;
    const std::size_t fresh = data[pos] & 0x0F;
    ++pos;
    // pos is at most data.size() here, so the subtraction can't wrap. Without the first test,
    // resize would pad the word with null characters. Words decoded before the damage are still
    // returned.
    if (shared > word.size() || fresh > data.size() - pos) break;  // damaged: stop
    word.resize(shared);
    word.append(reinterpret_cast<const char*>(data.data() + pos), fresh);
    pos += fresh;
    words.push_back(word);
  }
  return words;
}

bool IsKeyword(const char* token, std::size_t length) {
  static const std::map<std::string, int> table = [] {
    std::map<std::string, int> words;
    int ordinal = 0;
    // emplace keeps the first entry of a duplicate while the ordinal still counts the second:
    // "LINE" stays at 110 and "LIST" gets 112.
    for (const std::string& word : DecodeKeywordList(KeywordListData())) words.emplace(word, ++ordinal);
    return words;
  }();
  if (token == nullptr) return false;
  // The token needs no terminating null. Cutting it at 63 can't create a false match, as no
  // keyword is that long, and an empty token matches nothing.
  std::string word(token, std::min<std::size_t>(length, 63));
  for (char& c : word) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return table.count(word) != 0;
}

}  // namespace vd::res
