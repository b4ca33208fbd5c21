// The editor control's registered window messages: 53 names registered at
// library start, in this order. The numbers are the platform's (the same in
// every module of the process); hosts look them up by name.
#pragma once

#include "platform/types.h"

namespace vd::quillet {

// Index of each name in the table.
enum RegisteredIndex : int {
    QVEM_GETVERSION = 0,
    QVEM_SETCONTENT,
    QVEM_GETCONTENT,
    QVEM_GETLENGTH,
    QVEM_CANPASTE,
    QVEM_CANCOPY,
    QVEM_CANSWAP,
    QVEM_SWAP,
    QVEM_SETCURSTYLE,
    QVEM_SETCURINDENT,
    QVEM_SETTABSTOPS,
    QVEM_INSERTPAGEBREAK,
    QVEM_SETPAGEFORMAT,
    QVEM_DISPLAYFULLVIEW,
    QVEM_NEWTOPIC,
    QVEM_JOINTOPIC,
    QVEM_SPLITTOPIC,
    QVEM_EXPANDFAMILY,
    QVEM_EXPANDALL,
    QVEM_MOVETOPIC,
    QVEM_SETSCREENLAYOUT,
    QVEN_EDITPICTURE,
    QVEN_ISPICTURE,
    QVEN_PAGENUMBER,
    QVEN_DBLCLK,
    QVEM_DISPLAYEMPTY,
    QVEM_GETCURSTYLE,
    QVEN_STYLECHANGED,
    QVEM_GETCURINDENT,
    QVEM_ISFULLVIEW,
    QVEM_GETPAGECOUNT,
    QVEM_ISPICTURE,
    QVEM_GETCURRENTFIELD,
    QVEM_SETCURRENTFIELD,
    QVEM_INSERTTAB,
    QVEM_TABSTOSPACES,
    QVEM_CHARCOUNT,
    QVEM_COUNTFLDDELIMITER,
    QVEM_DISPLAY3DBORDER,
    QVEM_MOVEFIELDS,
    QVEN_CHARCOUNT,
    QVEM_COLROWPOS,
    QVEN_COLROWPOS,
    QVEM_INSERTKEY,
    QVEN_INSERTKEY,
    QVEM_SYNTAXCOLOR,
    QVEM_COMMENTCLR,
    QVEM_SHOWCRTAB,
    QVEM_FINDTEXT,
    QVEM_DOBRACKETS,
    QVEM_DOMACRO,
    QVEN_WAIT,
    QVEM_GETSELTEXT,
    kRegisteredCount
};

// The names, in registration order.
extern const char* const kRegisteredNames[kRegisteredCount];

// Registers every name (once); called when the library is loaded.
void RegisterEditorMessages();
// The number of the message at `index`.
UINT RegisteredMessage(int index);
// The index of registered message `message`, or -1 when it is none of ours.
int RegisteredIndexOf(UINT message);

}  // namespace vd::quillet
