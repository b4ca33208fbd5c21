// Locations of the program's files, staging folders, atomic replacement.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

namespace {

// Sets (or, with nullopt, unsets) environment variables for one test and restores them.
class ScopedEnv {
 public:
  explicit ScopedEnv(const std::map<std::string, std::optional<std::string>>& vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

using Env = std::map<std::string, std::optional<std::string>>;
constexpr std::nullopt_t unset = std::nullopt;

TEST(Paths, SettingsAndCacheFoldersFollowTheVariables) {
  struct Case {
    Env env;
    const char* config;
    const char* cache;
  } cases[] = {
      {{{"VARDEL_CONFIG_DIR", "/etc/v"}, {"XDG_CONFIG_HOME", "/x"}, {"XDG_CACHE_HOME", "/c"}, {"HOME", "/h"}},
       "/etc/v",
       "/c/vardel"},
      {{{"VARDEL_CONFIG_DIR", unset}, {"XDG_CONFIG_HOME", "/x"}, {"XDG_CACHE_HOME", unset}, {"HOME", "/h"}},
       "/x/vardel",
       "/h/.cache/vardel"},
      {{{"VARDEL_CONFIG_DIR", ""}, {"XDG_CONFIG_HOME", "relative"}, {"XDG_CACHE_HOME", "rel"}, {"HOME", "/h"}},
       "/h/.config/vardel",
       "/h/.cache/vardel"},  // empty and relative values are ignored
  };
  for (const auto& c : cases) {
    ScopedEnv env(c.env);
    EXPECT_EQ(vd::ConfigDir(), c.config);
    EXPECT_EQ(vd::IniFilePath(), std::string(c.config) + "/VARDEL.INI");
    EXPECT_EQ(vd::CacheDir(), c.cache);
  }
  ScopedEnv noHome({{"HOME", unset}, {"VARDEL_CONFIG_DIR", unset}, {"XDG_CONFIG_HOME", unset}});
  EXPECT_EQ(vd::HomeDir().front(), '/');  // from the password database
}

TEST(Paths, StagingFoldersArePrivateAndNew) {
  std::string base = vd::MakeStagingDir();  // a folder to play TEMP in
  ASSERT_FALSE(base.empty());
  {
    ScopedEnv env({{"TEMP", base}, {"TMP", "/nonexistent"}});
    EXPECT_EQ(vd::TempBaseDir(), base);
    std::string a = vd::MakeStagingDir(), b = vd::MakeStagingDir();
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(base + "/vardel-", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  {
    ScopedEnv env({{"TEMP", unset}, {"TMP", base + "/tmp2"}});
    EXPECT_EQ(vd::TempBaseDir(), base + "/tmp2");
    EXPECT_EQ(vd::MakeStagingDir(), "");  // TMP names a folder that does not exist
  }
  {
    ScopedEnv env({{"TEMP", unset}, {"TMP", unset}});
    EXPECT_EQ(vd::TempBaseDir(), "/tmp");
  }
  EXPECT_TRUE(vd::RemoveDirTree(base));
}

TEST(Paths, RemoveDirTreeRemovesLinksNotTheirTargets) {
  std::string outside = vd::MakeStagingDir(), tree = vd::MakeStagingDir();
  std::ofstream(outside + "/keep.txt") << "keep";
  ASSERT_TRUE(vd::MakeDirs(tree + "/a/b/c"));
  std::ofstream(tree + "/a/b/c/file") << "x";
  ASSERT_EQ(symlink(outside.c_str(), (tree + "/a/link").c_str()), 0);
  EXPECT_TRUE(vd::RemoveDirTree(tree));
  EXPECT_NE(access(tree.c_str(), F_OK), 0);
  EXPECT_EQ(access((outside + "/keep.txt").c_str(), F_OK), 0);
  EXPECT_TRUE(vd::RemoveDirTree(outside));
}

TEST(Paths, WriteFileAtomicKeepsTheOldFileOnFailure) {
  std::string dir = vd::MakeStagingDir();
  std::string file = dir + "/data.bin";
  ASSERT_TRUE(vd::WriteFileAtomic(file, std::string("a\0b", 3)));
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 3);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(vd::WriteFileAtomic(dir + "/missing/data.bin", "x"));
  ASSERT_EQ(chmod(dir.c_str(), 0500), 0);  // folder not writable: no temporary file possible
  if (geteuid() != 0) {
    EXPECT_FALSE(vd::WriteFileAtomic(file, "new"));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("a\0b", 3));
  }
  chmod(dir.c_str(), 0700);
  EXPECT_TRUE(vd::RemoveDirTree(dir));
}

// The temporary file that replaces a file takes the file's group where the user may give
// it (a supplementary group, or any as root), with its set-group-ID bit; without that
// right, the user's own group and no set-group-ID bit.
TEST(Paths, AReplacementTakesTheGroupOfTheFileItReplaces) {
  const std::string dir = vd::MakeStagingDir();
  const std::string file = dir + "/old.txt";
  ASSERT_TRUE(vd::WriteFileAtomic(file, "old"));
  // A group other than our own that we may give a file.
  gid_t other = static_cast<gid_t>(-1);
  if (geteuid() == 0) {
    other = getegid() == 65534 ? 65533 : 65534;
  } else {
    gid_t groups[64];
    const int n = getgroups(64, groups);
    for (int i = 0; i < n; ++i)
      if (groups[i] != getegid()) other = groups[i];
  }
  if (other == static_cast<gid_t>(-1) || chown(file.c_str(), static_cast<uid_t>(-1), other) != 0) {
    vd::RemoveDirTree(dir);
    GTEST_SKIP() << "no second group to give a file";
  }
  ASSERT_EQ(chmod(file.c_str(), 02640), 0);
  const std::optional<vd::HostReplacement> r = vd::MakeHostReplacement(file);
  ASSERT_TRUE(r.has_value());
  struct stat st {};
  ASSERT_EQ(stat(r->temporary.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, other);
  EXPECT_EQ(st.st_mode & 07777, 02640u);
  EXPECT_EQ(r->target, file);
  EXPECT_TRUE(vd::RemoveDirTree(dir));
}

}  // namespace
