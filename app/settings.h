// The program's settings (VARDEL.INI sections "Tessel3", "Editor" and "Install"): one
// member per key, read at start and written back at the end. Other parts of the program
// read and change the members in memory.
#pragma once

#include <cstdint>
#include <string>

namespace vd {

struct AppSettings {
  // Section "Tessel3".
  std::string PathPC = "C:\\";
  std::string PathOG = "C:\\";
  std::int16_t SortOrderPC = 0;
  std::int16_t SortOrderOG = 0;
  std::int16_t Confirmation = 1;
  std::string Filter = "*.*";
  std::string TSFile = "__DIR___.D&T";  // kept unchanged
  std::int16_t TS = 0;                  // kept unchanged
  std::int16_t TreePC = 0;
  std::int16_t TreeOG = 0;
  std::int16_t IncSubDirs = 1;
  std::int16_t Connect = 0;     // connection flag: 1 while connected
  std::uint16_t Speed = 19200;  // bit/s; read from a decimal string, low 16 bits kept
  std::int16_t Device = 1;      // serial port number (1 = COM1)
  std::int16_t Tools = 1;       // 0 removes the Tools popup; never written
  std::int16_t PCLeftSide = 1;
  std::int16_t BackupDrive = 2;
  std::int16_t Compressed = 1;
  std::int16_t GrayFlag = 0;     // kept unchanged
  std::string AddHelp = "NONE";  // read on demand (ReadAddHelp); never written

  // Section "Editor".
  std::int16_t SyntaxClr = 0;
  std::int16_t Top = 0;
  std::int16_t Bottom = 0;
  std::int16_t Left = 0;
  std::int16_t Right = 0;
  std::int16_t Maximized = 0;

  // Reads every key above except "AddHelp". Missing keys keep the defaults.
  void Read(const std::string& iniFile);
  // Writes "Tessel3" and "Editor" in their fixed order ("Tools" and "AddHelp" are not
  // written). False when a write failed.
  bool Write(const std::string& iniFile) const;
};

// The decimal value of a text as the C library's atoi reads it (leading blanks and tabs,
// an optional sign, digits up to the first non-digit), kept to its low 16 bits.
std::uint16_t SpeedFromText(const std::string& text);

// "AddHelp" of section "Tessel3" (default "NONE").
std::string ReadAddHelp(const std::string& iniFile);

// "FirstTime" of section "Install": true until the first-start prompt has been shown.
bool ReadFirstTime(const std::string& iniFile);
bool WriteFirstTimeDone(const std::string& iniFile);

}  // namespace vd
