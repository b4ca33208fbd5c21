// The program's dialog resources as data: caption, and each control's kind,
// number, text and style. Layout rectangles (dialog units) are kept where the
// program relies on them (the two-pane form 113); elsewhere they are empty
// and the front end lays the controls out itself.
#pragma once

#include <span>
#include <string_view>

namespace vd::res {

enum class ControlKind {
  Static,  // a label or a value text
  Edit,
  PushButton,
  DefPushButton,
  CheckBox,
  RadioButton,
  GroupBox,
  ListBox,
  DropDownList,
  Icon,   // text holds nothing; `resource` names the icon
  Frame,  // grey or etched rectangle / line
  ScrollBar,
  OwnerButton,  // owner-drawn button
  Custom,       // a control created by window-class name (text = class name)
};

enum ControlStyle : unsigned {
  CTL_UPPERCASE = 0x0001,   // edit converts letters to capitals
  CTL_OEMCONVERT = 0x0002,  // edit converts to the OEM character set
  CTL_PASSWORD = 0x0004,
  CTL_SORTED = 0x0008,
  CTL_OWNERDRAW = 0x0010,
  CTL_EXTENDEDSEL = 0x0020,
  CTL_CENTER = 0x0040,
  CTL_HIDDEN = 0x0080,
  CTL_DISABLED = 0x0100,
  CTL_NOTIFY = 0x0200,
  CTL_WANTKEYS = 0x0400,
};

// Number of a control the program never addresses (labels, group boxes).
inline constexpr unsigned IDC_STATIC = 0xFFFF;

struct DialogRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct DialogControl {
  ControlKind kind;
  unsigned id;
  std::string_view text;
  unsigned style = 0;     // ControlStyle bits
  int limit = 0;          // edit: at most this many characters; 0 = no limit
  unsigned resource = 0;  // icon number of an Icon control
  DialogRect rect{};
};

struct DialogResource {
  unsigned id;
  std::string_view caption;  // empty: no caption
  std::span<const DialogControl> controls;
  DialogRect rect{};  // size in dialog units where the program relies on it
};

// Every dialog resource, sorted by number.
std::span<const DialogResource> Dialogs();

// The dialog with resource number `id`, or nullptr.
const DialogResource* FindDialog(unsigned id);

// The first control numbered `control` in `dialog`, or nullptr.
const DialogControl* FindControl(const DialogResource& dialog, unsigned control);

}  // namespace vd::res
