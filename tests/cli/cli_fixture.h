// Test support for vardel-cli: temporary settings, palmtop and PC folders, the emulator,
// and running the client as a child process.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace vd::test {

namespace fs = std::filesystem;

inline const char kNoPalmtop[] = "No HP Palmtop was detected.";
inline const char kServerMode[] =
    "Make sure that the filer application is running on your HP and server mode is enabled.";

// One level deep, subfolders included. The sort is needed because directory_iterator promises no
// order, and tests compare the result with a literal list.
inline std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets a file's modification time to a local date and time.
inline void SetLocalTime(const std::string& path, int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // Lets mktime decide whether daylight saving applies on that date; a fixed 0 would put summer
  // times an hour off.
  tm.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  // In a helper, ASSERT returns from the helper alone; the calling test is marked failed but runs
  // on.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class CliTest : public ::testing::Test {
 protected:
  // May be called again within a test: the new emulator replaces the old one and serves the same
  // folder, so files stay.
  void StartPalmtop(const std::vector<std::string>& options = {}) {
    emulator = std::make_unique<Emulator>(palmtop.path(), options);
  }
  std::vector<std::string> Env() const { return {"VARDEL_CONFIG_DIR=" + config.path().string()}; }
  // vardel-cli --device <emulator> ARGS...
  RunResult Cli(std::vector<std::string> args) {
    // A test that needs emulator options must call StartPalmtop before its first Cli.
    if (!emulator) StartPalmtop();
    args.insert(args.begin(), {"--device", emulator->pty()});
    return test::Run(test::BinDir() + "/vardel-cli", args, Env());
  }
  RunResult CliOnly(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> all = Env();
    all.insert(all.end(), env.begin(), env.end());
    return test::Run(test::BinDir() + "/vardel-cli", args, all);
  }

  TempDir config, palmtop, pc;
  // Declared after the folders, so it is destroyed before they are.
  std::unique_ptr<Emulator> emulator;
};

}  // namespace vd::test
