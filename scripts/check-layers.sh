#!/usr/bin/env bash
# Fails when a core folder includes a header of a folder that is not below it. The layers,
# lowest first: platform; link, editctl, resources; palmtop, app, viewer; view; fileops;
# backup (backup and restore walk a drive and use the file operations' dialogs) and progedit.
# The emulator sits on the link; the command-line tool may use any core folder. ui/ (and the tests) may include everything.
top=${1:-$(dirname "$0")/..}
cd "$top" || exit 2
declare -A allowed=(
  [platform]=""
  [link]="platform"
  [editctl]="platform"
  [resources]="platform"
  [palmtop]="platform link editctl resources"
  [backup]="platform link editctl resources palmtop app viewer view fileops"
  [app]="platform link editctl resources"
  [viewer]="platform link editctl resources"
  [view]="platform link editctl resources palmtop app viewer"
  [fileops]="platform link editctl resources palmtop app viewer view"
  [progedit]="platform link editctl resources palmtop backup app viewer view fileops"
  [emulator]="platform link"
  [mount]="platform link editctl resources palmtop app viewer view"
  [cli]="platform link editctl resources palmtop backup app viewer view fileops"
)
rules=""
for folder in "${!allowed[@]}"; do rules+="$folder=${allowed[$folder]};"; done
folders=$(for f in "${!allowed[@]}"; do [ -d "$f" ] && echo "$f"; done)
# One pass over every include line: "file:line:#include "folder/..."".
# shellcheck disable=SC2086
grep -rn -E '#[[:space:]]*include[[:space:]]*"[a-z_]+/' --include='*.h' --include='*.cpp' $folders |
  awk -v rules="$rules" '
    BEGIN {
      n = split(rules, list, ";")
      for (i = 1; i <= n; i++) if (split(list[i], kv, "=") == 2 || list[i] != "") allowed[kv[1]] = " " kv[2] " "
    }
    {
      file = $0; sub(/:.*/, "", file)
      folder = file; sub(/\/.*/, "", folder)
      used = $0; sub(/^[^"]*"/, "", used); sub(/\/.*/, "", used)
      if (used != folder && index(allowed[folder], " " used " ") == 0) {
        print file ": " folder "/ includes " used "/, which is not below it"
        bad = 1
      }
    }
    END {
      if (bad) exit 1
      print "every core folder includes only the folders below it"
    }'
