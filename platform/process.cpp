/*
 * Splits a command line into words with shell-like quoting, and launches programs with
 * posix_spawnp without waiting for them. A Splitter carries the state of one pass over one line
 * and is used for that line alone. The words it yields have the form StartDetached takes as
 * `args`. StartDetached puts each new process id in a list guarded by a mutex, and each later call
 * first sweeps that list, so a child that has ended stays a zombie until the next start.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

extern char** environ;

namespace vd {

namespace {

// Splits in one pass; `quote` is the quote character of the part being read, or 0.
class Splitter {
 public:
  Splitter(std::string_view line, const PlaceholderFn& placeholder) : line_(line), placeholder_(placeholder) {}

  SplitResult Run() {
    SplitResult result;
    while (pos_ < line_.size()) {
      const char c = line_[pos_];
      if (quote_ == 0 && (c == ' ' || c == '\t')) {
        EndWord(result);
        ++pos_;
      } else if (quote_ == 0 && (c == '"' || c == '\'')) {
        // A quote may open in the middle of a word: a"b c"d gives the single word ab cd. Setting
        // word_ here is what makes an empty pair of quotes an argument.
        quote_ = c;
        word_ = true;
        ++pos_;
      } else if (quote_ != 0 && c == quote_) {
        quote_ = 0;
        ++pos_;
      } else if (c == '\\' && quote_ != '\'') {
        if (!Escape(result)) return result;
      } else if (c == '$' && placeholder_ && Expand()) {
        // The placeholder's text is in the word.
      } else {
        Literal(c);
      }
    }
    if (quote_ != 0) {
      result.error = std::string("a ") + (quote_ == '"' ? "double" : "single") + " quote is not closed";
      return result;
    }
    EndWord(result);
    return result;
  }

 private:
  void Literal(char c) {
    current_ += c;
    word_ = true;
    ++pos_;
  }

  // A backslash outside quotes escapes any character; inside double quotes only the few
  // that are special there.
  bool Escape(SplitResult& result) {
    if (pos_ + 1 >= line_.size()) {
      // Kept as text, so that Run reports the unclosed quote rather than the backslash.
      if (quote_ == '"') {
        Literal('\\');
        return true;
      }
      result.error = "the line ends in a backslash";
      return false;
    }
    const char next = line_[pos_ + 1];
    if (quote_ == '"' && std::strchr("\"\\$`", next) == nullptr) {
      // Takes the backslash alone; Run then reads the next character by the usual rules.
      Literal('\\');
      return true;
    }
    ++pos_;
    Literal(next);
    return true;
  }

  // On false, Run stores the '$' as plain text. A length of 0 counts as no match, because pos_
  // would not move and the loop would not end.
  bool Expand() {
    const std::optional<Expansion> expansion = placeholder_(line_.substr(pos_));
    if (!expansion || expansion->length == 0) return false;
    current_ += expansion->text;
    if (!expansion->text.empty()) word_ = true;
    pos_ += expansion->length;
    return true;
  }

  void EndWord(SplitResult& result) {
    if (word_) result.args.push_back(current_);
    current_.clear();
    word_ = false;
  }

  std::string_view line_;
  const PlaceholderFn& placeholder_;
  size_t pos_ = 0;
  char quote_ = 0;
  std::string current_;
  bool word_ = false;  // the current word exists (quotes or text seen)
};

std::mutex g_startedMutex;
std::vector<pid_t> g_started;  // started programs not reaped yet

void ReapEnded() {
  std::lock_guard<std::mutex> lock(g_startedMutex);
  std::erase_if(g_started, [](pid_t pid) {
    // Waits for each listed id rather than for any child, so children started elsewhere keep their
    // exit status. A result of 0 means still running and keeps the id; ECHILD means there is
    // nothing left to reap.
    const pid_t r = waitpid(pid, nullptr, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace

SplitResult SplitCommandLine(std::string_view line, const PlaceholderFn& placeholder) {
  return Splitter(line, placeholder).Run();
}

std::optional<int> StartDetached(const std::vector<std::string>& args, const std::string& workDir, std::string& error) {
  ReapEnded();
  if (args.empty() || args.front().empty()) {
    error = "no program is named";
    return std::nullopt;
  }
  if (!workDir.empty()) {
    struct stat st {};
    // Checked before the spawn so that the message can name the folder; the spawn's error number
    // alone would not tell a bad folder from a missing program.
    const int err = stat(workDir.c_str(), &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? 0 : ENOTDIR);
    if (err != 0) {
      error = "the folder " + workDir + " cannot be entered: " + std::strerror(err);
      return std::nullopt;
    }
  }
  std::vector<char*> argv;
  // The pointers borrow the strings of `args`, which must stay unchanged until the spawn returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries these actions out in the order added, before the program is looked up, so a
  // relative path with a '/' in args[0] counts from workDir.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // Blocked and ignored signals would otherwise carry over into the new program.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  // Group 0 makes the child the leader of a new group, so a Ctrl+C at the terminal for this
  // program's group does not reach it.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself instead of setting errno.
  if (rc != 0) {
    error = std::strerror(rc);
    return std::nullopt;
  }
  std::lock_guard<std::mutex> lock(g_startedMutex);
  g_started.push_back(pid);
  return pid;
}

}  // namespace vd
