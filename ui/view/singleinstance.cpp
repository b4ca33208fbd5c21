#include "ui/view/singleinstance.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vd::ui {

namespace {

constexpr char kRaise = 'R';

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

SingleInstance::SingleInstance(std::string name, QObject* parent) : QObject(parent) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string dir = runtime && runtime[0] == '/' ? runtime : "/tmp";
  path_ = dir + "/" + name + "-" + std::to_string(::getuid()) + ".sock";
}

SingleInstance::~SingleInstance() {
  if (listener_ >= 0) {
    ::close(listener_);
    ::unlink(path_.c_str());
  }
}

bool SingleInstance::TryBecomeFirst() {
  if (listener_ >= 0) return true;
  sockaddr_un address;
  if (!FillAddress(path_, address)) return true;  // no socket possible: run anyway
  // Another instance listening answers the connect: ask it to come to the front.
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe >= 0) {
    if (::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      const ssize_t sent = ::write(probe, &kRaise, 1);
      ::close(probe);
      return sent != 1;  // it could not be told: run anyway
    }
    ::close(probe);
  }
  // Nobody listens: a socket file left by an instance that ended abnormally goes.
  ::unlink(path_.c_str());
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener_ < 0) return true;
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 4) != 0) {
    ::close(listener_);
    listener_ = -1;
    return true;
  }
  notifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Accept(); });
  return true;
}

void SingleInstance::Accept() {
  const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  char request = 0;
  // The later start writes its request before it closes; a short wait is enough.
  timeval wait{0, 200000};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  if (::read(client, &request, 1) == 1 && request == kRaise) emit raiseRequested();
  ::close(client);
}

}  // namespace vd::ui
