// Test support for the program editor: the file operations' view over a real PC drive C:
// and the palmtop emulator, a scripted event host, and an editor UI whose file dialogs
// and find and replace dialog answer from scripts.
#pragma once

#include <deque>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "editctl/messages.h"
#include "fileops/fileops_fixture.h"
#include "platform/eventhost.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/scripted_host.h"
#include "platform/winmsg.h"
#include "progedit/progedit.h"
#include "resources/ids.h"

namespace vd::test {

class ScriptedEditorUi : public EditorUi {
 public:
  // Answers of the file dialogs, in order (nothing: Cancel); what they were shown.
  std::deque<std::optional<std::string>> saveAsNames, openNames;
  std::vector<std::string> saveAsInitial, filters;
  // For each search dialog opened, the records it sends, one each time the program waits
  // with nothing to do. A dialog whose script runs out is closed (and `starved` set).
  std::deque<std::vector<FindReplace>> searches;
  std::vector<std::string> searchShownFind;
  std::vector<bool> searchShownReplace;
  bool starved = false;
  RECT searchRect{100, 100, 400, 220};

  std::optional<std::string> SaveAsName(const std::string& initial, const std::string& filter) override {
    saveAsInitial.push_back(initial);
    filters.push_back(filter);
    return Next(saveAsNames);
  }
  std::optional<std::string> OpenName(const std::string&, const std::string& filter) override {
    filters.push_back(filter);
    return Next(openNames);
  }
  bool OpenSearch(bool replace, const std::string& findText, const std::string&, HWND notify) override {
    searchShownFind.push_back(findText);
    searchShownReplace.push_back(replace);
    notify_ = notify;
    script_.clear();
    if (!searches.empty()) {
      script_.assign(searches.front().begin(), searches.front().end());
      searches.pop_front();
    }
    return true;
  }
  RECT SearchRect() const override { return searchRect; }
  void MoveSearch(int left, int top) override {
    const int w = searchRect.right - searchRect.left, h = searchRect.bottom - searchRect.top;
    searchRect = RECT{left, top, left + w, top + h};
  }
  // The user acts when the program waits: the next record of the open dialog's script.
  void WaitAndPump() override {
    if (QueuedMessageCount() == 0 && notify_) {
      if (script_.empty()) {
        starved = true;
        Post(FindReplace{FindReplace::kDialogTerm, "", ""});
      } else {
        Post(script_.front());
        if (script_.front().flags & FindReplace::kDialogTerm) notify_ = 0;
        script_.pop_front();
      }
    }
    PumpMessageLoopOnce();
  }

 private:
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& q) {
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
  }
  void Post(const FindReplace& r) {
    records_.push_back(r);
    PostMessage(notify_, RegisterWindowMessage(kFindReplaceMessage), 0, reinterpret_cast<LPARAM>(&records_.back()));
  }
  HWND notify_ = 0;
  std::deque<FindReplace> script_;
  std::list<FindReplace> records_;
};

inline FindReplace Record(unsigned flags, std::string find, std::string replace = {}) {
  return FindReplace{flags, std::move(find), std::move(replace)};
}

class ProgEditFixture : public FileOpsFixture {
 protected:
  void SetUp() override {
    FileOpsFixture::SetUp();
    SetEventHost(&host_);
    app_.MainWindow = window_;
  }
  void TearDown() override {
    editor_.reset();
    SetEventHost(nullptr);
    FileOpsFixture::TearDown();
  }
  // An editor on `name` (a DOS path, or "*"), created and started; false when it did not
  // start.
  bool Start(const std::string& name, bool pcFile = true) {
    editor_ = std::make_unique<CProgEdit>(app_, view_.get(), ui_);
    editor_->SetFileName(name);
    editor_->SetPcFile(pcFile);
    editor_->SetFileLists(&view_->Files(Side::Pc), &view_->Files(Side::Palmtop));
    return editor_->Create();
  }
  LRESULT Send(UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessage(editor_->Control(), m, w, l); }
  // The control's text as it is saved (CR LF line ends).
  std::string Text() {
    std::string buffer(static_cast<size_t>(Send(WM_GETTEXTLENGTH, 1)), '\0');
    buffer.resize(static_cast<size_t>(Send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()))));
    return buffer;
  }
  void Type(const std::string& text) {
    for (char c : text) Send(WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  void Key(UINT vk) {
    Send(WM_KEYDOWN, vk, 1);
    Send(WM_KEYUP, vk, 1);
  }
  void Macro(const char* command) {
    SendMessage(editor_->Control(), quillet::RegisteredMessage(quillet::QVEM_DOMACRO), 0,
                reinterpret_cast<LPARAM>(command));
  }

  ScriptedEventHost host_;
  ScriptedEditorUi ui_;
  std::unique_ptr<CProgEdit> editor_;
};

}  // namespace vd::test
