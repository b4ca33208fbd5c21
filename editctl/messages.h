// The editor control's chief header, for the control and its hosts: the 53
// registered window message names (registered at library start, in this
// order; the numbers are the platform's, the same in every module of the
// process, and hosts look them up by name), the control's own numbers among
// the edit-control messages, and the layout of the content records of
// QVEM_SETCONTENT / QVEM_GETCONTENT.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/winmsg.h"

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

// Two numbers of the user range with meanings of the control's own.
inline constexpr UINT QVEM_SETWORDWRAP = WM_USER + 32;  // 1056: wParam = word-wrap mode
inline constexpr UINT QVEM_GETWORDWRAP = WM_USER + 33;  // 1057: answers the word-wrap mode

// --- content records ----------------------------------------------------------
//
// QVEM_SETCONTENT and QVEM_GETCONTENT take in lParam a pointer to a
// ContentPair. Both blocks are plain little-endian byte layouts without
// padding.
struct ContentPair {
  const unsigned char* descriptor;
  unsigned char* data;
};

// Content descriptor: a 32-bit count of the bytes after it (73 plus the field
// descriptors), the record attribute word, the NUL-terminated record name in
// 65 bytes, the maximum record size, the field count, then the field
// descriptors one after another.
inline constexpr std::size_t kDescAttributeAt = 4;
inline constexpr std::size_t kDescNameAt = 6;
inline constexpr std::size_t kDescNameSize = 65;
inline constexpr std::size_t kDescMaxRecordAt = 71;
inline constexpr std::size_t kDescFieldCountAt = 75;
inline constexpr std::size_t kDescFieldsAt = 77;
inline constexpr std::uint32_t kDescFixedSize = 73;  // bytes after the first word, before the fields

// Field descriptor: attribute words A, B and C, the maximum length in bytes,
// then the NUL-terminated field name.
inline constexpr std::size_t kFieldAttrAAt = 0;
inline constexpr std::size_t kFieldAttrBAt = 2;
inline constexpr std::size_t kFieldAttrCAt = 4;
inline constexpr std::size_t kFieldMaxLengthAt = 6;
inline constexpr std::size_t kFieldNameAt = 10;

// Content data block: a 32-bit count of the bytes after it, the number of
// records (1), the size of the first record's fields (length words and
// padded data), then each field in descriptor order: a 32-bit length and the
// data padded to a multiple of 4.
inline constexpr std::size_t kDataRecordCountAt = 4;
inline constexpr std::size_t kDataRecordSizeAt = 8;
inline constexpr std::size_t kDataFieldsAt = 12;

// Field 0 is the title, field 1 the text.
inline constexpr int kTitleField = 0;
inline constexpr int kTextField = 1;

}  // namespace vd::quillet
