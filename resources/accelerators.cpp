/*
 * Holds the keyboard shortcuts of two windows as constant tables, each entry pairing a key and its
 * modifiers with a command identifier. Callers pick a table by resource number or ask for it
 * directly, and receive a span over static data that stays valid for the whole run. No key is
 * matched here; that is left to whoever walks the span.
 */
#include "resources/accelerators.h"

#include "platform/winmsg.h"
#include "resources/ids.h"

namespace vd::res {
namespace {

// Counts from 1 as the key caps do: F(1) is VK_F1 and F(4) is VK_F1 + 3, since the function key
// codes are consecutive.
constexpr unsigned F(unsigned n) { return vd::VK_F1 + n - 1; }

constexpr Accelerator kMain[] = {
    {'A', ACCEL_CONTROL, ID_SORT_BY_DATE},
    {'D', ACCEL_CONTROL, ID_SELECT_DRIVE},
    {'E', ACCEL_CONTROL, ID_SELECT},
    {'F', ACCEL_CONTROL, ID_FILTER},
    {'N', ACCEL_CONTROL, ID_SORT_BY_NAME},
    {'R', ACCEL_CONTROL, ID_REFRESH},
    {'S', ACCEL_CONTROL, ID_SORT_BY_SIZE},
    {'T', ACCEL_CONTROL, ID_TREE},
    {'X', ACCEL_CONTROL, ID_DESELECT_ALL},
    {'Y', ACCEL_CONTROL, ID_SORT_BY_TYPE},
    {kKeyNumpadAdd, 0, ID_EXPAND_ONE_LEVEL},
    {kKeyNumpadMultiply, 0, ID_EXPAND_BRANCH},
    {kKeyNumpadMultiply, ACCEL_CONTROL, ID_EXPAND_ALL},
    {kKeyNumpadSubtract, 0, ID_COLLAPSE_BRANCH},
    {vd::VK_RETURN, 0, ID_VIEW_FILE},
    {vd::VK_DELETE, 0, ID_DELETE},
    {F(1), 0, ID_HELP},
    {F(1), ACCEL_SHIFT, ID_CONTEXT_HELP},
    {F(2), 0, ID_FILE_NEW},
    {F(3), 0, ID_SEARCH_FILE},
    {F(4), 0, ID_EDIT_FILE},
    {F(5), 0, ID_REFRESH},
    {F(6), 0, ID_RENAME},
    {F(7), 0, ID_MOVE},
    {F(8), 0, ID_COPY},
    {F(9), 0, ID_CREATE_DIR},
    {F(4), ACCEL_ALT, ID_APP_EXIT},
};

// One key can carry several commands, so a match must compare the modifiers too: F3 alone repeats
// the search, with Shift it opens Find, with Control it opens Replace.
constexpr Accelerator kEditor[] = {
    {F(2), 0, ID_EDITOR_NEW},
    {F(4), 0, ID_EDITOR_OPEN},
    {F(6), 0, ID_EDITOR_SAVE},
    {F(7), 0, ID_EDITOR_SAVE_AS},
    {F(8), 0, ID_EDITOR_SEND_TO_HP},
    {F(4), ACCEL_ALT, ID_EDITOR_EXIT},
    {'Z', ACCEL_CONTROL, ID_EDIT_UNDO},
    {vd::VK_BACK, ACCEL_ALT, ID_EDIT_UNDO},
    {'X', ACCEL_CONTROL, ID_EDIT_CUT},
    {vd::VK_DELETE, ACCEL_SHIFT, ID_EDIT_CUT},
    {'C', ACCEL_CONTROL, ID_EDIT_COPY},
    {vd::VK_INSERT, ACCEL_CONTROL, ID_EDIT_COPY},
    {'V', ACCEL_CONTROL, ID_EDIT_PASTE},
    {vd::VK_INSERT, ACCEL_SHIFT, ID_EDIT_PASTE},
    {F(3), ACCEL_SHIFT, ID_EDIT_FIND},
    {F(3), ACCEL_CONTROL, ID_EDIT_REPLACE},
    {F(3), 0, ID_EDIT_REPEAT},
    {'B', ACCEL_CONTROL, ID_EDITOR_FIND_BRACE},
    {F(1), ACCEL_CONTROL, ID_EDITOR_HELP},
    {F(1), 0, ID_HELP_INDEX},
};

}  // namespace

std::span<const Accelerator> MainAccelerators() { return kMain; }

std::span<const Accelerator> EditorAccelerators() { return kEditor; }

std::span<const Accelerator> LoadAccelerators(unsigned id) {
  if (id == IDR_MAINFRAME) return MainAccelerators();
  if (id == IDR_EDITOR) return EditorAccelerators();
  return {};
}

}  // namespace vd::res
