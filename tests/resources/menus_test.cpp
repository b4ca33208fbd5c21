/*
 * Checks the menu, accelerator, toolbar and status-bar tables against literal copies of their
 * texts and command numbers, and then against each other. CollectCommands flattens a menu tree
 * into its command numbers, and ShortcutText turns an accelerator back into the wording a menu
 * would use, so key texts in the menus can be compared with the keys actually bound. Texts that
 * the tables hold as string numbers are resolved through LoadString. The tests keep their working
 * data local and need no particular order among themselves.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "resources/accelerators.h"
#include "resources/ids.h"
#include "resources/menus.h"
#include "resources/strings.h"
#include "resources/toolbar.h"

namespace vd::res {
namespace {

// Walks the tree depth first, so numbers come out in the order the items appear. A popup
// contributes its children but not its own id, and separators contribute nothing. The vector is
// appended to and never cleared, which the recursion needs; callers therefore pass an empty one.
// Duplicates are kept so that a caller can detect them.
void CollectCommands(std::span<const MenuItem> menu, std::vector<unsigned>& out) {
  for (const MenuItem& item : menu) {
    if (item.flags & MF_POPUP) {
      CollectCommands(item.children, out);
    } else if (!(item.flags & MF_SEPARATOR)) {
      out.push_back(item.id);
    }
  }
}

// Reads one level only and does not descend into popups. The '&' mnemonic marks stay in the
// titles, so a moved mnemonic fails the comparison too.
std::vector<std::string> Titles(std::span<const MenuItem> menu) {
  std::vector<std::string> titles;
  for (const MenuItem& item : menu) titles.emplace_back(item.text);
  return titles;
}

// The accelerator text of a table entry, as a menu item would show it.
std::string ShortcutText(const Accelerator& a) {
  // The prefixes are added in the fixed order Ctrl, Shift, Alt, because the result is compared
  // literally with menu texts. Key 0x73 with ACCEL_ALT gives "Alt+" and then 0x73 - 0x70 + 1 = 4,
  // that is "Alt+F4".
  std::string s;
  if (a.modifiers & ACCEL_CONTROL) s += "Ctrl+";
  if (a.modifiers & ACCEL_SHIFT) s += "Shift+";
  if (a.modifiers & ACCEL_ALT) s += "Alt+";
  // Function keys F1 to F12 occupy 0x70 to 0x7B. They must be handled before the default case,
  // which would show 0x70 as the letter 'p'.
  if (a.key >= 0x70 && a.key <= 0x7B) return s + "F" + std::to_string(a.key - 0x70 + 1);
  switch (a.key) {
    case 0x08:
      return s + "Backspace";
    case 0x0D:
      return s + "Return";
    // Taken as characters, 0x2D and 0x2E would come out as '-' and '.', so Ins and Del need cases
    // of their own.
    case 0x2D:
      return s + "Ins";
    case 0x2E:
      return s + "Del";
    // The numeric keypad's operator keys are shown by their bare sign, as in the menu text "Expand
    // &All\tCtrl+*".
    case kKeyNumpadAdd:
      return s + "+";
    case kKeyNumpadMultiply:
      return s + "*";
    case kKeyNumpadSubtract:
      return s + "-";
    // Letter keys have the code of their capital letter, so 0x41 with ACCEL_CONTROL gives
    // "Ctrl+A".
    default:
      return s + static_cast<char>(a.key);
  }
}

TEST(Menus, TopLevelTitles) {
  EXPECT_EQ(Titles(MainMenu()), (std::vector<std::string>{"&File", "&Disk", "&Tree", "&View", "H&P Palmtop", "Too&ls",
                                                          "&Options", "&Help"}));
  EXPECT_EQ(Titles(EditorMenu()), (std::vector<std::string>{"&File", "&Edit", "&Search", "&Options", "&Help"}));
  // Each top-level entry of both menus must open a popup with at least one child. The Tools popup
  // meets this with a single separator.
  for (const auto& menu : {MainMenu(), EditorMenu()}) {
    for (const MenuItem& popup : menu) {
      EXPECT_TRUE(popup.flags & MF_POPUP) << popup.text;
      EXPECT_FALSE(popup.children.empty()) << popup.text;
    }
  }
  // Comparing data pointers proves that LoadMenu hands out the very same table as the named
  // function, not merely an equal one.
  EXPECT_EQ(LoadMenu(IDR_MAINFRAME).data(), MainMenu().data());
  EXPECT_EQ(LoadMenu(IDR_EDITOR).data(), EditorMenu().data());
  // A number that names no menu gives an empty span rather than a failure.
  EXPECT_TRUE(LoadMenu(3).empty());
}

// Exact texts of a sample of items, looked up by command.
TEST(Menus, ItemTextsByCommand) {
  struct Case {
    // Says which menu to search. The number alone is not enough: 57666 is "&Contents" in the main
    // menu but "&Contents\tF1" in the editor's.
    bool editor;
    unsigned id;
    const char* text;
  };
  const Case cases[] = {
      {false, 32775, "&View\tReturn"},
      {false, 32782, "Crea&te Directory...\tF9"},
      {false, 57665, "E&xit\tAlt+F4"},
      {false, 32773, "Expand &All\tCtrl+*"},
      {false, 32786, "Sort By Ty&pe\tCtrl+Y"},
      {false, 32790, "Deselect &All\tCtrl+X"},
      {false, 32796, "&Serial Communications..."},
      {false, 32902, "&Restore HP"},
      {false, 32843, "&PC On Left Side"},
      {false, 32804, "Too&ls..."},
      {false, 32801, "Connecting The &Link"},
      {false, 57664, "&About..."},
      {true, 32871, "Save &As...\tF7"},
      {true, 32874, "Print Set&up..."},
      {true, 32875, "Send &To HP\tF8"},
      {true, 32876, "E&xit Editor\tAlt+F4"},
      {true, 57635, "Cu&t\tCtrl+X"},
      {true, 57641, "&Replace...\tCtrl+F3"},
      {true, 32877, "Find &Brace\tCtrl+B"},
      {true, 32878, "&Syntax Coloring"},
      {true, 32863, "Help On The &Editor\tCtrl+F1"},
      {true, 57666, "&Contents\tF1"},
  };
  for (const Case& c : cases) {
    const MenuItem* item = FindMenuItem(c.editor ? EditorMenu() : MainMenu(), c.id);
    // Fatal, because the next line dereferences the item.
    ASSERT_NE(item, nullptr) << c.id;
    // The string_view makes this a comparison of characters, not of pointers.
    EXPECT_EQ(item->text, std::string_view(c.text)) << c.id;
  }
  const MenuItem* view = FindMenuItem(MainMenu(), ID_VIEW_FILE);
  // The item text is split at the tab: "&View\tReturn" gives the label "&View", with its mnemonic
  // mark kept, and the shortcut "Return".
  EXPECT_EQ(MenuItemLabel(*view), "&View");
  EXPECT_EQ(MenuItemShortcut(*view), "Return");
  // An item without a key text has an empty shortcut; the accelerator test relies on this to skip
  // such items.
  EXPECT_EQ(MenuItemShortcut(*FindMenuItem(MainMenu(), ID_BACKUP)), "");
  // The search stays within the menu it is given, so a command of the editor is not found in the
  // main menu.
  EXPECT_EQ(FindMenuItem(MainMenu(), ID_EDITOR_SEND_TO_HP), nullptr);
}

// One entry of a popup as the user sees it; an empty text is a separator.
struct Entry {
  const char* text;
  // Zero in separator rows, where ExpectPopup does not look at it.
  unsigned id;
};

// Compares one popup with its expected rows position by position, so a swapped, missing or extra
// item fails. A fatal assertion here leaves only this function; the calling test goes on to its
// next popup.
void ExpectPopup(const MenuItem& popup, const char* title, std::span<const Entry> want) {
  EXPECT_EQ(popup.text, std::string_view(title));
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(popup.children.size(), want.size()) << title;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const MenuItem& item = popup.children[i];
    // For a separator row only the flag is checked; the remaining checks apply to commands.
    if (*want[i].text == '\0') {
      EXPECT_TRUE(item.flags & MF_SEPARATOR) << title << " item " << i;
      continue;
    }
    // A command row may be neither a separator nor a nested submenu, so these popups are exactly
    // one level deep.
    EXPECT_FALSE(item.flags & (MF_SEPARATOR | MF_POPUP)) << title << " item " << i;
    EXPECT_EQ(item.text, std::string_view(want[i].text)) << title << " item " << i;
    EXPECT_EQ(item.id, want[i].id) << title << " item " << i;
  }
}

// Menu 2 item by item: order, separators, mnemonics, key texts, commands.
TEST(Menus, MainMenuComplete) {
  // The part after the tab is the key text. The accelerator test compares that same part with
  // ShortcutText, so changing a key here also means changing the accelerator table.
  const Entry file[] = {{"&View\tReturn", 32775},
                        {"&Edit\tF4", 32776},
                        {"&New\tF2", 57600},
                        {"", 0},
                        {"&Copy\tF8", 32778},
                        {"&Move\tF7", 32777},
                        {"&Delete\tDel", 32779},
                        {"&Rename...\tF6", 32780},
                        {"", 0},
                        {"Crea&te Directory...\tF9", 32782},
                        {"", 0},
                        {"&Search File...\tF3", 32783},
                        {"", 0},
                        {"E&xit\tAlt+F4", 57665}};
  const Entry disk[] = {{"&Select Drive...\tCtrl+D", 32769}, {"&Refresh Drive Info\tCtrl+R", 32770}};
  const Entry tree[] = {{"&Expand One Level\t+", 32771},
                        {"Expand &Branch\t*", 32772},
                        {"Expand &All\tCtrl+*", 32773},
                        {"&Collapse Branch\t-", 32774}};
  const Entry view[] = {{"&Tree\tCtrl+T", 32784},
                        {"", 0},
                        {"Sort By &Name\tCtrl+N", 32785},
                        {"Sort By Ty&pe\tCtrl+Y", 32786},
                        {"Sort By &Size\tCtrl+S", 32787},
                        {"Sort By &Date\tCtrl+A", 32788},
                        {"", 0},
                        {"&Filter...\tCtrl+F", 32797},
                        {"", 0},
                        {"Se&lect...\tCtrl+E", 32789},
                        {"Deselect &All\tCtrl+X", 32790}};
  const Entry palmtop[] = {
      {"&Connect To HP", 32794}, {"&Disconnect From HP", 32795}, {"&Serial Communications...", 32796}, {"", 0},
      {"&Backup HP", 32901},     {"&Restore HP", 32902}};
  // The popup's one row is a separator, which keeps it from being empty.
  const Entry tools[] = {{"", 0}};
  const Entry options[] = {{"&Confirmation", 32792},
                           {"&Include Subdirectories", 32798},
                           {"&PC On Left Side", 32843},
                           {"", 0},
                           {"Too&ls...", 32804}};
  const Entry help[] = {{"&Contents", 57666},
                        {"Connecting The &Link", 32801},
                        {"&How To Use Help", 57667},
                        {"", 0},
                        {"&About...", 57664}};
  const auto menu = MainMenu();
  // Fatal, since the fixed indices 0 to 7 below need all eight popups.
  ASSERT_EQ(menu.size(), 8u);
  ExpectPopup(menu[0], "&File", file);
  ExpectPopup(menu[1], "&Disk", disk);
  ExpectPopup(menu[2], "&Tree", tree);
  ExpectPopup(menu[3], "&View", view);
  ExpectPopup(menu[4], "H&P Palmtop", palmtop);
  ExpectPopup(menu[5], "Too&ls", tools);
  ExpectPopup(menu[6], "&Options", options);
  ExpectPopup(menu[7], "&Help", help);
}

// Menu 137: the commands of each popup in order with their texts (where the
// editor places separators is its own choice, so they are skipped here).
TEST(Menus, EditorMenuCommandsInOrder) {
  const Entry file[] = {{"&New\tF2", 32868},        {"&Open...\tF4", 32869},
                        {"&Save\tF6", 32870},       {"Save &As...\tF7", 32871},
                        {"&Print...", 32872},       {"Print Pre&view...", 32879},
                        {"Page &Layout...", 32873}, {"Print Set&up...", 32874},
                        {"Send &To HP\tF8", 32875}, {"E&xit Editor\tAlt+F4", 32876}};
  const Entry edit[] = {{"&Undo\tCtrl+Z", 57643},
                        {"Cu&t\tCtrl+X", 57635},
                        {"&Copy\tCtrl+C", 57634},
                        {"&Paste\tCtrl+V", 57637},
                        {"&Delete\tDel", 57632}};
  const Entry search[] = {{"&Find...\tShift+F3", 57636},
                          {"&Replace...\tCtrl+F3", 57641},
                          {"Find &Next\tF3", 57640},
                          {"Find &Brace\tCtrl+B", 32877}};
  const Entry options[] = {{"&Syntax Coloring", 32878}};
  const Entry help[] = {{"Help On The &Editor\tCtrl+F1", 32863},
                        {"&Contents\tF1", 57666},
                        {"&How To Use Help", 57667},
                        {"Connecting The &Link", 32801}};
  struct Popup {
    const char* title;
    // Refers to the arrays above without copying them, so they must outlive the list of popups.
    std::span<const Entry> items;
  };
  const Popup popups[] = {
      {"&File", file}, {"&Edit", edit}, {"&Search", search}, {"&Options", options}, {"&Help", help}};
  const auto menu = EditorMenu();
  ASSERT_EQ(menu.size(), std::size(popups));
  for (std::size_t p = 0; p < menu.size(); ++p) {
    EXPECT_EQ(menu[p].text, std::string_view(popups[p].title));
    // Collecting only the commands makes index i here line up with index i of the expected rows,
    // wherever the separators stand. The pointers refer to items inside the menu table itself.
    std::vector<const MenuItem*> commands;
    for (const MenuItem& item : menu[p].children) {
      EXPECT_FALSE(item.flags & MF_POPUP) << popups[p].title;
      if (!(item.flags & MF_SEPARATOR)) commands.push_back(&item);
    }
    // Guards the shared index of the next loop; a missing or surplus command stops the test here.
    ASSERT_EQ(commands.size(), popups[p].items.size()) << popups[p].title;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      EXPECT_EQ(commands[i]->text, std::string_view(popups[p].items[i].text)) << popups[p].title << " item " << i;
      EXPECT_EQ(commands[i]->id, popups[p].items[i].id) << popups[p].title << " item " << i;
    }
    // No separator at either end of a popup nor two in a row.
    const auto& items = menu[p].children;
    // This pass runs over the unfiltered items, because the list of commands no longer shows where
    // separators were.
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!(items[i].flags & MF_SEPARATOR)) continue;
      EXPECT_TRUE(i > 0 && i + 1 < items.size()) << popups[p].title;
      // The check above does not stop the test, so index 0 has to be kept away from items[i - 1].
      // Looking back one item is enough: of two separators in a row, the second one reports the
      // pair.
      if (i > 0) {
        EXPECT_FALSE(items[i - 1].flags & MF_SEPARATOR) << popups[p].title;
      }
    }
  }
}

// Positions the program relies on: Options items 3 and 4 are removed at
// start-up, the Tools popup is position 5, the Help popup has four entries
// before the About separator where the extra help item goes.
TEST(Menus, PositionsUsedAtStartUp) {
  const auto main = MainMenu();
  ASSERT_EQ(main.size(), 8u);
  // The sizes are asserted before the items are indexed. They also pin the positions from the end:
  // in a popup of five, index 3 is the separator and index 4 the last command.
  ASSERT_EQ(main[5].children.size(), 1u);
  EXPECT_TRUE(main[5].children[0].flags & MF_SEPARATOR);
  ASSERT_EQ(main[6].children.size(), 5u);
  EXPECT_TRUE(main[6].children[3].flags & MF_SEPARATOR);
  EXPECT_EQ(main[6].children[4].id, ID_TOOLS_CONFIGURE);
  ASSERT_EQ(main[7].children.size(), 5u);
  EXPECT_TRUE(main[7].children[3].flags & MF_SEPARATOR);
  EXPECT_EQ(main[7].children[4].id, ID_APP_ABOUT);
  // The separator directly above Send To HP is removed for palmtop files.
  const auto& file = EditorMenu()[0].children;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i].id == ID_EDITOR_SEND_TO_HP) {
      // Fatal, because with i at 0 the unsigned i - 1 would wrap round to a huge index.
      ASSERT_GT(i, 0u);
      EXPECT_TRUE(file[i - 1].flags & MF_SEPARATOR);
    }
  }
}

// Numbers must be unique within one menu, not across both: 57666, 57667 and 32801 appear in the
// main and the editor menu alike. A repeated number in one menu would make a lookup by command
// ambiguous.
TEST(Menus, CommandsUniqueAndEachHasAPrompt) {
  for (const auto& menu : {MainMenu(), EditorMenu()}) {
    std::vector<unsigned> ids;
    CollectCommands(menu, ids);
    // The set drops repeats, so it ends up smaller than the list as soon as one number occurs
    // twice.
    std::set<unsigned> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
    for (unsigned id : ids) {
      EXPECT_NE(id, 0u);
      // A command's prompt is stored under the command's own number, so a new menu item also needs
      // a string with that number.
      EXPECT_FALSE(LoadString(id).empty()) << "no prompt for command " << id;
    }
  }
}

// Every accelerator runs a command of its window, each key combination is
// bound once, and where the menu item shows a key it is that accelerator.
TEST(Accelerators, MatchTheMenus) {
  struct Table {
    std::span<const Accelerator> accel;
    std::span<const MenuItem> menu;
    // Commands reachable by key alone. The exception is checked as well: if one of them gains a
    // menu item, the test fails until it is taken out of this set.
    std::set<unsigned> without_menu_item;
  };
  const Table tables[] = {
      {MainAccelerators(), MainMenu(), {ID_HELP, ID_CONTEXT_HELP}},
      {EditorAccelerators(), EditorMenu(), {}},
  };
  for (const Table& t : tables) {
    // The modifiers are part of the key, so F4 and Alt+F4 count as two different bindings.
    std::set<std::pair<unsigned, unsigned>> keys;
    for (const Accelerator& a : t.accel) {
      // insert reports false in second when the combination is already present, which is how a key
      // bound twice shows up.
      EXPECT_TRUE(keys.insert({a.key, a.modifiers}).second) << ShortcutText(a) << " twice";
      const MenuItem* item = FindMenuItem(t.menu, a.command);
      if (t.without_menu_item.count(a.command)) {
        EXPECT_EQ(item, nullptr);
        continue;
      }
      ASSERT_NE(item, nullptr) << "accelerator " << ShortcutText(a) << " -> " << a.command;
    }
    // Each shortcut text of a menu item is produced by one accelerator to it
    // ("Del" of the editor's Delete is the control's own key).
    std::vector<unsigned> ids;
    CollectCommands(t.menu, ids);
    for (unsigned id : ids) {
      const std::string_view shown = MenuItemShortcut(*FindMenuItem(t.menu, id));
      if (shown.empty() || id == ID_EDIT_CLEAR) continue;
      bool found = false;
      for (const Accelerator& a : t.accel) {
        // One match is enough, since a command may have several keys. In the main table 32770 is
        // bound to both Ctrl+R and F5, while its menu item shows Ctrl+R.
        if (a.command == id && ShortcutText(a) == shown) found = true;
      }
      EXPECT_TRUE(found) << "menu shows " << shown << " for " << id;
    }
  }
  EXPECT_EQ(MainAccelerators().size(), 27u);
  EXPECT_EQ(LoadAccelerators(IDR_EDITOR).data(), EditorAccelerators().data());
}

// Both tables key by key. Keys are written as a menu would show them.
TEST(Accelerators, CompleteTables) {
  using Binding = std::pair<std::string, unsigned>;
  // Each binding pairs the key text with its command, so one command may appear under several
  // keys, as 57643 does in the editor with Ctrl+Z and Alt+Backspace.
  const std::set<Binding> main = {
      {"Ctrl+A", 32788}, {"Ctrl+D", 32769}, {"Ctrl+E", 32789},   {"Ctrl+F", 32797}, {"Ctrl+N", 32785},
      {"Ctrl+R", 32770}, {"Ctrl+S", 32787}, {"Ctrl+T", 32784},   {"Ctrl+X", 32790}, {"Ctrl+Y", 32786},
      {"+", 32771},      {"*", 32772},      {"Ctrl+*", 32773},   {"-", 32774},      {"Return", 32775},
      {"Del", 32779},    {"F1", 57669},     {"Shift+F1", 57668}, {"F2", 57600},     {"F3", 32783},
      {"F4", 32776},     {"F5", 32770},     {"F6", 32780},       {"F7", 32777},     {"F8", 32778},
      {"F9", 32782},     {"Alt+F4", 57665},
  };
  const std::set<Binding> editor = {
      {"F2", 32868},     {"F4", 32869},        {"F6", 32870},       {"F7", 32871},
      {"F8", 32875},     {"Alt+F4", 32876},    {"Ctrl+Z", 57643},   {"Alt+Backspace", 57643},
      {"Ctrl+X", 57635}, {"Shift+Del", 57635}, {"Ctrl+C", 57634},   {"Ctrl+Ins", 57634},
      {"Ctrl+V", 57637}, {"Shift+Ins", 57637}, {"Shift+F3", 57636}, {"Ctrl+F3", 57641},
      {"F3", 57640},     {"Ctrl+B", 32877},    {"Ctrl+F1", 32863},  {"F1", 57666},
  };
  // Turns a table into a set, so the order of its entries does not matter while a missing, extra
  // or reassigned key does.
  auto bindings = [](std::span<const Accelerator> table) {
    std::set<Binding> out;
    for (const Accelerator& a : table) {
      const std::string text = ShortcutText(a);
      // A repeated entry would vanish in the set unnoticed, hence the check on insertion. It has
      // to be the non-fatal kind, because a fatal assertion returns without a value and this
      // lambda returns one.
      EXPECT_TRUE(out.insert({text, a.command}).second) << text;
    }
    return out;
  };
  EXPECT_EQ(bindings(MainAccelerators()), main);
  EXPECT_EQ(bindings(EditorAccelerators()), editor);
  EXPECT_EQ(LoadAccelerators(IDR_MAINFRAME).data(), MainAccelerators().data());
  EXPECT_TRUE(LoadAccelerators(3).empty());
}

TEST(Toolbars, SlotsAndTips) {
  const auto main = MainToolbar();
  // Must match the length of the expected list, which is read with the same index.
  ASSERT_EQ(main.size(), 26u);
  // A zero stands for a gap between groups of buttons.
  const unsigned expected[] = {32775, 32776, 0,     32778, 0,     32777, 32779, 32780, 0, 32782, 0,     32783, 0,
                               32770, 0,     32784, 0,     32785, 32786, 32787, 32788, 0, 32789, 32790, 0,     32841};
  // Tips are numbered without holes from 92 and images from 0, in button order. Inserting a button
  // therefore shifts the numbers of all buttons after it.
  unsigned tip = 92;
  int image = 0;
  for (std::size_t i = 0; i < main.size(); ++i) {
    EXPECT_EQ(main[i].command, expected[i]) << "slot " << i;
    if (main[i].command == 0) {
      EXPECT_EQ(main[i].tip, 0u);
      // Skips the counters too, so a gap uses up neither a tip nor an image number.
      continue;
    }
    EXPECT_EQ(main[i].tip, tip++) << "slot " << i;
    EXPECT_EQ(main[i].image, image++) << "slot " << i;
    // The connection toggle is the one button allowed to have no counterpart in the main menu.
    EXPECT_TRUE(FindMenuItem(MainMenu(), main[i].command) != nullptr || main[i].command == ID_CONNECT_TOGGLE)
        << "slot " << i;
  }
  // Of the 26 slots 9 are gaps, leaving 17 buttons: 92 + 17 = 109, so the last tip used is 108.
  EXPECT_EQ(tip, 109u);
  EXPECT_EQ(LoadString(main.back().tip), "HP Connection");
  // Nine buttons come before slot 15, so its tip is 92 + 9 = 101.
  EXPECT_EQ(LoadString(main[15].tip), "Tree / Filelist");

  const auto editor = EditorToolbar();
  ASSERT_EQ(editor.size(), 9u);
  // A null pointer marks a gap, where the command must be 0 and no tip is looked up.
  const char* tips[] = {"New", "Open", "Save", nullptr, "Cut", "Copy", "Paste", nullptr, "Print"};
  for (std::size_t i = 0; i < editor.size(); ++i) {
    if (!tips[i]) {
      EXPECT_EQ(editor[i].command, 0u);
      continue;
    }
    EXPECT_EQ(LoadString(editor[i].tip), tips[i]);
    EXPECT_NE(FindMenuItem(EditorMenu(), editor[i].command), nullptr);
  }
}

TEST(StatusBars, PanesTextsAndTips) {
  struct Pane {
    const char* text;
    const char* tip;
  };
  const Pane main[] = {{"", ""}, {"CAP", "CapsLock"}, {"NUM", "NumLock"}, {"SCRL", "ScrollLock"}};
  const Pane editor[] = {{"", ""},
                         {"0000000000", "Cursor: Column / Row"},
                         {"000000", "Text Size"},
                         {"OV", "Insert / Overwrite"},
                         {"CAP", "CapsLock"},
                         {"NUM", "NumLock"}};
  // Returns nothing, as the fatal size check requires. That check leaves only the lambda, so the
  // editor's panes are still examined when the main ones fail.
  auto check = [](std::span<const StatusPane> panes, std::span<const Pane> want) {
    ASSERT_EQ(panes.size(), want.size());
    for (std::size_t i = 0; i < panes.size(); ++i) {
      // A pane holds string numbers for both its text and its tip, so each is resolved through
      // LoadString before it is compared.
      EXPECT_EQ(LoadString(panes[i].id), want[i].text) << i;
      EXPECT_EQ(LoadString(panes[i].tip), want[i].tip) << i;
    }
  };
  check(MainStatusPanes(), main);
  check(EditorStatusPanes(), editor);
}

}  // namespace
}  // namespace vd::res
