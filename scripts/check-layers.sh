#!/usr/bin/env bash
# Fails when a core folder includes a header of a folder that is not below it. The layers,
# lowest first: platform; link, editctl, resources; palmtop, backup, app, viewer; view;
# fileops; progedit. The emulator sits on the link; the command-line tool may use any core
# folder. ui/ (and the tests) may include everything.
top=${1:-$(dirname "$0")/..}
cd "$top" || exit 2
declare -A allowed=(
  [platform]=""
  [link]="platform"
  [editctl]="platform"
  [resources]="platform"
  [palmtop]="platform link editctl resources"
  [backup]="platform link editctl resources"
  [app]="platform link editctl resources"
  [viewer]="platform link editctl resources"
  [view]="platform link editctl resources palmtop backup app viewer"
  [fileops]="platform link editctl resources palmtop backup app viewer view"
  [progedit]="platform link editctl resources palmtop backup app viewer view fileops"
  [emulator]="platform link"
  [cli]="platform link editctl resources palmtop backup app viewer view fileops"
)
status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    used=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/' <<<"$hit")
    [ "$used" = "$folder" ] && continue
    case " ${allowed[$folder]} " in
      *" $used "*) ;;
      *)
        echo "$file: $folder/ includes $used/, which is not below it"
        status=1
        ;;
    esac
  done < <(grep -rn -E '#[[:space:]]*include[[:space:]]*"[a-z_]+/' --include='*.h' --include='*.cpp' "$folder")
done
[ $status -eq 0 ] && echo "every core folder includes only the folders below it"
exit $status
