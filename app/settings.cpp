/*
 * Moves the members of AppSettings to and from an INI file through the private-profile calls. Read
 * and Write each spell out their keys, so a new setting that is to persist needs a line in both,
 * with the same section and key. The AddHelp and FirstTime functions work on the file directly and
 * leave the struct untouched.
 */
#include "app/settings.h"

#include "platform/profile.h"

namespace vd {

namespace {

constexpr const char* kMain = "Tessel3";
constexpr const char* kEditor = "Editor";
constexpr const char* kInstall = "Install";

// The result is cut to 16 bits signed: 40000 comes back as -25536.
std::int16_t ReadInt(const char* section, const char* key, std::int16_t def, const std::string& file) {
  return static_cast<std::int16_t>(GetPrivateProfileInt(section, key, def, file));
}

}  // namespace

std::uint16_t SpeedFromText(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The increment steps past either sign, but only a minus sets the flag.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Overflow wraps modulo 2^32, which leaves the low 16 bits correct however long the number is.
    // "115200" ends as 49664.
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  // Negation is modulo 2^32 as well, so "-1" gives 65535. A text without digits gives 0.
  if (negative) value = 0u - value;
  return static_cast<std::uint16_t>(value & 0xFFFFu);
}

// Each member's present value is passed as the default, so a second Read on the same object keeps
// earlier values, not the initial ones, for keys that are absent.
void AppSettings::Read(const std::string& f) {
  PathPC = GetPrivateProfileString(kMain, "PathPC", PathPC, f);
  PathOG = GetPrivateProfileString(kMain, "PathOG", PathOG, f);
  SortOrderPC = ReadInt(kMain, "SortOrderPC", SortOrderPC, f);
  SortOrderOG = ReadInt(kMain, "SortOrderOG", SortOrderOG, f);
  Confirmation = ReadInt(kMain, "Confirmation", Confirmation, f);
  Filter = GetPrivateProfileString(kMain, "Filter", Filter, f);
  TSFile = GetPrivateProfileString(kMain, "TSFile", TSFile, f);
  TS = ReadInt(kMain, "TS", TS, f);
  TreePC = ReadInt(kMain, "TreePC", TreePC, f);
  TreeOG = ReadInt(kMain, "TreeOG", TreeOG, f);
  IncSubDirs = ReadInt(kMain, "IncSubDirs", IncSubDirs, f);
  Connect = ReadInt(kMain, "Connect", Connect, f);
  // Read as text because ReadInt would turn 38400 into -27136; the default therefore has to be
  // text too.
  Speed = SpeedFromText(GetPrivateProfileString(kMain, "Speed", std::to_string(Speed), f));
  Device = ReadInt(kMain, "Device", Device, f);
  Tools = ReadInt(kMain, "Tools", Tools, f);
  PCLeftSide = ReadInt(kMain, "PCLeftSide", PCLeftSide, f);
  BackupDrive = ReadInt(kMain, "BackupDrive", BackupDrive, f);
  Compressed = ReadInt(kMain, "Compressed", Compressed, f);
  GrayFlag = ReadInt(kMain, "GrayFlag", GrayFlag, f);
  SyntaxClr = ReadInt(kEditor, "SyntaxClr", SyntaxClr, f);
  Top = ReadInt(kEditor, "Top", Top, f);
  Bottom = ReadInt(kEditor, "Bottom", Bottom, f);
  Left = ReadInt(kEditor, "Left", Left, f);
  Right = ReadInt(kEditor, "Right", Right, f);
  Maximized = ReadInt(kEditor, "Maximized", Maximized, f);
}

bool AppSettings::Write(const std::string& f) const {
  bool ok = true;
  auto text = [&](const char* section, const char* key, const std::string& value) {
    // The write stands to the left of &&, so a failure is remembered but the remaining keys are
    // still written.
    ok = WritePrivateProfileString(section, key, value.c_str(), f) && ok;
  };
  auto number = [&](const char* section, const char* key, long value) {
    ok = WritePrivateProfileInt(section, key, value, f) && ok;
  };
  text(kMain, "PathPC", PathPC);
  text(kMain, "PathOG", PathOG);
  number(kMain, "SortOrderPC", SortOrderPC);
  number(kMain, "SortOrderOG", SortOrderOG);
  number(kMain, "Confirmation", Confirmation);
  text(kMain, "Filter", Filter);
  text(kMain, "TSFile", TSFile);
  number(kMain, "TS", TS);
  number(kMain, "TreePC", TreePC);
  number(kMain, "TreeOG", TreeOG);
  number(kMain, "IncSubDirs", IncSubDirs);
  number(kMain, "Connect", Connect);
  text(kMain, "Speed", std::to_string(Speed));  // unsigned decimal
  number(kMain, "Device", Device);
  number(kMain, "PCLeftSide", PCLeftSide);
  number(kMain, "BackupDrive", BackupDrive);
  number(kMain, "Compressed", Compressed);
  number(kMain, "GrayFlag", GrayFlag);
  number(kEditor, "SyntaxClr", SyntaxClr);
  number(kEditor, "Top", Top);
  number(kEditor, "Bottom", Bottom);
  number(kEditor, "Left", Left);
  number(kEditor, "Right", Right);
  number(kEditor, "Maximized", Maximized);
  return ok;
}

std::string ReadAddHelp(const std::string& iniFile) {
  return GetPrivateProfileString(kMain, "AddHelp", "NONE", iniFile);
}

// A missing key reads as 1, so a fresh INI file counts as a first start until WriteFirstTimeDone
// stores 0.
bool ReadFirstTime(const std::string& iniFile) { return GetPrivateProfileInt(kInstall, "FirstTime", 1, iniFile) != 0; }

bool WriteFirstTimeDone(const std::string& iniFile) {
  return WritePrivateProfileInt(kInstall, "FirstTime", 0, iniFile);
}

}  // namespace vd
