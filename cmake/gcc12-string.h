// Included first into every C++ file by GCC 12's optimised builds (see CMakeLists.txt).
// GCC 12 reports -Wrestrict inside std::string's own inlined code (GCC bug 105651: a
// literal + std::string, insert and replace), where nothing overlaps. The standard header is
// read here with that warning off, so the false reports that come from it go, while the
// warning stays on for our own code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include <string>
#pragma GCC diagnostic pop
