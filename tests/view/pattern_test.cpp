// Wildcard patterns and the checks of typed names.
#include <gtest/gtest.h>

#include <string>

#include "view/pattern.h"

namespace vd {
namespace {

struct CompileCase {
  const char* text;
  const char* compiled;
};

TEST(CompilePattern, GivesTheEightDotThreeForm) {
  const CompileCase cases[] = {
      {"*.*", "********.***"},
      {"*.TXT", "********.TXT"},
      {"A?C*.B*", "A*C*****.B**"},
      {"*", "********."},
      {".TXT", "********.TXT"},
      {"AB.TXT", "AB.TXT"},
      {"AB", "AB"},
      {"AB*XY.T", "AB******.T"},  // the rest of the name part after "*" is skipped
      {"A.B.C", "A.BC"},          // a second "." is ignored
      {"*.T*Q", "********.T**"},  // everything after "*" in the extension is ignored
      {"?", "*"},
      {"", ""},
  };
  for (const CompileCase& c : cases) {
    FilterPattern p;
    p.bytes.fill('x');
    CompilePattern(c.text, p);
    EXPECT_EQ(p.View(), c.compiled) << c.text;
    for (size_t i = p.View().size(); i < p.bytes.size(); ++i) EXPECT_EQ(p.bytes[i], '\0') << c.text;
  }
}

TEST(CompilePattern, LongTextStaysInsideTheBuffer) {
  FilterPattern p;
  CompilePattern(std::string(40, 'A') + ".TXT", p);
  EXPECT_EQ(p.View(), std::string(19, 'A'));
  EXPECT_EQ(p.bytes[19], '\0');
  CompilePattern("ABCDEFGHIJK*.X", p);  // "*" after a name longer than 8
  EXPECT_EQ(p.View(), "ABCDEFGH.X");
}

TEST(CompilePattern, WithoutTargetUsesTheProgramWidePattern) {
  CompilePattern("*.BAS");
  EXPECT_EQ(g_FilterPattern.View(), "********.BAS");
  EXPECT_TRUE(MatchPattern("GAME.BAS"));
  EXPECT_FALSE(MatchPattern("GAME.TXT"));
}

struct MatchCase {
  const char* pattern;  // the text given to CompilePattern
  const char* name;
  bool match;
};

TEST(MatchPattern, Table) {
  const MatchCase cases[] = {
      {"*.*", "README", true},
      {"*.*", "LETTER.TXT", true},
      {"*.*", "..", true},
      {"*.TXT", "LETTER.TXT", true},
      {"*.TXT", "LETTER.TX", false},
      {"*.TXT", "README", false},
      {"*.TXT", "A.TXTX", false},
      {"*", "README", true},
      {"*", "README.TXT", false},
      {"AB", "A", true},  // the rest of the pattern's name part is skipped at the end
      {"AB", "AB", true},
      {"AB", "ABC", false},
      {"AB", "AB.TXT", false},  // no "." in the pattern: no extension matches
      {"A?C", "ABC", true},
      {"A?C", "AXC", true},
      {"A?C", "ABD", false},
      {"A*.B*", "AXYZ.BAS", true},
      {"A*.B*", "XA.BAS", false},
      {"L*.T?T", "LETTER.TXT", true},
      {"L*.T?T", "LETTER.T", true},
      {"*.TXT", "letter.txt", true},  // PC names are mixed case
      {"", "A", false},               // an empty pattern matches nothing
      {"A*", "ABCDEFGH", true},
      {"A?", "ABC", false},  // a "*" of the compiled form stands for one character
      // Host names longer than 8.3 are matched as if cut to 8.3.
      {"*.*", "LONGERNAME.TXT", true},
      {"*.*", "notes.markdown", true},
      {"*.*", "archive.tar.gz", true},
      {"*.TXT", "LONGERNAME.TXT", true},
      {"*.TAR", "archive.tar.gz", false},
      {"*.T*", "archive.tar.gz", true},
      {"LONGERNA.TXT", "LONGERNAME.TXT", false},
      {"*.GZ", "archive.tar.gz", false},
      {"*", "LONGERNAME", true},
      {"AB", "ABCDEFGHIJ", false},
  };
  for (const MatchCase& c : cases) {
    FilterPattern p;
    CompilePattern(c.pattern, p);
    EXPECT_EQ(MatchPattern(c.name, p), c.match) << c.pattern << " / " << c.name;
  }
}

struct NameCase {
  const char* text;
  bool fileName;
  bool pattern;
};

TEST(NameChecks, Table) {
  const NameCase cases[] = {
      {"A", true, true},
      {"LETTER.TXT", true, true},
      {"ABCDEFGH.TXT", true, true},
      {"ABCDEFGHI.TX", true, true},  // the parts are not measured separately
      {"ABCDEFGHIJKLM", false, false},
      {"", false, false},
      {"LETTER.", false, true},
      {"A.B.C", false, false},
      {"..", false, false},
      {"*.TXT", false, true},
      {"A?C", false, true},
      {"MY FILE", false, false},
      {"A=B", false, false},
      {"A,B", false, false},
      {"A;B", false, false},
      {"A:B", false, false},
      {"A/B", false, false},
      {"A\\B", false, false},
      {"A+B", false, false},
      {"A[B", false, false},
      {"A]B", false, false},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(IsValidFileName(c.text), c.fileName) << c.text;
    EXPECT_EQ(IsValidFilePattern(c.text), c.pattern) << c.text;
  }
}

}  // namespace
}  // namespace vd
