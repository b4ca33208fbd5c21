// The palmtop emulator for the benchmarks: vardel-palmtop --pty --baud SPEED on a folder,
// started from the benchmark's own folder, with COM1 mapped to its pseudo-terminal.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Starts the emulator as a child process, takes the first line of its standard output through a
// pipe and publishes it to this process as VARDEL_COM1. The constructor blocks until that line or
// the end of the output arrives, so a connection has to be made after it returns and while the
// object lives. The destructor stops the child and reaps it.
extern char** environ;

namespace vdbench {

struct Emulator {
  pid_t pid = -1;
  Emulator(const std::filesystem::path& folder, unsigned speed) {
    const std::string bin = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vardel-palmtop").string();
    std::vector<std::string> args = {bin, "--pty", "--baud", std::to_string(speed), folder.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent's copy of the write end must go, or fgets would wait forever if the child ended
    // without printing a line.
    close(out[1]);
    char line[256] = {};
    FILE* f = fdopen(out[0], "r");
    if (f && fgets(line, sizeof line, f)) line[std::strcspn(line, "\n")] = 0;
    if (f) fclose(f);
    setenv("VARDEL_COM1", line, 1);
  }
  // A copy would signal and wait for the same child twice.
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  ~Emulator() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

}  // namespace vdbench
