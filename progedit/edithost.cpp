/*
 * Copies a request's names, lists, index and size into a local editor before Run, whose result is
 * dropped here.
 */
#include "progedit/edithost.h"

#include "progedit/progedit.h"

namespace vd {

void ProgramEditorHost::RunEditor(const EditRequest& request) {
  CProgEdit editor(app_, &view_, ui_);
  editor.SetFileName(request.name);
  editor.SetPcFile(request.pcFile);
  editor.SetFileLists(request.files, request.palmtopFiles);
  editor.SetListIndex(request.index);
  editor.SetFileSize(request.size);
  editor.Run();
}

}  // namespace vd
