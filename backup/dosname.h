// DOS 8.3 names for host files that go into a backup, and the DOS device names that no
// file may carry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vd {

// True for a DOS device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CLOCK$), with or
// without an extension, ignoring ASCII case: such a name means the device, not a file.
bool IsDosDeviceName(std::string_view name);

// The OEM 8.3 name of a host name (UTF-8), in ASCII capitals as DOS stores names, or
// nothing when the name has no such form: no OEM form, more than one ".", a name part of
// 0 or more than 8 or an extension of more than 3 characters, a trailing ".", a control
// character, a blank or one of " * + , / : ; < = > ? [ \ ] |, or a device name.
std::optional<std::string> DosNameOf(std::string_view hostName);

}  // namespace vd
