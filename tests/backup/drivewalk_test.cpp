/*
 * Checks the conversion of host names to 8.3 DOS names and the walk that turns a host folder into
 * a list of palmtop paths. A temporary folder is filled, WalkHostFolder runs over it with a drive
 * letter, and both halves of the result are compared: the entries, with palmtop path, directory
 * mark and host path, and the refused items, one message for each thing left out. The order of the
 * entries is part of the contract, with a directory listed before its contents.
 */
#include "backup/drivewalk.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "backup/dosname.h"
#include "backup_fixture.h"

namespace vd {
namespace {

// Device names are refused in either case and even with an extension, while COM10 passes because
// it has a second digit.
TEST(DosName, HostNamesWithAndWithoutAn83Form) {
  const struct {
    const char* host;
    const char* dos;  // nullptr: refused
  } cases[] = {
      {"readme.txt", "README.TXT"},
      {"AUTOEXEC.BAT", "AUTOEXEC.BAT"},
      {"_dat", "_DAT"},
      {"a.b", "A.B"},
      {"caf\xC3\xA9.doc", "CAF\x82.DOC"},  // é is 0x82 in code page 437
      {"longername.txt", nullptr},
      {"name.text", nullptr},
      {"two.dots.x", nullptr},
      {".profile", nullptr},
      {"trail.", nullptr},
      {"with space", nullptr},
      {"a+b.txt", nullptr},
      {"semi;colon", nullptr},
      {"star*", nullptr},
      {"con", nullptr},
      {"Com1.txt", nullptr},
      {"lpt9", nullptr},
      {"com10", "COM10"},
      {"\xE2\x82\xAC.txt", nullptr},  // the euro sign has no code page 437 form
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = DosNameOf(c.host);
    if (c.dos)
      EXPECT_EQ(got, std::optional<std::string>(c.dos)) << c.host;
    else
      EXPECT_FALSE(got.has_value()) << c.host << " gave " << got.value_or("");
  }
}

// Directories get a suffix so that one vector comparison covers order, spelling and kind together.
std::vector<std::string> Paths(const DriveWalk& walk) {
  std::vector<std::string> out;
  for (const auto& e : walk.entries) out.push_back(e.path + (e.directory ? " <DIR>" : ""));
  return out;
}

TEST(DriveWalk, RootFilesThenDirectoriesInScanOrder) {
  test::TempDir dir;
  const auto& r = dir.path();
  // Made out of order, so that the sorted result cannot be a leftover of the order of creation.
  for (const char* f : {"b.txt", "a.txt", "A/y/f.txt", "A/x/g.txt", "B/h.txt"})
    test::WriteFile(r / f, test::FromText(f));
  for (const char* d : {"A/z", "A/x/p/deep", "A/x/q", "A/x/r", "C"}) std::filesystem::create_directories(r / d);
  const DriveWalk walk = WalkHostFolder(r.string(), 'C');
  EXPECT_TRUE(walk.refused.empty());
  // The root's subdirectories and theirs in listing order (each root directory's branch
  // is scanned on its own); below that the scan's reverse order.
  const std::vector<std::string> expected = {"C:\\A.TXT",         "C:\\B.TXT",         "C:\\A <DIR>",
                                             "C:\\A\\X <DIR>",    "C:\\A\\X\\G.TXT",   "C:\\A\\X\\R <DIR>",
                                             "C:\\A\\X\\Q <DIR>", "C:\\A\\X\\P <DIR>", "C:\\A\\X\\P\\DEEP <DIR>",
                                             "C:\\A\\Y <DIR>",    "C:\\A\\Y\\F.TXT",   "C:\\A\\Z <DIR>",
                                             "C:\\B <DIR>",       "C:\\B\\H.TXT",      "C:\\C <DIR>"};
  EXPECT_EQ(Paths(walk), expected);
  // Index 10 is A\Y\F.TXT in the list above. Its host path keeps the lower-case spelling, which a
  // case-sensitive host needs to open the file.
  EXPECT_EQ(walk.entries[10].host, (r / "A/y/f.txt").string());
}

TEST(DriveWalk, RefusesWhatHasNoPalmtopFormAndKeepsTheRest) {
  test::TempDir dir;
  const auto& r = dir.path();
  test::WriteFile(r / "keep.txt", {});
  test::WriteFile(r / "Long file name.txt", {});
  // Needs a case-sensitive host, where this and the next name are two files that clash as ABC.TXT;
  // the upper-case one is kept.
  test::WriteFile(r / "ABC.TXT", {});
  test::WriteFile(r / "abc.txt", {});                   // the same DOS name
  test::WriteFile(r / "Long directory/inner.txt", {});  // left out with its contents
  test::WriteFile(r / "ok/.hidden", {});
  ASSERT_EQ(::symlink("/etc", (r / "link").c_str()), 0);
  std::filesystem::path host = r;
  // "B:" and 13 components take 2 + 13 * 9 = 119 characters; the 14th brings the path to 128, one
  // past the limit.
  for (int i = 0; i < 14; ++i) host /= "DIRNAME" + std::to_string(i % 10);  // 14 * 9 > 127
  std::filesystem::create_directories(host);

  const DriveWalk walk = WalkHostFolder(r.string(), 'B');
  const auto paths = Paths(walk);
  EXPECT_EQ(paths.front(), "B:\\ABC.TXT");
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "B:\\KEEP.TXT"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "B:\\OK <DIR>"), 1);
  for (const auto& p : paths) {
    EXPECT_EQ(p.find("INNER"), std::string::npos);
    // The 6 is the length of the " <DIR>" suffix that Paths adds.
    EXPECT_LE(p.size(), 127u + 6);
  }
  // The slash and the colon pin the name to the last component of the path in a message, so a mere
  // parent folder is not counted.
  const auto refusedFor = [&](const std::string& name) {
    return std::count_if(walk.refused.begin(), walk.refused.end(),
                         [&](const std::string& m) { return m.find("/" + name + ":") != std::string::npos; });
  };
  EXPECT_EQ(refusedFor("Long file name.txt"), 1);
  EXPECT_EQ(refusedFor("abc.txt"), 1);
  EXPECT_EQ(refusedFor("Long directory"), 1);
  EXPECT_EQ(refusedFor(".hidden"), 1);
  EXPECT_EQ(refusedFor("link"), 1);
  // DIRNAME3 occurs at i = 3 and at i = 13; the first is accepted, so one message is expected.
  EXPECT_EQ(refusedFor("DIRNAME3"), 1);  // the component that makes the path too long
  // The total shows that a directory left out gives one message and its contents none.
  EXPECT_EQ(walk.refused.size(), 6u);
}

TEST(DriveWalk, UnreadableRootIsReported) {
  const DriveWalk walk = WalkHostFolder("/nonexistent/folder", 'C');
  EXPECT_TRUE(walk.entries.empty());
  ASSERT_EQ(walk.refused.size(), 1u);
}

}  // namespace
}  // namespace vd
