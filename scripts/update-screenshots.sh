#!/usr/bin/env bash
# Copies the screenshots the Qt tests make on the offscreen platform (build/default/screenshots
# after `make test`, or the folder given) into docs/images under the names docs/USER.md uses.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
shots=${1:-$top/build/default/screenshots}
# test's file : file in docs/images
pictures=(newcomer.png:main-window.png copy_progress.png:copy-progress.png
          progedit.png:program-editor.png viewer.png:viewer.png)
mkdir -p "$top/docs/images"
for p in "${pictures[@]}"; do
  from=$shots/${p%%:*}
  [ -f "$from" ] || { echo "missing $from: run make test first" >&2; exit 1; }
  cp "$from" "$top/docs/images/${p#*:}"
done
echo "docs/images updated from $shots"
