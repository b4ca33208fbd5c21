// Registered window messages: one process-wide table of message names.
//
// The table lives in libvdplat.so, so the program and every shared library
// loaded into the process (liblxlink.so, libquillet.so) get the same number
// for the same name. Names compare without regard to ASCII case, as on
// Windows. Numbers are handed out from 0xC000 upward and never change for the
// life of the process. The table is safe to use from static initializers of
// libraries being loaded.
#pragma once

#include "platform/types.h"

namespace vd {

// The number registered for `name`, registering it when it is new. Returns 0
// for a null or empty name, or when all numbers 0xC000..0xFFFF are taken.
UINT RegisterWindowMessage(const char* name);

// The number registered for `name`, or 0 when it has not been registered.
// Registers nothing.
UINT FindRegisteredMessage(const char* name);

}  // namespace vd
