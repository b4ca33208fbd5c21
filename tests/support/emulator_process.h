// Test support shared by the test folders (temporary folders and whole files: files.h): a real vardel-palmtop on a
// pseudo-terminal, serving a temporary folder, with its request log read back frame by frame.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

extern char** environ;

namespace vdtest {

namespace fs = std::filesystem;

inline std::string BuildDir() {
  const char* b = std::getenv("VARDEL_BUILD_DIR");
  return b ? b : ".";
}

inline std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  // Plenty of DLE and SYN bytes, which the framing treats specially.
  for (std::size_t i = 0; i < n; i += 7) v[i] = (i % 2) ? 0x10 : 0x16;
  return v;
}

// One frame of the emulator's request log.
struct LoggedFrame {
  int type = 0;
  int sequence = 0;
  std::vector<std::uint8_t> raw;  // the bytes as received
  // The body fields (between the 5-byte header and DLE ETX), DLE doubling undone.
  std::vector<std::uint8_t> Fields() const {
    std::vector<std::uint8_t> body;
    for (std::size_t i = 5; i + 4 < raw.size(); ++i) {
      body.push_back(raw[i]);
      if (raw[i] == 0x10) ++i;
    }
    return std::vector<std::uint8_t>(body.size() > 5 ? body.begin() + 5 : body.end(), body.end());
  }
};

class Emulator {
 public:
  // Starts vardel-palmtop --pty on `folder` with extra arguments; COM1 is mapped to it.
  explicit Emulator(const fs::path& folder, std::vector<std::string> extra = {}) : log_(logDir_ / "requests.log") {
    std::vector<std::string> args = {BuildDir() + "/bin/vardel-palmtop", "--pty", "--log", log_.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(folder.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    std::FILE* f = ::fdopen(out[0], "r");
    char line[256] = {};
    if (f && std::fgets(line, sizeof line, f)) pty_ = std::string(line, std::strcspn(line, "\n"));
    if (f) std::fclose(f);
    ::setenv("VARDEL_COM1", pty_.c_str(), 1);
  }
  ~Emulator() { Stop(); }

  // Ends the emulator (SIGTERM) and returns its exit status.
  int Stop() {
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGTERM);
    int st = 0;
    ::waitpid(pid_, &st, 0);
    pid_ = -1;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return status_;
  }
  // Whether the emulator process has ended by itself (non-blocking).
  bool Exited() {
    if (pid_ <= 0) return true;
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG) != pid_) return false;
    pid_ = -1;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return true;
  }

  const std::string& pty() const { return pty_; }

  // The valid request frames received, in order.
  std::vector<LoggedFrame> Frames() const {
    std::vector<LoggedFrame> out;
    std::ifstream in(log_);
    std::string number, type, seq, ok, hex;
    while (in >> number >> type >> seq >> ok >> hex) {
      if (ok != "ok") continue;  // frames with a bad checksum are logged but are no requests
      LoggedFrame f;
      f.type = std::stoi(type);
      f.sequence = std::stoi(seq);
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        f.raw.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
      out.push_back(std::move(f));
    }
    return out;
  }
  // The types of the logged requests, in order.
  std::vector<int> Types() const {
    std::vector<int> t;
    for (const auto& f : Frames()) t.push_back(f.type);
    return t;
  }

 private:
  TempDir logDir_;
  fs::path log_;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string pty_;
};

}  // namespace vdtest
