// The programs as a user starts them: vardel and vardel-palmtop with --help and --version
// need no display, vardel without a display says so in one line, and SIGTERM or SIGHUP end
// vardel as Exit does (the palmtop said goodbye to, settings written; a read-only settings
// file left as it is, with a message). Each run gets its own HOME, XDG and configuration folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/infobox.h"
#include "support/emulator_process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// One run of a program of the build with the environment of the test less the display
// variables, plus `env`; its standard output and error go to files in `dir`.
class ProgramRun {
 public:
  ProgramRun(const std::string& program, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env, const fs::path& dir)
      : out_(dir / "stdout"), err_(dir / "stderr") {
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
      const std::string var = *e;
      const std::string name = var.substr(0, var.find('='));
      if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || env.count(name)) continue;
      vars.push_back(var);
    }
    for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
    std::vector<std::string> argv = {vdtest::BuildDir() + "/bin/" + program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : vars) e.push_back(s.data());
    e.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~ProgramRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status (128 + signal when killed), or -1 after `seconds` without an end.
  int Wait(int seconds = 20) {
    for (int i = 0; i < seconds * 100 && pid_ > 0; ++i) {
      int st = 0;
      if (::waitpid(pid_, &st, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  void Signal(int signal) const { ::kill(pid_, signal); }
  std::string Out() const { return vdtest::ReadText(out_); }
  std::string Err() const { return vdtest::ReadText(err_); }

 private:
  pid_t pid_ = -1;
  fs::path out_, err_;
};

TEST(Programs, HelpVersionAndNoDisplay) {
  vdtest::TempDir dir;
  const std::optional<vd::FileVersion> v = vd::ProgramFileVersion();
  ASSERT_TRUE(v.has_value());
  const std::string number =
      std::to_string(v->ms >> 16) + "." + std::to_string(v->ms & 0xFFFF) + "." + std::to_string(v->ls >> 16);
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    std::string out;  // all of standard output, or its start followed by more (help)
    std::string err;
  };
  const Case cases[] = {
      {"vardel", {"--help"}, 0, "usage: vardel [--help | --version]\n", ""},
      {"vardel", {"--version"}, 0, "vardel " + number + "\n", ""},
      {"vardel", {}, 1, "", "no display: set DISPLAY or WAYLAND_DISPLAY, or use vardel-cli\n"},
      {"vardel", {"-platform", "xcb"}, 1, "", "no display: set DISPLAY or WAYLAND_DISPLAY, or use vardel-cli\n"},
      {"vardel-palmtop", {"--help"}, 0, "usage: vardel-palmtop [--pty", ""},
      // Every program prints the one version the About box shows.
      {"vardel-palmtop", {"--version"}, 0, "vardel-palmtop " + number + "\n", ""},
      {"vardel-cli", {"--version"}, 0, "vardel-cli " + number + "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + (c.args.empty() ? "" : " " + c.args[0]));
    ProgramRun run(c.program, c.args, {{"HOME", dir.path().string()}}, dir.path());
    EXPECT_EQ(run.Wait(), c.status);
    if (c.out.starts_with("usage:")) {
      EXPECT_EQ(run.Out().substr(0, c.out.size()), c.out);
      EXPECT_GT(run.Out().size(), c.out.size() + 100);  // the options follow
    } else {
      EXPECT_EQ(run.Out(), c.out);
    }
    EXPECT_EQ(run.Err(), c.err);
  }
}

// SIGTERM and SIGHUP: the settings are written as at Exit, the palmtop connection flag kept;
// a read-only settings file stays as it was and standard error says so.
TEST(Programs, TerminationSignalsEndTheProgramAsExitDoes) {
  struct Case {
    int signal;
    bool readOnly;
  };
  for (const Case c : {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGTERM, true}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.readOnly ? ", read-only settings" : ""));
    vdtest::TempDir home, palmtop;
    const fs::path config = home.path() / "config", runtime = home.path() / "runtime", pc = home.path() / "pc";
    fs::create_directories(config);
    fs::create_directories(pc);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    std::ofstream(palmtop.path() / "README.TXT") << "readme";
    vdtest::Emulator emulator(palmtop.path());  // COM1 for the child too
    const fs::path ini = config / "VARDEL.INI";
    const std::string settings = "[Install]\nFirstTime=0\n[Tessel3]\nConnect=1\nSortOrderPC=3\n";
    std::ofstream(ini) << settings;
    if (c.readOnly) fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ProgramRun run("vardel", {"--no-splash"},
                   {{"QT_QPA_PLATFORM", "offscreen"},
                    {"HOME", home.path().string()},
                    {"XDG_RUNTIME_DIR", runtime.string()},
                    {"XDG_CACHE_HOME", (home.path() / "cache").string()},
                    {"XDG_CONFIG_HOME", config.string()},
                    {"VARDEL_CONFIG_DIR", config.string()},
                    {"VARDEL_DRIVE_C", pc.string()},
                    {"TMPDIR", home.path().string()}},
                   home.path());
    // Up once its single-instance socket exists, connected once the palmtop was asked for
    // its drives; then a little time for the first idle step.
    const fs::path socket = runtime / ("Tessel3_V2-" + std::to_string(::getuid()) + ".sock");
    for (int i = 0; i < 500 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(socket)) << run.Err();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    run.Signal(c.signal);
    EXPECT_EQ(run.Wait(), 0) << run.Err();
    const std::string written = vdtest::ReadText(ini);
    if (c.readOnly) {
      EXPECT_EQ(written, settings);
      EXPECT_NE(run.Err().find("vardel: The settings were not saved: " + ini.string()), std::string::npos) << run.Err();
    } else {
      EXPECT_NE(written.find("PathPC=C:\\"), std::string::npos) << written;
      EXPECT_NE(written.find("SortOrderPC=3"), std::string::npos) << written;
      EXPECT_NE(written.find("Connect=1"), std::string::npos) << written;  // connected at the end
    }
    EXPECT_FALSE(fs::exists(socket));
    // The palmtop was said goodbye to: the farewell request came last.
    const std::vector<int> types = emulator.Types();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), 64);  // the greeting of the connect at start
    EXPECT_EQ(types.back(), 65);
  }
}

}  // namespace
