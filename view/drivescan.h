// The drive scan ("Reading Drive Info ..."): reads a PC or palmtop directory tree into a
// DirTree, or collects the files that match a pattern (the search), with Cancel.
//
// The tree is built in one growing array: the start directory's subdirectories are
// appended in listing order; below it, each directory's subdirectories are inserted
// right after it, so they end up in the reverse of the listing order. A PC directory
// that cannot be entered is dropped; a palmtop directory that cannot be entered stops
// the scan, which keeps what it found. Collected paths stop the scan once they exceed
// 64000 bytes (each path counting its length plus 1).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/mainapp.h"
#include "view/dirtree.h"
#include "view/pattern.h"
#include "view/treecache.h"

namespace vd {

class DosDir;
class Drive;

// The dialog's window: text 141 shows the directory being read; its Cancel button (and
// Escape, and closing it) calls RequestCancel while messages are dispatched.
class ScanWindow : public ModelessDialog {
 public:
  // Created (modeless, hidden) when the scan starts; closed when it ends.
  virtual void Open() {}
  virtual void Close() {}
  // The name as the drive gives it: the host's bytes on the PC, OEM on the palmtop.
  virtual void ShowName(std::string_view name) = 0;
  // Dispatches pending window messages (called after every entry read).
  virtual void Pump() = 0;
};

// A window without a user interface: pumps the installed event host and remembers the
// last name shown.
class PlainScanWindow : public ScanWindow {
 public:
  bool IsVisible() const override { return visible_; }
  void ShowCentred() override { visible_ = true; }
  void Close() override { visible_ = false; }
  void ShowName(std::string_view name) override {
    lastName_.assign(name);
    ++namesShown_;
  }
  void Pump() override;

  const std::string& LastName() const { return lastName_; }
  unsigned NamesShown() const { return namesShown_; }

 private:
  bool visible_ = false;
  std::string lastName_;
  unsigned namesShown_ = 0;
};

inline constexpr std::uint32_t kCollectLimit = 64000;

class DriveScanDialog {
 public:
  enum Result { kCompleted = 1, kStopped = 2 };

  // `palmtop` is the drive the palmtop side is read from (the PC side is read through the
  // platform's folders directly); `window` may be null (no window).
  explicit DriveScanDialog(ScanWindow* window = nullptr, Drive* palmtop = nullptr);

  void SetSide(Side side) { side_ = side; }
  void SetStartPath(std::string_view path) { startPath_.assign(path.substr(0, 299)); }
  void SetPattern(std::string_view pattern) { pattern_.assign(pattern.substr(0, 299)); }
  void SetCollect(bool collect) { collect_ = collect; }
  void SetRecurse(bool recurse) { recurse_ = recurse; }

  // Runs the scan; 1 when it completed, 2 when it was cancelled or stopped (also when a
  // palmtop listing broke off: Failure() then tells the link's result).
  int Run();
  std::int32_t Failure() const { return failure_; }
  // The Cancel button.
  void Cancel();

  DirTree& Tree() { return tree_; }
  DirTree& Collection() { return collection_; }
  std::uint32_t CollectedBytes() const { return collectedBytes_; }
  bool Cancelled() const { return cancel_; }

 private:
  // How entering a directory of the descent went.
  enum class Entered { kOk, kDrop, kStop };

  // A tree scan always descends below the start directory; a search only when it
  // includes subdirectories (hits in the start directory or not).
  bool Descends() const { return !collect_ || recurse_; }
  void ScanPc();
  void ScanPalmtop();
  // The common descent: Enter(i) makes node i current and lists it (inserting its
  // subdirectories after it); Leave() goes up one level.
  template <typename EnterFn, typename LeaveFn>
  void Descend(EnterFn enter, LeaveFn leave);
  void ListPc(const DosDir& folder, const std::string& dir, std::int16_t level, size_t insertAt, bool append);
  void ListPalmtop(const std::string& dir, std::int16_t level, size_t insertAt, bool append, bool inDescent);
  // Adds a collected file; true when the collection has passed its limit.
  bool Collect(std::string path, std::int16_t attribute, std::time_t time);
  void AddNode(CDirName node, size_t insertAt, bool append);
  void Pump();

  ScanWindow* window_;
  Drive* palmtop_;
  Side side_ = Side::Pc;
  std::string startPath_ = "\\";
  std::string pattern_ = "*.*";
  bool collect_ = false;
  bool recurse_ = false;
  DirTree tree_;
  DirTree collection_;
  std::uint32_t collectedBytes_ = 0;
  FilterPattern compiled_;
  int level_ = 0;
  size_t index_ = 0;
  bool cancel_ = false;
  bool full_ = false;         // the collection passed its limit
  std::int32_t failure_ = 0;  // a palmtop listing that broke off: the link's result
};

}  // namespace vd
