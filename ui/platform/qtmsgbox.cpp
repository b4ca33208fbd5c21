/*
 * Builds a modal QMessageBox from the platform's flags and turns the way it was closed back into a
 * platform answer. MakeMessageBox stores an answer in a dynamic property on each button and a
 * fallback answer on the box itself. AnswerOf reads them in that order: the clicked button first,
 * then the box. ShowMessageBox runs the box between the two, and InstallMessageBoxHandler hands
 * that whole path to the platform.
 */
#include "ui/platform/qtmsgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

#include "platform/msgbox.h"

namespace vd::ui {
namespace {

constexpr const char* kAnswerProperty = "vardelAnswer";

QMessageBox::StandardButton ButtonOf(int answer) {
  switch (answer) {
    case vd::IDOK:
      return QMessageBox::Ok;
    case vd::IDCANCEL:
      return QMessageBox::Cancel;
    case vd::IDABORT:
      return QMessageBox::Abort;
    case vd::IDRETRY:
      return QMessageBox::Retry;
    case vd::IDIGNORE:
      return QMessageBox::Ignore;
    case vd::IDYES:
      return QMessageBox::Yes;
    case vd::IDNO:
      return QMessageBox::No;
    default:
      return QMessageBox::NoButton;
  }
}

// The mask keeps the button and default-button bits of `flags` out of the comparison.
QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & vd::MB_ICONMASK) {
    case vd::MB_ICONHAND:
      return QMessageBox::Critical;
    case vd::MB_ICONQUESTION:
      return QMessageBox::Question;
    case vd::MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case vd::MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// Cancel is looked for before No, so a box with Yes, No and Cancel yields IDCANCEL. 0 means that
// no button stands for Escape, as with Abort, Retry and Ignore.
int EscapeAnswer(const std::vector<int>& answers) {
  for (int preferred : {vd::IDCANCEL, vd::IDNO}) {
    if (std::find(answers.begin(), answers.end(), preferred) != answers.end()) return preferred;
  }
  return answers.size() == 1 ? answers.front() : 0;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text, const QString& caption,
                                            unsigned flags) {
  auto box = std::make_unique<QMessageBox>(IconOf(flags), caption, text, QMessageBox::NoButton, parent);
  const std::vector<int> answers = vd::MessageBoxButtons(flags);
  for (int answer : answers) {
    QAbstractButton* button = box->addButton(ButtonOf(answer));
    button->setProperty(kAnswerProperty, answer);
  }
  const int def = vd::DefaultButton(flags);
  box->setDefaultButton(ButtonOf(def));
  const int escape = EscapeAnswer(answers);
  if (escape != 0) box->setEscapeButton(ButtonOf(escape));
  // With no escape answer the box carries its default button's, so AnswerOf has a value even when
  // nothing was clicked.
  box->setProperty(kAnswerProperty, escape != 0 ? escape : def);
  return box;
}

int AnswerOf(const QMessageBox& box) {
  if (const QAbstractButton* clicked = box.clickedButton()) {
    const QVariant answer = clicked->property(kAnswerProperty);
    if (answer.isValid()) return answer.toInt();
  }
  return box.property(kAnswerProperty).toInt();
}

int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags) {
  auto box = MakeMessageBox(parent, text, caption, flags);
  box->exec();
  return AnswerOf(*box);
}

void InstallMessageBoxHandler(std::function<QWidget*(HWND)> ownerOf) {
  // `ownerOf` is captured by copy because the handler is called after this function has returned.
  vd::SetMessageBoxHandler([ownerOf](HWND owner, const std::string& text, const std::string& caption, unsigned flags) {
    QWidget* parent = ownerOf ? ownerOf(owner) : nullptr;
    if (!parent) parent = QApplication::activeWindow();
    return ShowMessageBox(parent, QString::fromStdString(text), QString::fromStdString(caption), flags);
  });
}

}  // namespace vd::ui
