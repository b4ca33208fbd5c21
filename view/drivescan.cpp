/*
 * Walks the folders of a drive and builds its tree as a flat pre-order array, optionally
 * collecting the files that match a pattern. Run opens the progress window and calls the scan for
 * the side, which lists the start folder and then lets Descend enter each node in turn, inserting
 * its subfolders right behind it. The flags cancel_, full_ and failure_ end the walk between two
 * folders. Messages are pumped during the listings, which is how a cancel can arrive in the middle
 * of a scan.
 */
#include "view/drivescan.h"

#include <cstring>
#include <optional>

#include "platform/dos.h"
#include "platform/dosdir.h"
#include "platform/eventhost.h"
#include "view/drive.h"
#include "view/filelist.h"

namespace vd {

void PlainScanWindow::Pump() { PumpMessageLoopOnce(); }

DriveScanDialog::DriveScanDialog(ScanWindow* window, Drive* palmtop) : window_(window), palmtop_(palmtop) {
  tree_.reserve(100);
}

// Only raises the flag: Descend sees it before the next folder, and a listing in progress runs to
// its end. The window is therefore still used after this Close, and Run closes it a second time.
void DriveScanDialog::Cancel() {
  cancel_ = true;
  if (window_ != nullptr) window_->Close();
}

void DriveScanDialog::Pump() {
  if (window_ != nullptr) window_->Pump();
}

int DriveScanDialog::Run() {
  CMainApp* app = g_pMainApp;
  if (window_ != nullptr) {
    window_->SetCancel([this] { Cancel(); });
    window_->Open();
    if (app != nullptr) {
      app->SetProgressDialog(window_);
    } else {
      window_->ShowCentred();
    }
  }
  if (collect_) {
    collection_.clear();
    collectedBytes_ = 0;
    CompilePattern(pattern_, compiled_);
  }
  if (side_ == Side::Pc) {
    ScanPc();
  } else if (palmtop_ != nullptr) {
    ScanPalmtop();
  }
  if (window_ != nullptr) {
    // Unregisters the window only if it is still the registered one, so another progress dialog
    // set meanwhile stays.
    if (app != nullptr && app->ProgressDialog == window_) app->SetProgressDialog(nullptr);
    window_->Close();
    // The callback captures `this` and must not outlive the scan.
    window_->SetCancel(nullptr);
  }
  // Reaching the collection limit sets only full_, so such a search still counts as completed.
  return cancel_ || failure_ != 0 ? kStopped : kCompleted;
}

// Children of one folder are all inserted at the same index, so they end up in reverse: a listing
// of A, B, C gives C, B, A behind the parent. Appended nodes keep the listing order.
void DriveScanDialog::AddNode(CDirName node, size_t insertAt, bool append) {
  if (window_ != nullptr) window_->ShowName(node.name);
  if (append) {
    tree_.push_back(std::move(node));
  } else {
    tree_.insert(tree_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(node));
  }
}

bool DriveScanDialog::Collect(std::string path, std::int16_t attribute, std::time_t time) {
  collectedBytes_ += static_cast<std::uint32_t>(path.size() + 1);
  CDirName record;
  record.name = std::move(path);
  record.level = 0;
  record.shown = 1;
  record.attribute = attribute;
  record.time = time;
  collection_.push_back(std::move(record));
  // Checked after the push, so the record that crosses the limit is kept. Each path counts one
  // byte more than its length.
  if (collectedBytes_ > kCollectLimit) full_ = true;
  return full_;
}

template <typename EnterFn, typename LeaveFn>
void DriveScanDialog::Descend(EnterFn enter, LeaveFn leave) {
  // level_ is the level of the nodes in the folder now open, and tree_ must not be empty. With A
  // and B at level 1 and C inside A, entering A makes it 2 and entering C makes it 3; B at level 1
  // then calls leave twice before it is entered.
  level_ = 1;
  index_ = 0;
  while (!cancel_ && !full_ && failure_ == 0) {
    if (window_ != nullptr) window_->ShowName(tree_[index_].name);
    switch (enter(index_)) {
      case Entered::kDrop:
        // The next node slides into index_, so the index stays. `enter` must not have raised
        // level_ when it answers kDrop.
        tree_.erase(tree_.begin() + static_cast<std::ptrdiff_t>(index_));
        break;
      case Entered::kStop:
        cancel_ = true;
        return;
      case Entered::kOk:
        ++index_;
        break;
    }
    // Also guards the read of tree_[index_] below, after the last node was entered or dropped.
    if (full_ || index_ >= tree_.size()) return;
    while (tree_[index_].level < level_) {
      if (!leave()) {
        cancel_ = true;
        return;
      }
      --level_;
    }
  }
}

// ---- PC side ----

void DriveScanDialog::ListPc(const DosDir& folder, const std::string& dir, std::int16_t level, size_t insertAt,
                             bool append) {
  for (const DosDirEntry& entry : folder.List()) {
    if (entry.directory) {
      CDirName node;
      node.name = entry.name;
      node.level = level;
      node.shown = 1;
      node.attribute = kAttrDirectory;
      AddNode(std::move(node), insertAt, append);
    } else if (collect_ && MatchPattern(entry.name, compiled_)) {
      // Only matching files are examined, and one that can no longer be read is passed over.
      if (const std::optional<FindData> data = folder.Examine(entry.name)) {
        if (Collect(JoinPath(dir, data->name), data->attrib, FromDosDateTime(data->date, data->time))) return;
      }
    }
    Pump();
  }
}

void DriveScanDialog::ScanPc() {
  // A start folder that cannot be entered leaves the tree empty without setting a stop flag.
  if (ChangePcDir(startPath_) != 0) return;
  const std::string start = DosGetCurDir().value_or(startPath_);
  std::optional<DosDir> root = DosDir::Open(start);
  if (!root) return;
  // The folders from the start down to the current one, each opened relative to its
  // parent, and (for a search) their paths.
  std::vector<DosDir> open;
  std::vector<std::string> paths{start};
  open.push_back(std::move(*root));
  ListPc(open.back(), start, 1, 0, true);
  if (full_ || tree_.empty() || !Descends()) return;
  Descend(
      [&](size_t i) {
        std::optional<DosDir> child = open.back().OpenChild(tree_[i].name);
        if (!child) return Entered::kDrop;
        const DosDateTime time = child->Time();
        // Children go in at i + 1, so index i stays valid, whereas a reference to the node could
        // dangle after the insert.
        tree_[i].time = FromDosDateTime(time.date, time.time);
        ++level_;
        open.push_back(std::move(*child));
        if (collect_) paths.push_back(JoinPath(paths.back(), tree_[i].name));
        // `dir` serves only to build collected paths, so a plain scan passes an empty one.
        ListPc(open.back(), collect_ ? paths.back() : std::string(), static_cast<std::int16_t>(level_), i + 1, false);
        return Entered::kOk;
      },
      [&] {
        open.pop_back();
        if (collect_) paths.pop_back();
        return true;
      });
}

// ---- palmtop side ----

void DriveScanDialog::ListPalmtop(const std::string& dir, std::int16_t level, size_t insertAt, bool append,
                                  bool inDescent) {
  // Lists the palmtop's current folder, so the caller must have changed to `dir` first; `dir`
  // itself only builds the paths.
  const DriveResult listed = palmtop_->ListEach([&](const ListedEntry& entry) {
    const std::string name(entry.name);
    if (name.empty() || name[0] == '.') return true;
    const std::time_t time = FromDosDateTime(entry.date, entry.time, true);
    const auto attribute = static_cast<std::int16_t>(entry.attribute);
    if (entry.IsDirectory()) {
      CDirName node;
      node.name = name;
      node.level = level;
      node.shown = 1;
      node.attribute = attribute;
      node.time = time;
      AddNode(std::move(node), insertAt, append);
    } else if (collect_ && MatchPattern(name, compiled_)) {
      const bool over = Collect(JoinPath(dir, name), attribute, time);
      if (over) {
        // In the start directory only the listing stops; the descent still runs and
        // ends at its first collected file.
        if (!inDescent) full_ = false;
        return false;
      }
    }
    Pump();
    return true;
  });
  // Only the palmtop's own end answer ends the listing; anything else breaks it off.
  if (!listed.Ok()) failure_ = listed.code;
}

void DriveScanDialog::ScanPalmtop() {
  if (!palmtop_->ChangeDir(startPath_).Ok()) return;
  ListPalmtop(startPath_, 1, 0, true, false);
  if (tree_.empty() || !Descends() || failure_ != 0) return;
  std::string path = startPath_;
  Descend(
      [&](size_t i) {
        std::string next = JoinPath(path, tree_[i].name);
        // A folder that cannot be entered ends the whole scan as stopped, whereas the PC side
        // drops the node and goes on.
        if (!palmtop_->ChangeDir(next).Ok()) return Entered::kStop;
        path = std::move(next);
        ++level_;
        ListPalmtop(path, static_cast<std::int16_t>(level_), i + 1, false, true);
        return Entered::kOk;
      },
      [&] {
        // Only the text goes up, from C:\A\B to C:\A; the palmtop stays where it is, because the
        // next ChangeDir sends the path built from the start folder.
        path = DosPath(path).Parent().Text();
        return true;
      });
}

}  // namespace vd
