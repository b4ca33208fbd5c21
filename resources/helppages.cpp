/*
 * Maps a numeric help context to the HTML page, and optionally the anchor, that explains it. Two
 * constant tables hold everything: one lists the page files, the other pairs contexts with targets
 * and is searched by bisection. The tables are tied together only by the spelling of the file
 * names, so renaming a page means changing both. Nothing here is modified at run time, so the
 * functions can be called in any order.
 */
#include "resources/helppages.h"

#include <algorithm>
#include <iterator>

#include "resources/ids.h"

namespace vd::res {
namespace {

// The part of each target below before any '#' is one of these names. The lookup never consults
// this list, so its order doesn't affect which page a context opens.
constexpr const char* kPages[] = {
    "contents.html", "usinghelp.html", "mainwindow.html", "connecting.html", "copying.html",
    "backup.html",   "viewer.html",    "editor.html",     "printing.html",   "tools.html",
};

// Sorted by context.
constexpr HelpTopic kTopics[] = {
    {ID_SELECT_DRIVE, "mainwindow.html#drives"},
    {ID_REFRESH, "mainwindow.html#refresh"},
    {ID_EXPAND_ONE_LEVEL, "mainwindow.html#tree"},
    {ID_EXPAND_BRANCH, "mainwindow.html#tree"},
    {ID_EXPAND_ALL, "mainwindow.html#tree"},
    {ID_COLLAPSE_BRANCH, "mainwindow.html#tree"},
    {ID_VIEW_FILE, "viewer.html"},
    {ID_EDIT_FILE, "editor.html#opening"},
    {ID_MOVE, "copying.html#move"},
    {ID_COPY, "copying.html#copy"},
    {ID_DELETE, "copying.html#delete"},
    {ID_RENAME, "copying.html#rename"},
    {ID_CREATE_DIR, "copying.html#mkdir"},
    {ID_SEARCH_FILE, "copying.html#search"},
    {ID_TREE, "mainwindow.html#tree"},
    {ID_SORT_BY_NAME, "mainwindow.html#sort"},
    {ID_SORT_BY_TYPE, "mainwindow.html#sort"},
    {ID_SORT_BY_SIZE, "mainwindow.html#sort"},
    {ID_SORT_BY_DATE, "mainwindow.html#sort"},
    {ID_SELECT, "mainwindow.html#select"},
    {ID_DESELECT_ALL, "mainwindow.html#select"},
    {ID_CONFIRMATION, "mainwindow.html#options"},
    {ID_CONNECT, "connecting.html#connect"},
    {ID_DISCONNECT, "connecting.html#connect"},
    {ID_SERIAL_SETTINGS, "connecting.html#serial"},
    {ID_FILTER, "mainwindow.html#filter"},
    {ID_INCLUDE_SUBDIRS, "mainwindow.html#options"},
    {ID_HELP_CONNECTING, "connecting.html"},
    {ID_HELP_GENERAL, kHelpContentsPage},
    {ID_HELP_CONNECTING_TOPIC, "connecting.html"},
    {ID_TOOLS_CONFIGURE, "tools.html#configure"},
    {ID_HELP_TOOLS, "tools.html#run"},
    {ID_CONNECT_TOGGLE, "connecting.html#connect"},
    {ID_PC_ON_LEFT, "mainwindow.html#options"},
    {ID_EDITOR_HELP, "editor.html"},
    {ID_EDITOR_NEW, "editor.html#file"},
    {ID_EDITOR_OPEN, "editor.html#file"},
    {ID_EDITOR_SAVE, "editor.html#file"},
    {ID_EDITOR_SAVE_AS, "editor.html#file"},
    {ID_EDITOR_PRINT, "printing.html#print"},
    {ID_EDITOR_PAGE_LAYOUT, "printing.html#pagesetup"},
    {ID_EDITOR_PRINT_SETUP, "printing.html#printsetup"},
    {ID_EDITOR_SEND_TO_HP, "editor.html#send"},
    {ID_EDITOR_EXIT, "editor.html#file"},
    {ID_EDITOR_FIND_BRACE, "editor.html#search"},
    {ID_EDITOR_SYNTAX_COLOR, "editor.html#syntax"},
    {ID_EDITOR_PRINT_PREVIEW, "printing.html#preview"},
    {ID_HELP_EDITOR_TOPIC, "editor.html"},
    {ID_BACKUP, "backup.html#backup"},
    {ID_RESTORE, "backup.html#restore"},
    {ID_HELP_USING_TOPIC, "usinghelp.html"},
    {ID_COPY_NO_MENU, "copying.html#copy"},
    {ID_FILE_NEW, "editor.html#opening"},
    {ID_EDIT_CLEAR, "editor.html#edit"},
    {ID_EDIT_COPY, "editor.html#edit"},
    {ID_EDIT_CUT, "editor.html#edit"},
    {ID_EDIT_FIND, "editor.html#search"},
    {ID_EDIT_PASTE, "editor.html#edit"},
    {ID_EDIT_REPEAT, "editor.html#search"},
    {ID_EDIT_REPLACE, "editor.html#search"},
    {ID_EDIT_UNDO, "editor.html#edit"},
    {ID_APP_ABOUT, "mainwindow.html#about"},
    {ID_APP_EXIT, "mainwindow.html#exit"},
    {ID_HELP_INDEX, "usinghelp.html#menu"},
    {ID_HELP_USING, "usinghelp.html#menu"},
    {ID_CONTEXT_HELP, "usinghelp.html#keys"},
    {ID_HELP, "usinghelp.html#keys"},
};

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and its entries come
// in ascending context order.
std::span<const HelpTopic> HelpTopics() { return kTopics; }

// Bisects for the first entry whose context is not below the requested one, which works only while
// the table stays sorted by number; an entry added out of place could make itself or others
// unfindable.
const char* HelpTarget(unsigned context) {
  const auto it = std::lower_bound(std::begin(kTopics), std::end(kTopics), context,
                                   [](const HelpTopic& t, unsigned c) { return t.context < c; });
  // The bisection also stops when there is no exact match, so equality must be checked: 32805
  // lands on ID_HELP_TOOLS (32840) and gives nullptr. A context above 57669 yields the end
  // position, which must be ruled out before it is dereferenced.
  return it != std::end(kTopics) && it->context == context ? it->target : nullptr;
}

// Gives bare file names without anchors, again as a view of static data the caller need not copy
// or free.
std::span<const char* const> HelpPageFiles() { return kPages; }

}  // namespace vd::res
