// Dialog resources turned into Qt dialogs: one widget per control, named
// "ctl<number>" (labels and group boxes without a number are unnamed), with
// the texts, mnemonics, edit limits, capital and password styles and hidden
// or disabled states of the resource. Labels lead the control that follows
// them (their mnemonic moves the focus there); radio buttons after a group
// box form one exclusive group inside it; push buttons stand in a row at the
// bottom, the default one first. OK ends the dialog with code 1, Cancel and
// Escape with code 2; other buttons are for the dialog's own code. Dialogs
// whose controls carry rectangles (dialog units) are laid out by them.
#pragma once

#include <QDialog>

#include "resources/dialogs.h"

namespace vd::ui {

class ResourceDialog : public QDialog {
  Q_OBJECT
 public:
  // Builds dialog `resource` (its caption and controls).
  explicit ResourceDialog(const res::DialogResource& resource, QWidget* parent = nullptr);

  // The widget of control `id`, or nullptr.
  QWidget* Control(unsigned id) const;
  template <typename W>
  W* Control(unsigned id) const {
    return qobject_cast<W*>(Control(id));
  }

  const res::DialogResource& Resource() const { return resource_; }

  // Closes the dialog with code 2 (Cancel), as Escape and the Cancel button do.
  void reject() override;

  // Dialog units to pixels in the dialog's font (4 horizontal units are an
  // average character width, 8 vertical units its height).
  QRect ToPixels(const res::DialogRect& rect) const;

 private:
  const res::DialogResource& resource_;
};

// Shows a modeless dialog centred over the window of `parent` (or the screen when there is
// none) and raises it.
void ShowCentredOver(QWidget& dialog, const QWidget* parent);

}  // namespace vd::ui
