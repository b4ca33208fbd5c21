// The PC drive map: environment, then section "Drives", then the defaults.
#include "platform/drivemap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/paths.h"

namespace {

// Builds drive maps from a controlled environment and a temporary INI file, then checks which
// source wins and how host paths turn into DOS ones. Environment variables belong to the whole
// process, so the fixture clears the drive variables before and after each case and restores HOME.
class DriveMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = vd::MakeStagingDir();
    ini_ = dir_ + "/VARDEL.INI";
    // A drive variable set by whoever runs the tests would otherwise override the INI file and the
    // defaults.
    for (char l = 'A'; l <= 'Z'; ++l) unsetenv((std::string("VARDEL_DRIVE_") + l).c_str());
    // Read before a case changes HOME, so that TearDown can put it back.
    home_ = vd::HomeDir();
  }
  void TearDown() override {
    for (char l = 'A'; l <= 'Z'; ++l) unsetenv((std::string("VARDEL_DRIVE_") + l).c_str());
    setenv("HOME", home_.c_str(), 1);
    vd::RemoveDirTree(dir_);
  }
  std::string dir_, ini_, home_;
};

TEST_F(DriveMapTest, EnvironmentThenSettingsThenDefaults) {
  // D has both a variable and an INI line, so it shows the order; C's line replaces the default
  // home folder.
  std::ofstream(ini_) << "[Drives]\nD=/from/ini\ne:=/media/usb/\nF=relative/path\nC=/work\n";
  setenv("VARDEL_DRIVE_D", "/from/env", 1);
  setenv("VARDEL_DRIVE_G", "", 1);  // empty: not mapped
  setenv("HOME", "/home/user", 1);
  vd::DriveMap map = vd::DriveMap::FromSettings(ini_);
  EXPECT_EQ(map.Root('D'), "/from/env");
  EXPECT_EQ(map.Root('d'), "/from/env");
  EXPECT_EQ(map.Root('E'), "/media/usb");  // "E:" key; trailing slash dropped
  EXPECT_EQ(map.Root('F'), "");            // only absolute folders count
  EXPECT_EQ(map.Root('C'), "/work");
  EXPECT_EQ(map.Root('Z'), "/");
  EXPECT_EQ(map.Letters(), "CDEZ");
  unsetenv("VARDEL_DRIVE_D");
  vd::DriveMap defaults = vd::DriveMap::FromSettings(dir_ + "/missing.ini");
  EXPECT_EQ(defaults.Root('C'), "/home/user");
  EXPECT_EQ(defaults.Letters(), "CZ");
}

TEST_F(DriveMapTest, HostPathsInDosForm) {
  vd::DriveMap map;
  map.Set('C', "/home/user");
  map.Set('D', "/home/user/data");
  map.Set('Z', "/");
  struct Case {
    const char* host;
    std::optional<std::string> dos;
  } cases[] = {
      {"/home/user", "C:\\"},
      {"/home/user/", "C:\\"},
      {"/home/user/letters/a.txt", "C:\\letters\\a.txt"},
      {"/home/user/data/x", "D:\\x"},                 // the longest folder wins
      {"/home/userx/file", "Z:\\home\\userx\\file"},  // not inside /home/user
      {"/tmp/vardel-1/F.TXT", "Z:\\tmp\\vardel-1\\F.TXT"},
      {"/", "Z:\\"},
      {"/tmp/a\\b", std::nullopt},  // a backslash in a host name
      {"relative", std::nullopt},
  };
  // A folder matches only up to a separator, so /home/userx falls through to Z:.
  for (const auto& c : cases) EXPECT_EQ(map.ToDos(c.host), c.dos) << c.host;
  // An empty folder unmaps the letter, and without Z: nothing contains /tmp.
  map.Set('Z', "");
  EXPECT_EQ(map.ToDos("/tmp/x"), std::nullopt);
  EXPECT_EQ(map.Letters(), "CD");
}

}  // namespace
