// The serial port map: which host device each of COM1, COM2, ... names.
//
// Order of precedence for COMn: the environment variable VARDEL_COMn; the key "COMn" of
// section "Ports" of VARDEL.INI; otherwise the n-th of the system's serial devices,
// numbered from COM1 in the order USB adapters (/dev/ttyUSB*, then /dev/ttyACM*, each in
// numeric order) and then on-board ports that really have a UART (/dev/ttyS* whose
// TIOCGSERIAL type is not PORT_UNKNOWN). Any device path is valid, a pseudo-terminal
// too.
#pragma once

#include <string>
#include <vector>

namespace vd {

// Port numbers the map knows: COM1 to COM9.
inline constexpr int kMaxPortNumber = 9;

// The system's serial devices in COM order; devDir is "/dev" except in tests.
std::vector<std::string> SystemSerialDevices(const std::string& devDir = "/dev");

// The device path of COMn (1-based), or an empty string when nothing is mapped to it.
std::string PortDevicePath(int port, const std::string& iniFile);
std::string PortDevicePath(int port);  // with IniFilePath()

// The highest port number to offer the user: 4, or more when more ports are mapped
// (at most kMaxPortNumber).
int HighestPortNumber(const std::string& iniFile);

// "COM1 (/dev/ttyUSB0)", or "COM1" when nothing is mapped: the fourth character is
// always the port digit.
std::string PortDisplayName(int port, const std::string& iniFile);

// Stores the device path of COMn in section "Ports" of the settings file (an empty path
// removes the key). False when the file cannot be written or the number is out of range.
bool SetPortDevicePath(int port, const std::string& device, const std::string& iniFile);

}  // namespace vd
