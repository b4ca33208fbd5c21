// Files and folders of this PC dropped onto the palmtop pane by another program (a
// desktop file manager's list of file URLs): they are copied into the palmtop's current
// folder by the Copy command, from the PC pane opened on their folder for the time of the
// copy, so the drop asks the same questions, shows the same progress and walks folders as
// Copy does. A name of which no palmtop name can be made, a file outside every PC drive and
// one the PC pane does not list (a hidden name) are listed as not copied. A cancel in the
// copy of one folder ends the whole drop, with no list, as Copy's cancel does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vd {

class FileOperations;
class ViewServices;

// Whether a host name (UTF-8) can travel to the palmtop: it has an 8.3 form in code page
// 437 or a short name can be made of it (PalmtopShortName), which the copy sends it under.
bool HasPalmtopForm(std::string_view hostName);

// Copies the host files and folders `hostPaths` (absolute paths) into the palmtop pane's
// current folder. The PC pane's folder, its tree mode and the active side are as before
// afterwards.
void CopyDroppedFiles(FileOperations& ops, ViewServices& view, const std::vector<std::string>& hostPaths);

}  // namespace vd
