/*
 * Answers a message box through one process-wide handler, or prints it to standard error when that
 * handler is empty. The button list worked out from the flags is the common base: the first
 * button, the default button and the recorder's check of a scripted answer are all taken from it.
 * A recorder puts itself in as the handler for its lifetime, so nested recorders must end in the
 * reverse order of their creation.
 */
#include "platform/msgbox.h"

#include <algorithm>
#include <cstdio>

namespace vd {
namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler* handler = new MessageBoxHandler;  // never destroyed
  return *handler;
}

}  // namespace

std::vector<int> MessageBoxButtons(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

int FirstButton(unsigned flags) { return MessageBoxButtons(flags).front(); }

int DefaultButton(unsigned flags) {
  std::vector<int> buttons = MessageBoxButtons(flags);
  // The default-button bits hold a zero-based index: with MB_YESNO, 0x0100 gives 1 and so IDNO,
  // while 0x0200 gives 2, past the end, and falls back to IDYES.
  std::size_t index = (flags & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int MessageBox(HWND owner, const std::string& textUtf8, const std::string& captionUtf8, unsigned flags) {
  if (MessageBoxHandler& handler = Handler()) return handler(owner, textUtf8, captionUtf8, flags);
  std::fprintf(stderr, "%s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
  std::fflush(stderr);
  return FirstButton(flags);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

// The old handler is copied before the new one, which captures this, takes its place.
MessageBoxRecorder::MessageBoxRecorder() : previous_(Handler()) {
  SetMessageBoxHandler([this](HWND owner, const std::string& text, const std::string& caption, unsigned flags) {
    return Show(owner, text, caption, flags);
  });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxHandler(std::move(previous_)); }

int MessageBoxRecorder::Show(HWND owner, const std::string& text, const std::string& caption, unsigned flags) {
  int answer = FirstButton(flags);
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  std::vector<int> buttons = MessageBoxButtons(flags);
  bool isButton = std::find(buttons.begin(), buttons.end(), answer) != buttons.end();
  boxes_.push_back(Box{owner, text, caption, flags, answer, isButton});
  return answer;
}

}  // namespace vd
