// A small program for tests that start other programs: a shell script that records the
// folder it runs in and its arguments ($0 first) in "<script>.out", NUL-separated,
// written under another name and renamed, so a record is complete once it exists.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vdtest {

class ArgRecorder {
 public:
  explicit ArgRecorder(const std::filesystem::path& folder, const std::string& name = "record.sh")
      : path_((folder / name).string()) {
    std::ofstream(path_)
        << "#!/bin/sh\nprintf '%s\\0' \"$(pwd -P)\" \"$0\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n";
    ::chmod(path_.c_str(), 0755);
  }
  const std::string& Path() const { return path_; }

  // The record: the working folder, the script's path, then the arguments. Nothing when
  // none appeared within `seconds`.
  std::optional<std::vector<std::string>> Wait(double seconds = 10) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const std::string out = path_ + ".out";
    while (!std::filesystem::exists(out)) {
      if (std::chrono::steady_clock::now() > end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end0; (end0 = bytes.find('\0', start)) != std::string::npos; start = end0 + 1)
      parts.push_back(bytes.substr(start, end0 - start));
    return parts;
  }
  // Forgets the last record.
  void Clear() const { std::filesystem::remove(path_ + ".out"); }

 private:
  std::string path_;
};

}  // namespace vdtest
