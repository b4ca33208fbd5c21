/*
 * Keeps the program's texts in one constant array, handed out as a span that LoadString searches
 * by halves. That search relies on ascending numbers: an entry put in the wrong place may not be
 * found although it is present. Gaps between numbers are allowed and give an empty text when
 * looked up.
 */
#include "resources/string_table.h"

namespace vd::res {
namespace {

// Sorted by number; tests check the order and that numbers are unique.
constexpr StringEntry kStrings[] = {
    {2, "VARDEL\nOrvane\nTESSEL Document"},
    {3, "%1 file(s), %2 Bytes"},
    {5, "Error"},
    {7, "HP File System"},
    {10, "General error."},
    {12, "Invalid file name."},
    {15, "Function not supported."},
    {21, "Drive not ready (no medium installed)."},
    {23, "Drive full. No free space available."},
    {25, "Write error occurred."},
    {27, "No connection to the HP Palmtop.\n\n1. Check that your serial cable is connected to your PC and your HP Palmtop.\n2. Make sure that the filer application is running on your HP and server mode is enabled."},
    {33, "Confirmation"},
    {34, "%1 of %2 file(s)"},
    {35, "Could not open %1"},
    {36, "Copy files to PC"},
    {37, "Copy files to HP"},
    {38, "Move files to PC"},
    {39, "Move files to HP"},
    {40, "File %1 already exists.\nOverwrite?"},
    {41, "%4.1f MB capacity, %d%% free, %d file(s) selected, %ld Bytes"},
    {42, "%4.1f KB free, %d file(s) selected, %ld Bytes"},
    {43, "%d directories"},
    {109, "CapsLock"},
    {110, "NumLock"},
    {111, "ScrollLock"},
    {123, "HP Palmtop detected."},
    {124, "No HP Palmtop was detected.\n\n1. Check that your serial cable is connected to your PC and your HP Palmtop.\n2. Make sure that the filer application is running on your HP and server mode is enabled."},
    {128, "Testing COM%d with %u baud ..."},
    {129, "For the setup of the HP Palmtop connection please do the following:\n\n1. connect the cable between PC and HP\n2. start HP Filemanager\n3. HP Remote Settings to 19200 Baud and Server-Mode 'ON'\n4. press OK"},
    {134, "Initialising Vardel"},
    {57344, "VARDEL"},
};

}  // namespace

// The texts are literals, so views of them stay valid for the whole run and are followed by a null
// character, as printf needs. String 41 takes a double, an int, an int and a long, in that order;
// string 3 has "%1" and "%2" instead, which FormatText fills.
std::span<const StringEntry> StringTable() { return kStrings; }

}  // namespace vd::res
