/*
 * Connects the core's tool configuration and Tools commands to Qt widgets. In the dialog, each
 * user action is passed to CToolsDialog, which updates its state, and the binding then shows that
 * state again. A flag tells signals caused by this showing from real input. In the menu bar,
 * ToolsMenuUi registers a handler with the frame for the configure command and for the whole range
 * of tool commands, and each popup item sends one of those commands. Start() must run before the
 * popup can change, because it finds the popup and saves its title; until then Rebuild() does
 * nothing.
 */
#include "ui/view/toolsmenu.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/mainapp.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "ui/app/mainframe.h"
#include "ui/resources/qtdialogs.h"
#include "ui/resources/qtresources.h"
#include "view/tesselview.h"

namespace vd::ui {

using namespace res;

namespace {

// Counted from 0, so this is the sixth menu of the bar.
constexpr int kToolsPosition = 5;

QString Qs(const std::string& s) { return QString::fromStdString(s); }

// Keeps the part before the first tab: "Editor\tedit.exe" is shown as "Editor". Without a tab,
// find() gives npos and the whole line is kept.
QString MenuTextOfLine(const std::string& line) { return Qs(line.substr(0, line.find('\t'))); }

// Dialog 130 shown from the core's state; the user's actions go to the core.
class ToolsDialogBinding : public QObject {
 public:
  ToolsDialogBinding(ResourceDialog& dialog, CToolsDialog& core) : dialog_(dialog), core_(core) {
    list_ = dialog.Control<QListWidget>(IDC_TOOL_LIST);
    menuText_ = dialog.Control<QLineEdit>(IDC_TOOL_MENU_TEXT);
    command_ = dialog.Control<QLineEdit>(IDC_TOOL_COMMAND);
    arguments_ = dialog.Control<QLineEdit>(IDC_TOOL_ARGUMENTS);
    initialDir_ = dialog.Control<QLineEdit>(IDC_TOOL_INIT_DIR);
    ask_ = dialog.Control<QCheckBox>(IDC_TOOL_ASK);
    delete_ = dialog.Control<QPushButton>(IDC_TOOL_DELETE);
    up_ = dialog.Control<QPushButton>(IDC_TOOL_UP);
    down_ = dialog.Control<QPushButton>(IDC_TOOL_DOWN);
  }

  // Show(), Bind() and Focus() use these controls without testing them, so this must be true
  // before any of them is called.
  bool Complete() const {
    return list_ && menuText_ && command_ && arguments_ && initialDir_ && ask_ && delete_ && up_ && down_;
  }

  void Bind() {
    list_->installEventFilter(this);
    // Clearing or refilling the list in Show() also changes the current row, and the flag keeps
    // those changes from the core.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
      if (showing_) return;
      core_.OnSelChange(row);
      Show();
    });
    for (QLineEdit* edit : {menuText_, command_, arguments_, initialDir_}) {
      connect(edit, &QLineEdit::textChanged, this, [this] { FieldsChanged(); });
    }
    connect(ask_, &QCheckBox::clicked, this, [this] { FieldsChanged(); });
    // The array ends with Bind(), so each connection below keeps its own copy of the action.
    const std::pair<unsigned, std::function<void()>> buttons[] = {
        {IDC_TOOL_ADD, [this] { core_.OnAdd(); }},
        {IDC_TOOL_DELETE, [this] { core_.OnDelete(); }},
        {IDC_TOOL_UP, [this] { core_.OnMoveUp(); }},
        {IDC_TOOL_DOWN, [this] { core_.OnMoveDown(); }},
    };
    for (const auto& [id, action] : buttons) {
      if (auto* b = dialog_.Control<QPushButton>(id))
        connect(b, &QPushButton::clicked, this, [this, action = action] {
          // The order counts: the action changes the core's state, Show() brings the widgets up to
          // date, and Focus() then reads where the core wants the focus.
          action();
          Show();
          Focus();
        });
    }
    if (auto* help = dialog_.Control<QPushButton>(IDC_HELP))
      connect(help, &QPushButton::clicked, this, [] {
        if (g_pMainApp) g_pMainApp->WinHelp(ID_TOOLS_CONFIGURE);
      });
  }

  // Shows the core's state without reporting it back as the user's changes.
  void Show() {
    showing_ = true;
    // A different number of lines means that tools were added or deleted, so the list is refilled.
    // With the same number the texts are replaced in place, which also covers a move up or down,
    // where two lines exchange their texts.
    if (list_->count() != static_cast<int>(core_.lines.size())) {
      list_->clear();
      for (const std::string& line : core_.lines) list_->addItem(MenuTextOfLine(line));
    } else {
      for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setText(MenuTextOfLine(core_.lines[static_cast<size_t>(i)]));
    }
    list_->setCurrentRow(core_.selected);
    const CToolsDialog::Fields& f = core_.fields;
    // setText() moves the cursor to the end. Since Show() runs after each typed character, an
    // equal text is left alone, so the user can type in the middle of a field.
    const auto set = [](QLineEdit* edit, const std::string& text) {
      if (edit->text() != Qs(text)) edit->setText(Qs(text));
    };
    set(menuText_, f.menuText);
    set(command_, f.command);
    set(arguments_, f.arguments);
    set(initialDir_, f.initialDir);
    ask_->setChecked(f.askArgs);
    delete_->setEnabled(core_.deleteEnabled);
    up_->setEnabled(core_.upEnabled);
    down_->setEnabled(core_.downEnabled);
    showing_ = false;
  }

  // Puts the focus where the core wants it. The menu text is selected as a whole, so typing
  // replaces it.
  void Focus() {
    if (core_.focus == CToolsDialog::Focus::kMenuText) {
      menuText_->setFocus();
      menuText_->selectAll();
    } else {
      list_->setFocus();
    }
  }

 protected:
  // Tells the core when the list gets the focus. The result is false, so the list still handles
  // the event itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == list_ && event->type() == QEvent::FocusIn && !showing_) {
      core_.OnListFocus();
      Show();
    }
    return false;
  }

 private:
  // Sends all five fields together whichever one changed, then shows the state again, since the
  // core may have changed the list line or the buttons in answer.
  void FieldsChanged() {
    if (showing_) return;
    core_.OnFieldsChanged({menuText_->text().toStdString(), command_->text().toStdString(),
                           arguments_->text().toStdString(), initialDir_->text().toStdString(), ask_->isChecked()});
    Show();
  }

  ResourceDialog& dialog_;
  CToolsDialog& core_;
  QListWidget* list_ = nullptr;
  QLineEdit *menuText_ = nullptr, *command_ = nullptr, *arguments_ = nullptr, *initialDir_ = nullptr;
  QCheckBox* ask_ = nullptr;
  QPushButton *delete_ = nullptr, *up_ = nullptr, *down_ = nullptr;
  bool showing_ = false;
};

}  // namespace

// Runs the dialog and returns true only for OK. The core sets up its state before the first
// Show(), and the signals are connected after it. If a control is missing, the result is false and
// the core is not touched. The dialog is declared before the binding, so it outlives the object
// that refers to it.
bool QtToolsDialogs::Tools(CToolsDialog& core) {
  ResourceDialog dialog(*FindDialog(IDD_TOOLS), parent_);
  ToolsDialogBinding binding(dialog, core);
  if (!binding.Complete()) return false;
  core.OnInitDialog();
  binding.Show();
  binding.Bind();
  binding.Focus();
  return dialog.exec() == static_cast<int>(IDC_OK);
}

// Has three results: OK gives the text of the edit, the button for no arguments gives an empty
// string, and any other way of closing gives nullopt. Callers must tell an empty string, which is
// an answer, from nullopt, which is none.
std::optional<std::string> QtToolsDialogs::AskArguments(const std::string& caption) {
  ResourceDialog dialog(*FindDialog(IDD_TOOL_ARGUMENTS), parent_);
  dialog.setWindowTitle(Qs(caption));
  auto* edit = dialog.Control<QLineEdit>(IDC_ARGUMENTS_EDIT);
  if (!edit) return std::nullopt;
  if (auto* none = dialog.Control<QPushButton>(IDC_NO_ARGUMENTS)) {
    QObject::connect(none, &QPushButton::clicked, &dialog,
                     [&dialog] { dialog.done(static_cast<int>(IDC_NO_ARGUMENTS)); });
  }
  edit->setFocus();
  const int answer = dialog.exec();
  if (answer == static_cast<int>(IDC_OK)) return edit->text().toStdString();
  if (answer == static_cast<int>(IDC_NO_ARGUMENTS)) return std::string();
  return std::nullopt;
}

// ---- the popup -------------------------------------------------------------------------

ToolsMenuUi::ToolsMenuUi(MainFrame& frame, CTesselView& view, std::function<void()> afterCommand)
    : frame_(frame), app_(view.App()), dialogs_(&frame), menu_(view, dialogs_), afterCommand_(std::move(afterCommand)) {
  menu_.onToolsChanged = [this] { Rebuild(); };
  // Copied into each handler below, so afterCommand_ follows every Tools command whether it came
  // from the configure item or from a tool.
  const auto run = [this](unsigned command) {
    menu_.OnCommand(command);
    if (afterCommand_) afterCommand_();
  };
  frame_.SetCommandHandler(ID_TOOLS_CONFIGURE, [run] { run(ID_TOOLS_CONFIGURE); });
  for (unsigned command = ID_TOOL_FIRST; command <= ID_TOOL_LAST; ++command) {
    frame_.SetCommandHandler(command, [run, command] { run(command); });
  }
}

// The handlers hold a pointer to this object, so they are replaced by empty ones before it goes.
ToolsMenuUi::~ToolsMenuUi() {
  frame_.SetCommandHandler(ID_TOOLS_CONFIGURE, {});
  for (unsigned command = ID_TOOL_FIRST; command <= ID_TOOL_LAST; ++command) frame_.SetCommandHandler(command, {});
}

bool ToolsMenuUi::PopupShown() const { return popup_ && frame_.menuBar()->actions().contains(popup_->menuAction()); }

// Loads the tools first, since whether the popup stays depends on them. The title is saved before
// the popup may be removed. Removing the action takes the popup off the bar without deleting it,
// so popup_ stays usable.
void ToolsMenuUi::Start() {
  menu_.Load();
  const QList<QAction*> tops = frame_.menuBar()->actions();
  if (tops.size() > kToolsPosition) popup_ = tops[kToolsPosition]->menu();
  if (!popup_) return;
  title_ = popup_->menuAction()->text();
  if (app_.Tools == 0 || menu_.Tools().empty()) {
    frame_.menuBar()->removeAction(popup_->menuAction());
    return;
  }
  Rebuild();
}

void ToolsMenuUi::Rebuild() {
  if (!popup_) return;
  QMenuBar* bar = frame_.menuBar();
  const std::vector<ToolEntry>& tools = menu_.Tools();
  if (tools.empty()) {
    if (PopupShown()) bar->removeAction(popup_->menuAction());
    bar->update();
    return;
  }
  // Puts the popup back only when the bar has exactly one menu less than at startup: with 8 at
  // startup, only when 7 are left. The position is then that of the menu now at index 5, and with
  // fewer menus the popup goes to the end.
  if (!PopupShown() && bar->actions().size() == frame_.StartupMenuCount() - 1) {
    popup_->clear();
    popup_->menuAction()->setText(title_);
    const QList<QAction*> tops = bar->actions();
    bar->insertAction(tops.size() > kToolsPosition ? tops[kToolsPosition] : nullptr, popup_->menuAction());
  }
  // The items are children of the popup, so clear() deletes the old ones.
  popup_->clear();
  for (size_t i = 0; i < tools.size(); ++i) {
    const unsigned command = ToolCommand(i);
    QAction* item = new QAction(Qs(tools[i].menuText), popup_);
    item->setProperty("vardelCommand", command);
    // Input is checked when the item is chosen, not when the menu is built, because the answer can
    // change in between.
    connect(item, &QAction::triggered, this, [this, command] {
      if (frame_.InputAllowed()) frame_.SendCommand(command);
    });
    popup_->addAction(item);
  }
  bar->update();
}

}  // namespace vd::ui
