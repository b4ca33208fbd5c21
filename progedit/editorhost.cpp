/*
 * Runs one editor per request on its own front end and keeps Run's result.
 */
#include "progedit/editorhost.h"

#include "fileops/viewservices.h"
#include "progedit/progedit.h"

namespace vd {

void CProgEditHost::RunEditor(const EditRequest& request) {
  std::unique_ptr<EditorUi> ui = makeUi_ ? makeUi_() : nullptr;
  // Covers both an empty factory and one that returns null, since ui is dereferenced next.
  if (!ui) ui = std::make_unique<PlainEditorUi>();
  CProgEdit editor(view_.App(), &view_, *ui);
  editor.SetFileName(request.name);
  editor.SetPcFile(request.pcFile);
  editor.SetFileLists(request.files, request.palmtopFiles);
  editor.SetListIndex(request.index < 0 ? 0 : request.index);
  editor.SetFileSize(request.size);
  lastResult_ = editor.Run();
}

}  // namespace vd
