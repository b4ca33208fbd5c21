// Every test process (ctest runs each test in its own) gets a HOME and XDG folders of its
// own, removed at its end: no test reads or writes the user's settings or caches.
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TestHome {
  std::string dir;
  pid_t owner = ::getpid();  // a forked child that exits leaves the folder to its parent

  TestHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/vardel-test-home-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) return;
    dir = name;
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir + "/.config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir + "/.cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir + "/.local/share").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (dir + "/.local/state").c_str(), 1);
  }
  ~TestHome() {
    std::error_code ignored;
    if (!dir.empty() && ::getpid() == owner) std::filesystem::remove_all(dir, ignored);
  }
};

const TestHome home;

}  // namespace
