/*
 * Describes the toolbars and status bars of two windows as constant arrays in display order and
 * hands them out as spans over static storage.
 */
#include "resources/toolbar.h"

#include "resources/ids.h"

namespace vd::res {
namespace {

// The image is -1 because 0 is a real image, that of the first button.
constexpr ToolbarSlot kGap{0, -1, 0};

// Gaps take no image, so image numbers run on across them, and each hint is 92 plus the image:
// Refresh has 8 and 100. The last button uses one toggle command where the menu has separate
// Connect and Disconnect items.
constexpr ToolbarSlot kMainToolbar[] = {
    {ID_VIEW_FILE, 0, 92},
    {ID_EDIT_FILE, 1, 93},
    kGap,
    {ID_COPY, 2, 94},
    kGap,
    {ID_MOVE, 3, 95},
    {ID_DELETE, 4, 96},
    {ID_RENAME, 5, 97},
    kGap,
    {ID_CREATE_DIR, 6, 98},
    kGap,
    {ID_SEARCH_FILE, 7, 99},
    kGap,
    {ID_REFRESH, 8, 100},
    kGap,
    {ID_TREE, 9, 101},
    kGap,
    {ID_SORT_BY_NAME, 10, 102},
    {ID_SORT_BY_TYPE, 11, 103},
    {ID_SORT_BY_SIZE, 12, 104},
    {ID_SORT_BY_DATE, 13, 105},
    kGap,
    {ID_SELECT, 14, 106},
    {ID_DESELECT_ALL, 15, 107},
    kGap,
    {ID_CONNECT_TOGGLE, 16, 108},
};

// Images count from 0 again, with hints from 112: Print has 6 and 118.
constexpr ToolbarSlot kEditorToolbar[] = {
    {ID_EDITOR_NEW, 0, 112},   {ID_EDITOR_OPEN, 1, 113}, {ID_EDITOR_SAVE, 2, 114}, kGap,
    {ID_EDIT_CUT, 3, 115},     {ID_EDIT_COPY, 4, 116},   {ID_EDIT_PASTE, 5, 117},  kGap,
    {ID_EDITOR_PRINT, 6, 118},
};

constexpr StatusPane kMainPanes[] = {
    {0, 0},
    {ID_INDICATOR_CAPS, IDS_CAPSLOCK},
    {ID_INDICATOR_NUM, IDS_NUMLOCK},
    {ID_INDICATOR_SCRL, IDS_SCROLLLOCK},
};

// CapsLock and NumLock use the same numbers as in kMainPanes, so both windows share their texts
// and hints.
constexpr StatusPane kEditorPanes[] = {
    {0, 0},
    {ID_INDICATOR_POSITION, IDS_TIP_POSITION},
    {ID_INDICATOR_SIZE, IDS_TIP_TEXT_SIZE},
    {ID_INDICATOR_OVR, IDS_TIP_OVERWRITE},
    {ID_INDICATOR_CAPS, IDS_CAPSLOCK},
    {ID_INDICATOR_NUM, IDS_NUMLOCK},
};

}  // namespace

std::span<const ToolbarSlot> MainToolbar() { return kMainToolbar; }

std::span<const ToolbarSlot> EditorToolbar() { return kEditorToolbar; }

std::span<const StatusPane> MainStatusPanes() { return kMainPanes; }

std::span<const StatusPane> EditorStatusPanes() { return kEditorPanes; }

}  // namespace vd::res
