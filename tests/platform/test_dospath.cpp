/*
 * Checks DosPath as pure text handling: strings go in, and parents, names, children and components
 * come out as strings. The first case runs one table through four queries, and the second tests
 * joining, drive numbers and splitting.
 */
#include "platform/dospath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vd {
namespace {

TEST(DosPath, ParentNeverLeavesTheRootOfItsKind) {
  struct Case {
    const char* path;
    const char* parent;
    const char* name;
    bool root;
    bool absolute;
  };
  // A root is its own parent, so climbing with Parent stops there. "C:" counts as a root but not
  // as absolute, and "C:A" has the parent "C:\".
  const Case cases[] = {
      {"C:\\A\\B", "C:\\A", "B", false, true},
      {"C:\\A", "C:\\", "A", false, true},
      {"C:\\", "C:\\", "", true, true},
      {"C:", "C:\\", "", true, false},
      {"C:A", "C:\\", "A", false, false},
      {"\\A\\B", "\\A", "B", false, true},
      {"\\A", "\\", "A", false, true},
      {"\\", "\\", "", true, true},
      {"A\\B", "A", "B", false, false},
      {"A", "", "A", false, false},
      {"", "", "", true, false},
  };
  for (const Case& c : cases) {
    const DosPath path(c.path);
    EXPECT_EQ(path.Parent().Text(), c.parent) << c.path;
    EXPECT_EQ(path.Name(), c.name) << c.path;
    EXPECT_EQ(path.IsRoot(), c.root) << c.path;
    EXPECT_EQ(path.IsAbsolute(), c.absolute) << c.path;
  }
}

TEST(DosPath, ChildDriveAndComponents) {
  EXPECT_EQ(DosPath("C:\\").Child("A").Text(), "C:\\A");
  EXPECT_EQ(DosPath("C:\\A").Child("B.TXT").Text(), "C:\\A\\B.TXT");
  // No backslash is added after a bare drive, because "C:\A" would name a different place than
  // "C:A".
  EXPECT_EQ(DosPath("C:").Child("A").Text(), "C:A");
  EXPECT_EQ(DosPath("").Child("A").Text(), "A");
  EXPECT_EQ(JoinPath("D:\\X", "Y"), "D:\\X\\Y");
  EXPECT_EQ(DosPath("d:\\x").DriveNumber(), 4);
  EXPECT_EQ(DosPath("\\X").DriveNumber(), 0);
  EXPECT_EQ(DosPath("C:\\A\\B").Root().Text(), "C:\\");
  // Doubled and trailing backslashes yield no empty components.
  EXPECT_EQ(DosPath("C:\\A\\\\B\\").Components(), (std::vector<std::string_view>{"A", "B"}));
  EXPECT_TRUE(DosPath("C:\\").Components().empty());
}

}  // namespace
}  // namespace vd
