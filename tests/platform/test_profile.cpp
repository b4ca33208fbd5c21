// Profile files: Windows reading rules, in-place writing, atomic replacement.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <sstream>

#include "platform/paths.h"

namespace {

// Checks reading and writing of INI files against exact bytes. Put writes a whole file, the calls
// under test work on it by path, and Get returns the raw result, so changes to untouched lines,
// line ends or the byte order mark show up. Reads fall back to the caller's default when a file,
// section or key is missing; writes edit the text, then replace the file, and a refused write must
// leave the old bytes alone. Each test works in a staging folder of its own, removed with all that
// it holds in TearDown.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = vd::MakeStagingDir();
    ASSERT_FALSE(dir_.empty());
    ini_ = dir_ + "/VARDEL.INI";
  }
  void TearDown() override { vd::RemoveDirTree(dir_); }

  void Put(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
  std::string Get() const {
    std::ifstream in(ini_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Lists what is in the folder, to show leftover temporary files; readdir gives no fixed order,
  // so a comparison with more than one name would need sorting.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    DIR* d = opendir(dir_.c_str());
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
    return names;
  }

  std::string dir_, ini_;
};

TEST_F(ProfileTest, ReadsStringsWithWindowsRules) {
  // Late stands only in the second copy of the section, and the search does not go on past the
  // first section that matches, so the key counts as missing.
  Put("TopKey=outside any section\n"
      "; comment=not a key\n"
      "[Tessel3]\n"
      "PathPC=C:\\_DAT\\SUB\n"
      "  Filter  =  *.TXT  \n"
      "Quoted=\"  padded  \"\n"
      "Single='x'\n"
      "Unbalanced=\"x\n"
      "Empty=\n"
      "just text\n"
      "Dup=first\n"
      "DUP=second\n"
      "[ Editor ]\n"
      "Top=5\n"
      "[tessel3]\n"
      "Late=in the second copy of the section\n");
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"Tessel3", "PathPC", "C:\\_DAT\\SUB"},  // backslashes stay raw
      {"TESSEL3", "pathpc", "C:\\_DAT\\SUB"},  // no regard to case
      {"Tessel3", "Filter", "*.TXT"},          // blanks around key and value dropped
      {"Tessel3", "Quoted", "  padded  "},     // one pair of quotes dropped
      {"Tessel3", "Single", "x"},
      {"Tessel3", "Unbalanced", "\"x"},
      {"Tessel3", "Empty", ""},
      {"Tessel3", "Dup", "first"},   // first occurrence counts
      {"Tessel3", "Late", "DEF"},    // ... of sections too
      {"Tessel3", "TopKey", "DEF"},  // entries before any section belong to none
      {"Tessel3", "; comment", "DEF"},
      {"Tessel3", "just text", "DEF"},
      {"Editor", "Top", "5"},  // blanks inside the brackets dropped
      {"Missing", "Top", "DEF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vd::GetPrivateProfileString(c.section, c.key, "DEF", ini_), c.want) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, MissingOrUnreadableFileReadsAsDefaults) {
  EXPECT_EQ(vd::GetPrivateProfileString("Tessel3", "Filter", "*.*  ", ini_),
            "*.*");  // trailing blanks of the default go
  EXPECT_EQ(vd::GetPrivateProfileInt("Tessel3", "Speed", 19200, ini_), 19200);
  // A path that exists but can't be read as a file gives the same defaults as a missing one, while
  // a write to it is refused.
  ASSERT_EQ(mkdir(ini_.c_str(), 0700), 0);  // a folder where the file should be
  EXPECT_EQ(vd::GetPrivateProfileString("Tessel3", "Filter", "*.*", ini_), "*.*");
  EXPECT_TRUE(vd::GetPrivateProfileSectionNames(ini_).empty());
  EXPECT_FALSE(vd::WritePrivateProfileString("Tessel3", "Filter", "*.*", ini_));
  std::string fifo = dir_ + "/PIPE.INI";  // reading a pipe must not wait for a writer
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(vd::GetPrivateProfileInt("Tessel3", "Speed", 19200, fifo), 19200);
  EXPECT_FALSE(vd::WritePrivateProfileString("Tessel3", "Speed", "9600", fifo));  // would lose it
  // A write that renamed a new file into place would have turned the pipe into a regular file.
  struct stat st;
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ProfileTest, AtMost259CharactersSurviveAStringRead) {
  // Index 258 is the 259th character and the last one kept; index 259 is the first one cut, so
  // reading C at the end would mean one too many.
  std::string longValue(300, 'x');
  longValue[258] = 'L';
  longValue[259] = 'C';
  Put("[S]\nK=" + longValue + "\n");
  std::string got = vd::GetPrivateProfileString("S", "K", "", ini_);
  EXPECT_EQ(got.size(), 259u);
  EXPECT_EQ(got.back(), 'L');
  // The size counts a closing zero as in the Windows call, so 4 leaves room for 3 characters; the
  // 259 above fit a size of 260.
  EXPECT_EQ(vd::GetPrivateProfileString("S", "K", "", ini_, 4), "xxx");
  EXPECT_EQ(vd::GetPrivateProfileString("S", "Missing", std::string(400, 'd'), ini_).size(), 259u);
}

TEST_F(ProfileTest, ReadsIntegersAsWindowsDoes) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {
      {"12", 12}, {"-7", -7},  {"+5", 5},  {"  42  ", 42},     {"12abc", 12},
      {"abc", 0}, {"0x10", 0}, {"- 3", 0}, {"4294967295", -1}, {"2147483648", -2147483647 - 1},
      {"007", 7},
  };
  // Digits are read up to the first other character (12abc gives 12, 0x10 gives 0) and wrap to 32
  // bits: 4294967295 is 2^32 - 1 and becomes -1, 2147483648 becomes the lowest int.
  std::string text = "[S]\n";
  for (size_t i = 0; i < std::size(cases); ++i) text += "K" + std::to_string(i) + "=" + cases[i].text + "\n";
  Put(text + "Empty=\n");
  // No case expects 99, so a default returned by mistake can't pass for a parsed value.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(vd::GetPrivateProfileInt("S", "K" + std::to_string(i), 99, ini_), cases[i].want) << cases[i].text;
  // An empty value counts as missing and gives the default, while text without digits gives 0.
  EXPECT_EQ(vd::GetPrivateProfileInt("S", "Empty", 99, ini_), 99);
  EXPECT_EQ(vd::GetPrivateProfileInt("S", "Missing", -3, ini_), -3);
}

TEST_F(ProfileTest, WritesKeepEverythingElseInOrder) {
  Put("; Vardel settings\n"
      "[Tessel3]\n"
      "PathPC=C:\\\n"
      "; keep me\n"
      "Unknown=1\n"
      "\n"
      "[Other]\n"
      "X=1\n");
  ASSERT_TRUE(vd::WritePrivateProfileString("TESSEL3", "pathpc", "C:\\_DAT", ini_));  // spelling in the file kept
  // The new key goes after Unknown=1 and before the blank line, so the gap between the sections
  // stays.
  ASSERT_TRUE(vd::WritePrivateProfileString("Tessel3", "Filter", "*.*", ini_));       // after the last entry
  ASSERT_TRUE(vd::WritePrivateProfileInt("Install", "FirstTime", 0, ini_));           // new section at the end
  ASSERT_TRUE(vd::WritePrivateProfileInt("Install", "Neg", -12, ini_));
  EXPECT_EQ(Get(),
            "; Vardel settings\n"
            "[Tessel3]\n"
            "PathPC=C:\\_DAT\n"
            "; keep me\n"
            "Unknown=1\n"
            "Filter=*.*\n"
            "\n"
            "[Other]\n"
            "X=1\n"
            "\n"
            "[Install]\n"
            "FirstTime=0\n"
            "Neg=-12\n");
  EXPECT_EQ(vd::GetPrivateProfileInt("Install", "Neg", 0, ini_), -12);
}

TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection) {
  Put("[A]\r\nK1=1\r\nK2=2\r\n[B]\r\n; comment of B\r\nK=3\r\n[C]\r\nK=4\r\n");
  ASSERT_TRUE(vd::WritePrivateProfileString("a", "k1", nullptr, ini_));
  // The section goes with its header, its comment and its keys, up to the next header.
  ASSERT_TRUE(vd::WritePrivateProfileString("B", nullptr, nullptr, ini_));
  ASSERT_TRUE(vd::WritePrivateProfileString("A", "Missing", nullptr, ini_));
  ASSERT_TRUE(vd::WritePrivateProfileString("Missing", nullptr, nullptr, ini_));
  ASSERT_TRUE(vd::WritePrivateProfileString("C", "New", "5", ini_));
  EXPECT_EQ(Get(), "[A]\r\nK2=2\r\n[C]\r\nK=4\r\nNew=5\r\n");  // CR LF kept
  EXPECT_EQ((vd::GetPrivateProfileSectionNames(ini_)), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ((vd::GetPrivateProfileKeys("c", ini_)), (std::vector<std::string>{"K", "New"}));
}

TEST_F(ProfileTest, EveryLineEndEndsALineAndUntouchedLinesKeepTheirs) {
  // A lone CR, CR LF, LF and CR CR LF (a lone CR, then an empty line ending in CR LF).
  Put("[Tessel3]\rCOM1=/dev/pts/2\rA=1\r\nB=2\nC=3\r\r\nD=4");
  EXPECT_EQ(vd::GetPrivateProfileString("Tessel3", "COM1", "", ini_), "/dev/pts/2");
  EXPECT_EQ(vd::GetPrivateProfileString("Tessel3", "A", "", ini_), "1");
  EXPECT_EQ(vd::GetPrivateProfileString("Tessel3", "C", "", ini_), "3");
  EXPECT_EQ(vd::GetPrivateProfileString("Tessel3", "D", "", ini_), "4");
  ASSERT_TRUE(vd::WritePrivateProfileString("Tessel3", "B", "20", ini_));
  EXPECT_EQ(Get(), "[Tessel3]\rCOM1=/dev/pts/2\rA=1\r\nB=20\nC=3\r\r\nD=4");
  // A line after a last line without an end gives that line one (LF: not only CR LF seen).
  ASSERT_TRUE(vd::WritePrivateProfileString("Tessel3", "E", "5", ini_));
  EXPECT_EQ(Get(), "[Tessel3]\rCOM1=/dev/pts/2\rA=1\r\nB=20\nC=3\r\r\nD=4\nE=5\n");
  // The deleted line takes its own lone CR along; the header keeps the CR before it.
  ASSERT_TRUE(vd::WritePrivateProfileString("Tessel3", "COM1", nullptr, ini_));
  EXPECT_EQ(Get(), "[Tessel3]\rA=1\r\nB=20\nC=3\r\r\nD=4\nE=5\n");
}

TEST_F(ProfileTest, AByteOrderMarkIsSkippedOnReadAndKeptOnWrite) {
  Put("\xEF\xBB\xBF[Tessel3]\nFilter=*.TXT\n");
  // If the three mark bytes were taken as text, the first line wouldn't begin with a bracket and
  // the section would not be found.
  EXPECT_EQ(vd::GetPrivateProfileString("Tessel3", "Filter", "", ini_), "*.TXT");
  ASSERT_TRUE(vd::WritePrivateProfileString("Tessel3", "Filter", "*.*", ini_));
  EXPECT_EQ(Get(), "\xEF\xBB\xBF[Tessel3]\nFilter=*.*\n");
}

TEST_F(ProfileTest, WritesReplaceTheFileAtomically) {
  Put("[S]\nK=1\n");
  // 0640 differs from the 0600 that WriteFileAtomic gives a new file, so finding it afterwards
  // shows that the mode was carried over.
  ASSERT_EQ(chmod(ini_.c_str(), 0640), 0);
  struct stat before, after;
  ASSERT_EQ(stat(ini_.c_str(), &before), 0);
  ASSERT_TRUE(vd::WritePrivateProfileString("S", "K", "2", ini_));
  ASSERT_EQ(stat(ini_.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file renamed into place
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(Files(), std::vector<std::string>{"VARDEL.INI"});  // no temporary left behind
  EXPECT_EQ(Get(), "[S]\nK=2\n");
}

TEST_F(ProfileTest, AReadOnlyFileIsLeftAsItIs) {
  Put("[S]\nK=1\n");
  // Renaming over a file needs write permission on the folder only, so the refusal has to come
  // from looking at the file's own permissions.
  ASSERT_EQ(chmod(ini_.c_str(), 0444), 0);
  EXPECT_FALSE(vd::WritePrivateProfileString("S", "K", "2", ini_));
  EXPECT_FALSE(vd::WritePrivateProfileInt("S", "New", 3, ini_));
  EXPECT_EQ(Get(), "[S]\nK=1\n");
  struct stat st;
  ASSERT_EQ(stat(ini_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(Files(), std::vector<std::string>{"VARDEL.INI"});
}

TEST_F(ProfileTest, WriteFollowsASymbolicLink) {
  std::string real = dir_ + "/real.ini";
  std::ofstream(real) << "[S]\nK=1\n";
  // Renaming onto the link's own path would replace the link, so the write has to resolve it
  // first; lstat below looks at the link and not at its target.
  ASSERT_EQ(symlink(real.c_str(), ini_.c_str()), 0);
  ASSERT_TRUE(vd::WritePrivateProfileString("S", "K", "2", ini_));
  struct stat st;
  ASSERT_EQ(lstat(ini_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(vd::GetPrivateProfileString("S", "K", "", real), "2");
}

TEST_F(ProfileTest, CreatesTheFileAndItsFolder) {
  std::string nested = dir_ + "/config/vardel/VARDEL.INI";
  ASSERT_TRUE(vd::WritePrivateProfileString("Tessel3", "Filter", "*.*", nested));
  EXPECT_EQ(vd::GetPrivateProfileString("Tessel3", "Filter", "", nested), "*.*");
  std::string underFile = ini_ + "/x.ini";  // parent is a regular file: cannot be made
  Put("[S]\nK=1\n");
  EXPECT_FALSE(vd::WritePrivateProfileString("S", "K", "2", underFile));
  EXPECT_EQ(Get(), "[S]\nK=1\n");
}

TEST_F(ProfileTest, RefusesTextThatWouldMakeLinesOfItsOwn) {
  Put("[S]\nK=1\n");
  // Each entry would read back as something else if written: a line break would start a line of
  // its own, S] would put a bracket inside the header, A=B would become key A with value B=1, and
  // a blank name is trimmed to nothing.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } refused[] = {
      {"S", "K", "2\n[Ports]\nCOM1=/dev/evil"},
      {"S", "K", "2\rX"},
      {"S", "K\nX", "1"},
      {"S\n[T]", "K", "1"},
      {"S]", "K", "1"},
      {"S", "A=B", "1"},
      {"S", "  ", "1"},
      {"", "K", "1"},
  };
  for (const auto& c : refused)
    EXPECT_FALSE(vd::WritePrivateProfileString(c.section, c.key, c.value, ini_)) << c.section << "/" << c.key;
  EXPECT_EQ(Get(), "[S]\nK=1\n");
}

}  // namespace
