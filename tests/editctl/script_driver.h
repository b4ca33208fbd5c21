// A scriptable driver for the editor control: a real "QUILLET:ED" window
// under a parent window that records every notification, driven by a small
// text format, one step per line.
//
// Steps:
//   open [W H]            create the control (and size it to W x H pixels)
//   size W H              resize the control
//   editable | readonly   EM_SETREADONLY 0 / 1
//   font fixed|prop       WM_SETFONT with the fixed or the proportional font
//   settext "TEXT"        WM_SETTEXT
//   type "TEXT"           one WM_CHAR per character
//   char CODE [REPEAT]    one WM_CHAR
//   key K [K...]          key presses; a key is NAME or shift+NAME, ctrl+NAME
//                         (right left up down home end pgup pgdn delete insert)
//   send MSG W L          any message by name (WM_*, EM_*, QVEM_*, a number);
//                         W and L are numbers or "strings" (passed as pointers)
//   clipboard "TEXT"|none put text on the clipboard as another program would;
//   clipboard fails       writes to the clipboard fail from now on
//   clock MS              advance the fake clock; "clock auto MS" per reading
//   forget                forget the notifications, queries, invalidations,
//                         scrolls and drawing recorded so far
//   mouse down|move|up|dblclk X Y   the left button's messages
//   pump                  dispatch every waiting message (timer ticks)
//   focus                 give the control the keyboard focus
//   paint                 paint the control (its update region, else all)
//   keywords on|off       the parent answers keyword queries from the
//                         program's keyword list (else every answer is 0)
//   vscroll|hscroll CODE [POS]  WM_VSCROLL / WM_HSCROLL (lineup linedown
//                         pageup pagedown thumb track; left right)
// Checks:
//   expect result N               answer of the last send / settext
//   expect lines "L1" "L2" ...    every display line, in order
//   expect line N "TEXT"          one display line
//   expect cursor LINE COLUMN
//   expect caret X Y              caret position in client pixels
//   expect sel L1 C1 L2 C2 | expect sel none
//   expect count N | linecount N | top N | modified N | readonly N | insert N
//   expect textcolour RGB         the text colour, and that it is set
//   expect text "T" | fulltext "T"    WM_GETTEXT after WM_GETTEXTLENGTH 0 / 1
//   expect clipboard "T" | none
//   expect sent NOTE ...          each note was sent since the last forget;
//                                 a note is "NAME" or "NAME WPARAM LPARAM"
//   expect notsent NAME           no note of that name since the last forget
//   expect beeps N                beeps during this script
//   expect busy N                 times the wait cursor was shown since the last forget
//   expect global "T"             text of the memory block the last send answered
//   expect lastparam "T"          the last string parameter, as the control left it
//   expect painted "REC" ...      drawing records (readable form, prefix) since
//   expect notpainted "REC" ...   the last forget or paint
//   expect invalidated L,T,R,B ... every invalidated area since the last forget
//   expect scrolled DX,DY ...     every pixel scroll since the last forget
//   expect queries "TOKEN" ...    every keyword query since the last forget
//   expect vbar|hbar MIN MAX POS [shown|hidden [enabled|disabled]]
//   expect hscroll OFFSET MIN     horizontal offset (pixels), minimum (characters)
//   expect caretshown 0|1 | captured 0|1 | title "T"
//   expect caretwidth N           the control's caret width (-1: it has none)
// Strings know \r \n \t \f \\ \" and \xNN; "TEXT"*N is TEXT N times. Lines
// starting with # are comments.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vd::quillet::test {

struct ScriptCase {
  std::string file;
  std::string name;
  int firstLine = 0;
  std::vector<std::string> steps;  // one per line, comments removed
};

inline void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.file << ": " << c.name; }

// Every case of every *.txt script in `folder`, a case starting at "case NAME".
std::vector<ScriptCase> LoadScripts(const std::string& folder);

// Runs one case; failures are reported through GoogleTest with the script's
// file and line.
void RunScript(const ScriptCase& script);

}  // namespace vd::quillet::test
