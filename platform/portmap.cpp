// The serial port map; see portmap.h.
#include "platform/portmap.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>

#include "platform/paths.h"
#include "platform/profile.h"

namespace vd {

namespace {

// Names "<prefix><digits>" in dir, sorted by their number.
std::vector<std::string> NumberedDevices(const std::string& dir, const std::string& prefix) {
  // Pairs sort by number first, so "ttyUSB2" comes before "ttyUSB10", which a sort by name would
  // reverse.
  std::vector<std::pair<long, std::string>> found;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      // A name equal to the bare prefix is dropped here because the digit test below would accept
      // an empty rest.
      if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
      std::string digits = name.substr(prefix.size());
      if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
      found.emplace_back(std::strtol(digits.c_str(), nullptr, 10), dir + "/" + name);
    }
    ::closedir(d);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

// True when the device answers TIOCGSERIAL with a known UART type.
bool HasUart(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the device
  // from becoming the controlling terminal.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  serial_struct ss{};
  bool uart = ::ioctl(fd, TIOCGSERIAL, &ss) == 0 && ss.type != PORT_UNKNOWN;
  ::close(fd);
  return uart;
}

std::string PortKey(int port) { return "COM" + std::to_string(port); }

}  // namespace

// The order of this list decides the automatic COM numbers: USB adapters, then ACM devices, then
// built-in ports. The ttyS names are probed because such nodes can exist with no hardware behind
// them.
std::vector<std::string> SystemSerialDevices(const std::string& devDir) {
  std::vector<std::string> out = NumberedDevices(devDir, "ttyUSB");
  for (auto& p : NumberedDevices(devDir, "ttyACM")) out.push_back(std::move(p));
  for (auto& p : NumberedDevices(devDir, "ttyS"))
    if (HasUart(p)) out.push_back(std::move(p));
  return out;
}

namespace {

// The path the environment or the settings give COMn, empty when neither does.
std::string Configured(int port, const std::string& iniFile) {
  std::string key = PortKey(port);
  // The variable, such as VARDEL_COM3, wins over the settings file; an empty one counts as unset.
  if (const char* env = std::getenv(("VARDEL_" + key).c_str()); env != nullptr && *env != '\0') return env;
  return GetPrivateProfileString("Ports", key, "", iniFile);
}

}  // namespace

std::string PortDevicePath(int port, const std::string& iniFile) {
  if (port < 1 || port > kMaxPortNumber) return {};
  if (std::string c = Configured(port, iniFile); !c.empty()) return c;
  // Without a configured path, port n takes the nth detected device. With just ttyUSB0 and ttyACM0
  // found, COM2 is ttyACM0 and COM3 has no device. Configuring one port does not shift the numbers
  // of the others.
  auto devices = SystemSerialDevices();
  return static_cast<size_t>(port) <= devices.size() ? devices[static_cast<size_t>(port - 1)] : std::string();
}

std::string PortDevicePath(int port) { return PortDevicePath(port, IniFilePath()); }

int HighestPortNumber(const std::string& iniFile) {
  // At least four ports are offered even when fewer devices are found, and the detected count is
  // capped at kMaxPortNumber.
  int highest = std::max(4, std::min(kMaxPortNumber, static_cast<int>(SystemSerialDevices().size())));
  // Goes through every higher number instead of stopping at the first gap: with four ports and
  // COM7 configured, the result is 7 although COM5 and COM6 have no path.
  for (int n = highest + 1; n <= kMaxPortNumber; ++n)
    if (!Configured(n, iniFile).empty()) highest = n;
  return highest;
}

std::string PortDisplayName(int port, const std::string& iniFile) {
  std::string name = PortKey(port);
  std::string dev = PortDevicePath(port, iniFile);
  // A port with a device reads like "COM1 (/dev/ttyUSB0)"; one without shows its bare name.
  return dev.empty() ? name : name + " (" + dev + ")";
}

bool SetPortDevicePath(int port, const std::string& device, const std::string& iniFile) {
  if (port < 1 || port > kMaxPortNumber) return false;
  std::string key = PortKey(port);
  // An empty device is passed on as null, which in the Windows function of this name removes the
  // key. A path set in the environment still takes precedence over what is written here.
  return WritePrivateProfileString("Ports", key.c_str(), device.empty() ? nullptr : device.c_str(), iniFile);
}

}  // namespace vd
