// A pseudo-terminal where nobody answers: a serial port with no palmtop behind it.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <string>

namespace vd::test {

// A pseudo-terminal where nobody answers, held for the life of the object (a stopped
// emulator's terminal could be handed to another test meanwhile).
class DeadLine {
 public:
  DeadLine() {
    char name[128];
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) path_ = name;
  }
  ~DeadLine() {
    ::close(master_);
    ::close(slave_);
  }
  DeadLine(const DeadLine&) = delete;
  DeadLine& operator=(const DeadLine&) = delete;
  const std::string& path() const { return path_; }

 private:
  int master_ = -1, slave_ = -1;
  std::string path_;
};

}  // namespace vd::test
