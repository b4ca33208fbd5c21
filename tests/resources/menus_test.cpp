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

void CollectCommands(std::span<const MenuItem> menu, std::vector<unsigned>& out) {
    for (const MenuItem& item : menu) {
        if (item.flags & MF_POPUP) {
            CollectCommands(item.children, out);
        } else if (!(item.flags & MF_SEPARATOR)) {
            out.push_back(item.id);
        }
    }
}

std::vector<std::string> Titles(std::span<const MenuItem> menu) {
    std::vector<std::string> titles;
    for (const MenuItem& item : menu) titles.emplace_back(item.text);
    return titles;
}

// The accelerator text of a table entry, as a menu item would show it.
std::string ShortcutText(const Accelerator& a) {
    std::string s;
    if (a.modifiers & ACCEL_CONTROL) s += "Ctrl+";
    if (a.modifiers & ACCEL_SHIFT) s += "Shift+";
    if (a.modifiers & ACCEL_ALT) s += "Alt+";
    if (a.key >= 0x70 && a.key <= 0x7B) return s + "F" + std::to_string(a.key - 0x70 + 1);
    switch (a.key) {
        case 0x0D: return s + "Return";
        case 0x2E: return s + "Del";
        case kKeyNumpadAdd: return s + "+";
        case kKeyNumpadMultiply: return s + "*";
        case kKeyNumpadSubtract: return s + "-";
        default: return s + static_cast<char>(a.key);
    }
}

TEST(Menus, TopLevelTitles) {
    EXPECT_EQ(Titles(MainMenu()),
              (std::vector<std::string>{"&File", "&Disk", "&Tree", "&View", "H&P Palmtop", "Too&ls",
                                        "&Options", "&Help"}));
    EXPECT_EQ(Titles(EditorMenu()),
              (std::vector<std::string>{"&File", "&Edit", "&Search", "&Options", "&Help"}));
    for (const auto& menu : {MainMenu(), EditorMenu()}) {
        for (const MenuItem& popup : menu) {
            EXPECT_TRUE(popup.flags & MF_POPUP) << popup.text;
            EXPECT_FALSE(popup.children.empty()) << popup.text;
        }
    }
    EXPECT_EQ(LoadMenu(IDR_MAINFRAME).data(), MainMenu().data());
    EXPECT_EQ(LoadMenu(IDR_EDITOR).data(), EditorMenu().data());
    EXPECT_TRUE(LoadMenu(3).empty());
}

// Exact texts of a sample of items, looked up by command.
TEST(Menus, ItemTextsByCommand) {
    struct Case {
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
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->text, std::string_view(c.text)) << c.id;
    }
    const MenuItem* view = FindMenuItem(MainMenu(), ID_VIEW_FILE);
    EXPECT_EQ(MenuItemLabel(*view), "&View");
    EXPECT_EQ(MenuItemShortcut(*view), "Return");
    EXPECT_EQ(MenuItemShortcut(*FindMenuItem(MainMenu(), ID_BACKUP)), "");
    EXPECT_EQ(FindMenuItem(MainMenu(), ID_EDITOR_SEND_TO_HP), nullptr);
}

// Positions the program relies on: Options items 3 and 4 are removed at
// start-up, the Tools popup is position 5, the Help popup has four entries
// before the About separator where the extra help item goes.
TEST(Menus, PositionsUsedAtStartUp) {
    const auto main = MainMenu();
    ASSERT_EQ(main.size(), 8u);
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
            ASSERT_GT(i, 0u);
            EXPECT_TRUE(file[i - 1].flags & MF_SEPARATOR);
        }
    }
}

TEST(Menus, CommandsUniqueAndEachHasAPrompt) {
    for (const auto& menu : {MainMenu(), EditorMenu()}) {
        std::vector<unsigned> ids;
        CollectCommands(menu, ids);
        std::set<unsigned> unique(ids.begin(), ids.end());
        EXPECT_EQ(unique.size(), ids.size());
        for (unsigned id : ids) {
            EXPECT_NE(id, 0u);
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
        std::set<unsigned> without_menu_item;
    };
    const Table tables[] = {
        {MainAccelerators(), MainMenu(), {ID_HELP, ID_CONTEXT_HELP}},
        {EditorAccelerators(), EditorMenu(), {}},
    };
    for (const Table& t : tables) {
        std::set<std::pair<unsigned, unsigned>> keys;
        for (const Accelerator& a : t.accel) {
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
                if (a.command == id && ShortcutText(a) == shown) found = true;
            }
            EXPECT_TRUE(found) << "menu shows " << shown << " for " << id;
        }
    }
    EXPECT_EQ(MainAccelerators().size(), 27u);
    EXPECT_EQ(LoadAccelerators(IDR_EDITOR).data(), EditorAccelerators().data());
}

TEST(Toolbars, SlotsAndTips) {
    const auto main = MainToolbar();
    ASSERT_EQ(main.size(), 26u);
    const unsigned expected[] = {32775, 32776, 0,     32778, 0,     32777, 32779, 32780, 0,
                                 32782, 0,     32783, 0,     32770, 0,     32784, 0,     32785,
                                 32786, 32787, 32788, 0,     32789, 32790, 0,     32841};
    unsigned tip = 92;
    int image = 0;
    for (std::size_t i = 0; i < main.size(); ++i) {
        EXPECT_EQ(main[i].command, expected[i]) << "slot " << i;
        if (main[i].command == 0) {
            EXPECT_EQ(main[i].tip, 0u);
            continue;
        }
        EXPECT_EQ(main[i].tip, tip++) << "slot " << i;
        EXPECT_EQ(main[i].image, image++) << "slot " << i;
        EXPECT_TRUE(FindMenuItem(MainMenu(), main[i].command) != nullptr ||
                    main[i].command == ID_CONNECT_TOGGLE)
            << "slot " << i;
    }
    EXPECT_EQ(tip, 109u);
    EXPECT_EQ(LoadString(main.back().tip), "HP Connection");
    EXPECT_EQ(LoadString(main[15].tip), "Tree / Filelist");

    const auto editor = EditorToolbar();
    ASSERT_EQ(editor.size(), 9u);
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
    auto check = [](std::span<const StatusPane> panes, std::span<const Pane> want) {
        ASSERT_EQ(panes.size(), want.size());
        for (std::size_t i = 0; i < panes.size(); ++i) {
            EXPECT_EQ(LoadString(panes[i].id), want[i].text) << i;
            EXPECT_EQ(LoadString(panes[i].tip), want[i].tip) << i;
        }
    };
    check(MainStatusPanes(), main);
    check(EditorStatusPanes(), editor);
}

}  // namespace
}  // namespace vd::res
