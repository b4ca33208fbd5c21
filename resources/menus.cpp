/*
 * Holds two menu bars as nested constant tables and offers lookups over them. Each bar is an array
 * of popups whose spans point at item arrays, so a popup's array must be defined before the bar
 * that uses it. LoadMenu picks a bar by resource number, FindMenuItem walks it down to a command,
 * and the label and shortcut functions split an item's text at the tab. Spans, pointers and views
 * taken from these tables refer to static storage; no text is copied.
 */
#include "resources/menus.h"

#include "resources/ids.h"

namespace vd::res {
namespace {

// Number 0 is shared with popups, so a separator must be told by its flag, not by its number.
constexpr MenuItem kSeparator{{}, 0, MF_SEPARATOR};

// ---- Main window, menu 2 ----------------------------------------------------
constexpr MenuItem kMainFile[] = {
    {"&View\tReturn", ID_VIEW_FILE},
    {"&Edit\tF4", ID_EDIT_FILE},
    {"&New\tF2", ID_FILE_NEW},
    kSeparator,
    {"&Copy\tF8", ID_COPY},
    {"&Move\tF7", ID_MOVE},
    {"&Delete\tDel", ID_DELETE},
    {"&Rename...\tF6", ID_RENAME},
    kSeparator,
    {"Crea&te Directory...\tF9", ID_CREATE_DIR},
    kSeparator,
    {"&Search File...\tF3", ID_SEARCH_FILE},
    kSeparator,
    {"E&xit\tAlt+F4", ID_APP_EXIT},
};

constexpr MenuItem kMainDisk[] = {
    {"&Select Drive...\tCtrl+D", ID_SELECT_DRIVE},
    {"&Refresh Drive Info\tCtrl+R", ID_REFRESH},
};

constexpr MenuItem kMainTree[] = {
    {"&Expand One Level\t+", ID_EXPAND_ONE_LEVEL},
    {"Expand &Branch\t*", ID_EXPAND_BRANCH},
    {"Expand &All\tCtrl+*", ID_EXPAND_ALL},
    {"&Collapse Branch\t-", ID_COLLAPSE_BRANCH},
};

constexpr MenuItem kMainView[] = {
    {"&Tree\tCtrl+T", ID_TREE},
    kSeparator,
    {"Sort By &Name\tCtrl+N", ID_SORT_BY_NAME},
    {"Sort By Ty&pe\tCtrl+Y", ID_SORT_BY_TYPE},
    {"Sort By &Size\tCtrl+S", ID_SORT_BY_SIZE},
    {"Sort By &Date\tCtrl+A", ID_SORT_BY_DATE},
    kSeparator,
    {"&Filter...\tCtrl+F", ID_FILTER},
    kSeparator,
    {"Se&lect...\tCtrl+E", ID_SELECT},
    {"Deselect &All\tCtrl+X", ID_DESELECT_ALL},
};

constexpr MenuItem kMainPalmtop[] = {
    {"&Connect To HP", ID_CONNECT},
    {"&Disconnect From HP", ID_DISCONNECT},
    {"&Serial Communications...", ID_SERIAL_SETTINGS},
    kSeparator,
    {"&Backup HP", ID_BACKUP},
    {"&Restore HP", ID_RESTORE},
};

// Filled with the configured tools at run time.
constexpr MenuItem kMainTools[] = {kSeparator};

// These tables are constant, so a check mark set while the program runs can't be stored in them.
constexpr MenuItem kMainOptions[] = {
    {"&Confirmation", ID_CONFIRMATION},  {"&Include Subdirectories", ID_INCLUDE_SUBDIRS},
    {"&PC On Left Side", ID_PC_ON_LEFT}, kSeparator,
    {"Too&ls...", ID_TOOLS_CONFIGURE},
};

constexpr MenuItem kMainHelp[] = {
    {"&Contents", ID_HELP_INDEX},        {"Connecting The &Link", ID_HELP_CONNECTING},
    {"&How To Use Help", ID_HELP_USING}, kSeparator,
    {"&About...", ID_APP_ABOUT},
};

// Each mnemonic letter is used once in the bar: Help has H, so "H&P Palmtop" takes P, and Tree has
// T, so "Too&ls" takes L.
constexpr MenuItem kMainMenu[] = {
    {"&File", 0, MF_POPUP, kMainFile},          {"&Disk", 0, MF_POPUP, kMainDisk},
    {"&Tree", 0, MF_POPUP, kMainTree},          {"&View", 0, MF_POPUP, kMainView},
    {"H&P Palmtop", 0, MF_POPUP, kMainPalmtop}, {"Too&ls", 0, MF_POPUP, kMainTools},
    {"&Options", 0, MF_POPUP, kMainOptions},    {"&Help", 0, MF_POPUP, kMainHelp},
};

// ---- Program editor, menu 137 ---------------------------------------------------
constexpr MenuItem kEditorFile[] = {
    {"&New\tF2", ID_EDITOR_NEW},
    {"&Open...\tF4", ID_EDITOR_OPEN},
    {"&Save\tF6", ID_EDITOR_SAVE},
    {"Save &As...\tF7", ID_EDITOR_SAVE_AS},
    kSeparator,
    {"&Print...", ID_EDITOR_PRINT},
    {"Print Pre&view...", ID_EDITOR_PRINT_PREVIEW},
    {"Page &Layout...", ID_EDITOR_PAGE_LAYOUT},
    {"Print Set&up...", ID_EDITOR_PRINT_SETUP},
    kSeparator,
    {"Send &To HP\tF8", ID_EDITOR_SEND_TO_HP},
    kSeparator,
    {"E&xit Editor\tAlt+F4", ID_EDITOR_EXIT},
};

// Key texts hold per window: Ctrl+X is Cut here but Deselect All in the main window's View menu.
constexpr MenuItem kEditorEdit[] = {
    {"&Undo\tCtrl+Z", ID_EDIT_UNDO},   kSeparator,
    {"Cu&t\tCtrl+X", ID_EDIT_CUT},     {"&Copy\tCtrl+C", ID_EDIT_COPY},
    {"&Paste\tCtrl+V", ID_EDIT_PASTE}, {"&Delete\tDel", ID_EDIT_CLEAR},
};

constexpr MenuItem kEditorSearch[] = {
    {"&Find...\tShift+F3", ID_EDIT_FIND},
    {"&Replace...\tCtrl+F3", ID_EDIT_REPLACE},
    {"Find &Next\tF3", ID_EDIT_REPEAT},
    kSeparator,
    {"Find &Brace\tCtrl+B", ID_EDITOR_FIND_BRACE},
};

constexpr MenuItem kEditorOptions[] = {
    {"&Syntax Coloring", ID_EDITOR_SYNTAX_COLOR},
};

// Three of these commands also stand in kMainHelp, but Contents shows F1 only here, so the
// shortcut text found for a command depends on which menu is searched.
constexpr MenuItem kEditorHelp[] = {
    {"Help On The &Editor\tCtrl+F1", ID_EDITOR_HELP},
    {"&Contents\tF1", ID_HELP_INDEX},
    {"&How To Use Help", ID_HELP_USING},
    {"Connecting The &Link", ID_HELP_CONNECTING},
};

constexpr MenuItem kEditorMenu[] = {
    {"&File", 0, MF_POPUP, kEditorFile},     {"&Edit", 0, MF_POPUP, kEditorEdit},
    {"&Search", 0, MF_POPUP, kEditorSearch}, {"&Options", 0, MF_POPUP, kEditorOptions},
    {"&Help", 0, MF_POPUP, kEditorHelp},
};

}  // namespace

std::span<const MenuItem> MainMenu() { return kMainMenu; }

std::span<const MenuItem> EditorMenu() { return kEditorMenu; }

std::span<const MenuItem> LoadMenu(unsigned id) {
  if (id == IDR_MAINFRAME) return MainMenu();
  if (id == IDR_EDITOR) return EditorMenu();
  return {};
}

// Recurses into each popup before going on to the next item. A popup's own number is never
// compared and separators are skipped, so a search for 0 doesn't stop at the first separator. An
// empty menu gives nullptr.
const MenuItem* FindMenuItem(std::span<const MenuItem> menu, unsigned id) {
  for (const MenuItem& item : menu) {
    if (item.flags & MF_POPUP) {
      if (const MenuItem* found = FindMenuItem(item.children, id)) return found;
    } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
      return &item;
    }
  }
  return nullptr;
}

// Without a tab, find returns npos and substr keeps the whole text. The "&" stays in: "&Copy\tF8"
// gives "&Copy".
std::string_view MenuItemLabel(const MenuItem& item) { return item.text.substr(0, item.text.find('\t')); }

std::string_view MenuItemShortcut(const MenuItem& item) {
  const auto tab = item.text.find('\t');
  // npos must be caught first: npos + 1 wraps to 0 and would return the whole text as the
  // shortcut.
  return tab == std::string_view::npos ? std::string_view{} : item.text.substr(tab + 1);
}

}  // namespace vd::res
