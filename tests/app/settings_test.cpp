// The settings in VARDEL.INI: defaults, the "Speed" conversion, the write order and
// what is kept unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/mainapp.h"
#include "platform/profile.h"
#include "support/child_process.h"

namespace vd {
namespace {

using test::ReadText;
using test::TempDir;
using test::WriteFile;

// The INI file does not exist, so each value is the fallback that LoadSettings uses for a missing
// key. Loading still counts as done, which SaveSettings depends on.
TEST(AppSettings, FreshInstallationGivesTheDefaults) {
  TempDir dir;
  const std::string ini = dir / "VARDEL.INI";
  CMainApp app;
  app.LoadSettings(ini);
  EXPECT_TRUE(app.SettingsLoaded());
  EXPECT_EQ(app.PathPC, "C:\\");
  EXPECT_EQ(app.PathOG, "C:\\");
  EXPECT_EQ(app.Filter, "*.*");
  EXPECT_EQ(app.TSFile, "__DIR___.D&T");
  const struct {
    const char* key;
    int value, expected;
  } ints[] = {
      {"SortOrderPC", app.SortOrderPC, 0},
      {"SortOrderOG", app.SortOrderOG, 0},
      {"Confirmation", app.Confirmation, 1},
      {"TS", app.TS, 0},
      {"TreePC", app.TreePC, 0},
      {"TreeOG", app.TreeOG, 0},
      {"IncSubDirs", app.IncSubDirs, 1},
      {"Connect", app.Connect, 0},
      {"Speed", app.Speed, 19200},
      {"Device", app.Device, 1},
      {"Tools", app.Tools, 1},
      {"PCLeftSide", app.PCLeftSide, 1},
      {"BackupDrive", app.BackupDrive, 2},
      {"Compressed", app.Compressed, 1},
      {"GrayFlag", app.GrayFlag, 0},
      {"SyntaxClr", app.SyntaxClr, 0},
      {"Top", app.Top, 0},
      {"Bottom", app.Bottom, 0},
      {"Left", app.Left, 0},
      {"Right", app.Right, 0},
      {"Maximized", app.Maximized, 0},
  };
  // The key text only labels a failure; the values were read from the app's fields when the table
  // was built.
  for (const auto& c : ints) EXPECT_EQ(c.value, c.expected) << c.key;
  EXPECT_TRUE(ReadFirstTime(ini));
  EXPECT_EQ(ReadAddHelp(ini), "NONE");
  EXPECT_FALSE(std::filesystem::exists(ini));  // reading creates nothing
}

// Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
// and text without digits gives 0. The result is then cut to its low 16 bits: 70000 - 65536 =
// 4464, and -1 becomes 65535.
TEST(AppSettings, SpeedIsADecimalStringKeptTo16Bits) {
  const struct {
    const char* text;
    unsigned speed;
  } cases[] = {
      {"57600", 57600}, {"38400", 38400}, {"1200", 1200}, {" \t9600 baud", 9600}, {"+2400", 2400}, {"-1", 65535},
      {"70000", 4464},  {"abc", 0},       {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SpeedFromText(c.text), c.speed) << c.text;
}

TEST(AppSettings, WrittenInTheFixedOrderAndReadBack) {
  TempDir dir;
  const std::string ini = dir / "VARDEL.INI";
  {
    CMainApp app;
    app.LoadSettings(ini);
    app.PathPC = "C:\\WORK";
    // 57600 lies above 32767, so a signed 16-bit step anywhere between field, text and field would
    // spoil the round trip.
    app.Speed = 57600;
    app.Connect = 1;
    app.SortOrderOG = 4;
    app.Maximized = 1;
    app.Tools = 0;          // read only: never written
    app.AddHelp = "X.HLP";  // read only: never written
    ASSERT_TRUE(app.SaveSettings());
  }
  EXPECT_EQ(GetPrivateProfileSectionNames(ini), (std::vector<std::string>{"Tessel3", "Editor"}));
  // The comparison is by position, so a key written earlier or later fails as surely as a missing
  // one. Tools and AddHelp were changed above and must not appear.
  EXPECT_EQ(GetPrivateProfileKeys("Tessel3", ini),
            (std::vector<std::string>{"PathPC", "PathOG", "SortOrderPC", "SortOrderOG", "Confirmation", "Filter",
                                      "TSFile", "TS", "TreePC", "TreeOG", "IncSubDirs", "Connect", "Speed", "Device",
                                      "PCLeftSide", "BackupDrive", "Compressed", "GrayFlag"}));
  EXPECT_EQ(GetPrivateProfileKeys("Editor", ini),
            (std::vector<std::string>{"SyntaxClr", "Top", "Bottom", "Left", "Right", "Maximized"}));
  EXPECT_EQ(GetPrivateProfileString("Tessel3", "Speed", "", ini), "57600");
  CMainApp again;
  again.LoadSettings(ini);
  EXPECT_EQ(again.PathPC, "C:\\WORK");
  EXPECT_EQ(again.Speed, 57600);
  EXPECT_EQ(again.Connect, 1);
  EXPECT_EQ(again.SortOrderOG, 4);
  EXPECT_EQ(again.Maximized, 1);
  // The 0 set before saving never reached the file, so the second app falls back to the default of
  // 1.
  EXPECT_EQ(again.Tools, 1);
}

TEST(AppSettings, UnusedValuesAndOtherContentSurvive) {
  TempDir dir;
  const std::string ini = dir / "VARDEL.INI";
  // The path has 3 + 300 = 303 characters, more than the 259 that survive reading.
  const std::string longPath = "C:\\" + std::string(300, 'P');
  WriteFile(ini,
            "; my notes\n[Tessel3]\nTSFile=OTHER.D&T\nTS=7\nGrayFlag=-3\nTools=0\n"
            "AddHelp=C:\\HELP\\MORE.HLP\nSpeed=57600\nPathOG=" +
                longPath +
                "\n"
                "[TOOLS]\nMenuCount=2\n[Install]\nFirstTime=0\n");
  CMainApp app;
  app.LoadSettings(ini);
  EXPECT_EQ(app.Tools, 0);
  EXPECT_EQ(app.PathOG.size(), 259u);  // the read buffer's limit
  ASSERT_TRUE(app.SaveSettings());
  // The fallback "?" occurs as no value in the file, so a key lost in saving cannot pass for one
  // that was kept.
  const auto text = [&](const char* section, const char* key) {
    return GetPrivateProfileString(section, key, "?", ini);
  };
  // TSFile, TS and GrayFlag hold values other than their defaults and must survive being loaded
  // and written again. Tools and AddHelp survive for another reason: SaveSettings leaves their
  // lines alone.
  EXPECT_EQ(text("Tessel3", "TSFile"), "OTHER.D&T");
  EXPECT_EQ(text("Tessel3", "TS"), "7");
  EXPECT_EQ(text("Tessel3", "GrayFlag"), "-3");
  EXPECT_EQ(text("Tessel3", "Tools"), "0");
  EXPECT_EQ(text("Tessel3", "AddHelp"), "C:\\HELP\\MORE.HLP");
  EXPECT_EQ(text("Tessel3", "Speed"), "57600");
  EXPECT_EQ(text("TOOLS", "MenuCount"), "2");
  EXPECT_EQ(ReadAddHelp(ini), "C:\\HELP\\MORE.HLP");
  EXPECT_FALSE(ReadFirstTime(ini));
  // rfind with start 0 can match only at the very beginning, so this demands that the comment is
  // still the file's first line.
  EXPECT_EQ(ReadText(ini).rfind("; my notes\n", 0), 0u);
}

// A missing key counts as the first time, and so the flag has to be stored as an explicit "0".
// Neither function needs an app object or loaded settings.
TEST(AppSettings, FirstTimeIsWrittenAsZero) {
  TempDir dir;
  const std::string ini = dir / "VARDEL.INI";
  EXPECT_TRUE(ReadFirstTime(ini));
  ASSERT_TRUE(WriteFirstTimeDone(ini));
  EXPECT_FALSE(ReadFirstTime(ini));
  EXPECT_EQ(GetPrivateProfileString("Install", "FirstTime", "", ini), "0");
}

TEST(AppSettings, NothingIsWrittenWhenTheSettingsWereNotLoaded) {
  TempDir dir;
  CMainApp app;  // a second instance ends before reading its settings
  app.PathPC = "D:\\";
  // True here means that no write failed, not that a file was written. Without a prior
  // LoadSettings the changed PathPC is simply dropped, so an instance that ends early cannot
  // replace stored settings with defaults.
  EXPECT_TRUE(app.SaveSettings());
  EXPECT_FALSE(app.SettingsLoaded());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace vd
