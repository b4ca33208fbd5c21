// The single instance of the program: a local socket named after the frame's window
// class ("Tessel3_V2") and the user. The first instance listens on it; a later start
// finds it, asks the first one to come to the front and ends.
#pragma once

#include <QObject>

#include <string>

class QSocketNotifier;

namespace vd::ui {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `name` is the socket's name ("Tessel3_V2" for the program).
  explicit SingleInstance(std::string name = "Tessel3_V2", QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this is the first instance (it listens from now on). False when another
  // instance runs: that one has been asked to come to the front.
  bool TryBecomeFirst();

  // The socket file: in $XDG_RUNTIME_DIR (else the temporary folder), with the user's id.
  const std::string& SocketPath() const { return path_; }

 signals:
  // A later start asked this instance to come to the front.
  void raiseRequested();

 private:
  void Accept();

  std::string path_;
  int listener_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vd::ui
