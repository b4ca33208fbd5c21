// Message boxes of the Qt front end: the platform's message-box flags
// (buttons, icon, default button) become a QMessageBox, and the button the
// user presses becomes the platform's answer (IDOK, IDYES, ...).
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/types.h"

class QMessageBox;
class QWidget;

namespace vd::ui {

// A box with the caption, text, buttons, icon and default button of `flags`.
// Escape answers Cancel where the box has one (No for Yes/No, the only button
// of a one-button box), as on Windows.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text, const QString& caption,
                                            unsigned flags);

// The platform answer of the button that closed `box` (its escape answer when
// none was clicked).
int AnswerOf(const QMessageBox& box);

// Shows the box modally and answers the button pressed.
int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags);

// Installs the Qt box as the platform's message-box handler. `ownerOf` maps
// the owner window handle to its widget (nullptr or empty: the active window).
void InstallMessageBoxHandler(std::function<QWidget*(HWND)> ownerOf = {});

}  // namespace vd::ui
