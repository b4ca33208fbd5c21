// Message boxes: a text, a caption, a set of buttons and an icon; the answer
// is the button pressed. The front end installs a handler that shows a real
// box; tests install a MessageBoxRecorder. Without a handler, a box prints
// "caption: text" and a line end to standard error and answers its first
// button (what the command-line tools rely on).
//
// Flag and answer values are those of Windows.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace vd {

// Buttons (low 4 bits).
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_RETRYCANCEL = 0x0005;
inline constexpr unsigned MB_TYPEMASK = 0x000F;
// Icons.
inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONERROR = MB_ICONHAND;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONASTERISK = 0x0040;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_ICONMASK = 0x00F0;
// Default button.
inline constexpr unsigned MB_DEFBUTTON1 = 0x0000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x0100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x0200;
inline constexpr unsigned MB_DEFMASK = 0x0F00;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The answers of the buttons of `flags`, left to right (MB_OK for an
// unknown button set, as Windows shows).
std::vector<int> MessageBoxButtons(unsigned flags);
// The answer of the first button.
int FirstButton(unsigned flags);
// The answer of the default button (MB_DEFBUTTONn; the first when out of range).
int DefaultButton(unsigned flags);

using MessageBoxHandler =
    std::function<int(HWND owner, const std::string& textUtf8, const std::string& captionUtf8, unsigned flags)>;

// Shows a box through the installed handler and answers the button pressed.
int MessageBox(HWND owner, const std::string& textUtf8, const std::string& captionUtf8, unsigned flags);

// Installs the handler (an empty one: back to standard error).
void SetMessageBoxHandler(MessageBoxHandler handler);

// Records every box while it lives (it installs itself and puts the previous
// handler back when destroyed). Answers come from a queue of scripted
// answers; when the queue is empty, a box answers its first button.
class MessageBoxRecorder {
 public:
  struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    unsigned flags;
    int answer;
    bool answerIsButton;  // false when a scripted answer is no button of this box
  };

  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  // Queues the answers of the next boxes, in order.
  void Answer(int answer) { answers_.push_back(answer); }
  void Answer(std::initializer_list<int> answers) { answers_.insert(answers_.end(), answers); }

  const std::vector<Box>& Boxes() const { return boxes_; }
  std::size_t Count() const { return boxes_.size(); }
  // Scripted answers not used yet.
  std::size_t AnswersLeft() const { return answers_.size(); }
  void Clear() { boxes_.clear(); }

 private:
  int Show(HWND owner, const std::string& text, const std::string& caption, unsigned flags);

  std::vector<Box> boxes_;
  std::deque<int> answers_;
  MessageBoxHandler previous_;
};

}  // namespace vd
