// The short names PC files get on the palmtop.
#include "platform/shortname.h"

#include <gtest/gtest.h>

#include <set>

namespace vd {
namespace {

struct ShortNameCase {
  const char* host;   // UTF-8
  const char* taken;  // names in use, separated by '|'
  const char* oem;    // expected, "" for none
};

std::set<std::string> Split(const std::string& text) {
  std::set<std::string> out;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t bar = text.find('|', from);
    out.insert(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  return out;
}

TEST(ShortName, EveryNameGetsTheFatShortForm) {
  const ShortNameCase cases[] = {
      {"readme.txt", "", "README.TXT"},            // has an 8.3 form: only capitals
      {"README.TXT", "README.TXT", "README.TXT"},  // an 8.3 name is the same file, never a tail
      {"\xC3\x84PFEL.TXT", "", "\x8EPFEL.TXT"},    // code page 437 letters stay as they are
      {"caf\xC3\xA9.txt", "", "CAF\x82.TXT"},
      {"long-name.txt", "", "LONG-NAM.TXT"},
      {"long-name.txt", "LONG-NAM.TXT", "LONG-N~1.TXT"},
      {"long-name.txt", "LONG-NAM.TXT|LONG-N~1.TXT", "LONG-N~2.TXT"},
      {"my letter.txt", "", "MYLETTER.TXT"},
      {"archive.tar.gz", "", "ARCHIVET.GZ"},
      {".bashrc", "", "BASHRC"},
      {"notes.markdown", "", "NOTES.MAR"},
      {"a+b=c;d[1].txt", "", "A_B_C_D_.TXT"},
      {"stra\xC3\x9F"
       "e und gr\xC3\xBC\xC3\x9F"
       "e.doc",
       "",
       "STRA\xE1"
       "EUN.DOC"},
      {"cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
       "e.txt",
       "",
       "CR\x8A"
       "MEBR\x96.TXT"},  // è, û: no capitals in 437
      {"\xE2\x82\xAC"
       "uro.txt",
       "", "_URO.TXT"},  // the euro sign has no OEM form
      {"x.", "", "X"},
      {"...", "", ""},
  };
  for (const ShortNameCase& c : cases) {
    const std::set<std::string> taken = Split(c.taken);
    const std::optional<std::string> got =
        PalmtopShortName(c.host, [&](const std::string& name) { return taken.count(name) != 0; });
    EXPECT_EQ(got.value_or(""), c.oem) << c.host;
  }
}

TEST(ShortName, TheTailCutsTheBaseSoTheNameStaysEightThree) {
  std::set<std::string> taken{"VERYLONG.TXT"};
  for (int i = 1; i <= 9; ++i) taken.insert("VERYLO~" + std::to_string(i) + ".TXT");
  const auto got = PalmtopShortName("verylongname.txt", [&](const std::string& n) { return taken.count(n) != 0; });
  EXPECT_EQ(got.value_or(""), "VERYL~10.TXT");
  EXPECT_TRUE(IsPalmtopName(*got));
}

}  // namespace
}  // namespace vd
