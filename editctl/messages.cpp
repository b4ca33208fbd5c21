/*
 * Maps the editor's named messages to the numbers the window system assigns at run time, and back.
 * Names and numbers are parallel arrays joined by index; senders turn an index into a number, and
 * receivers turn a number into an index. Registration happens on demand, so no set-up call has to
 * come first.
 */
#include "editctl/messages.h"

#include "platform/messages.h"
#include "platform/winmsg.h"

namespace vd::quillet {

// The position of a name is its index, so the order must agree with the index constants passed to
// RegisteredMessage.
const char* const kRegisteredNames[kRegisteredCount] = {
    "QVEM_GETVERSION",      "QVEM_SETCONTENT",        "QVEM_GETCONTENT",      "QVEM_GETLENGTH",
    "QVEM_CANPASTE",        "QVEM_CANCOPY",           "QVEM_CANSWAP",         "QVEM_SWAP",
    "QVEM_SETCURSTYLE",     "QVEM_SETCURINDENT",      "QVEM_SETTABSTOPS",     "QVEM_INSERTPAGEBREAK",
    "QVEM_SETPAGEFORMAT",   "QVEM_DISPLAYFULLVIEW",   "QVEM_NEWTOPIC",        "QVEM_JOINTOPIC",
    "QVEM_SPLITTOPIC",      "QVEM_EXPANDFAMILY",      "QVEM_EXPANDALL",       "QVEM_MOVETOPIC",
    "QVEM_SETSCREENLAYOUT", "QVEN_EDITPICTURE",       "QVEN_ISPICTURE",       "QVEN_PAGENUMBER",
    "QVEN_DBLCLK",          "QVEM_DISPLAYEMPTY",      "QVEM_GETCURSTYLE",     "QVEN_STYLECHANGED",
    "QVEM_GETCURINDENT",    "QVEM_ISFULLVIEW",        "QVEM_GETPAGECOUNT",    "QVEM_ISPICTURE",
    "QVEM_GETCURRENTFIELD", "QVEM_SETCURRENTFIELD",   "QVEM_INSERTTAB",       "QVEM_TABSTOSPACES",
    "QVEM_CHARCOUNT",       "QVEM_COUNTFLDDELIMITER", "QVEM_DISPLAY3DBORDER", "QVEM_MOVEFIELDS",
    "QVEN_CHARCOUNT",       "QVEM_COLROWPOS",         "QVEN_COLROWPOS",       "QVEM_INSERTKEY",
    "QVEN_INSERTKEY",       "QVEM_SYNTAXCOLOR",       "QVEM_COMMENTCLR",      "QVEM_SHOWCRTAB",
    "QVEM_FINDTEXT",        "QVEM_DOBRACKETS",        "QVEM_DOMACRO",         "QVEN_WAIT",
    "QVEM_GETSELTEXT",
};

namespace {
// 0 marks a name without a number yet, which makes repeated registration fill only the gaps.
UINT g_numbers[kRegisteredCount] = {};
}  // namespace

void RegisterEditorMessages() {
  for (int i = 0; i < kRegisteredCount; ++i) {
    if (g_numbers[i] == 0) g_numbers[i] = RegisterWindowMessage(kRegisteredNames[i]);
  }
}

// The index is used unchecked and must lie from 0 to kRegisteredCount - 1.
UINT RegisteredMessage(int index) {
  if (g_numbers[index] == 0) RegisterEditorMessages();
  return g_numbers[index];
}

int RegisteredIndexOf(UINT message) {
  // Ordinary window messages lie below the registered range and skip the search.
  if (message < WM_REGISTERED_FIRST) return -1;
  for (int i = 0; i < kRegisteredCount; ++i) {
    if (RegisteredMessage(i) == message) return i;
  }
  return -1;
}

}  // namespace vd::quillet
