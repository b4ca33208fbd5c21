# The checks of an installed Vardel, shared by install_tree.sh (cmake --install) and
# debian_package.sh (the unpacked package). Sourced; each check calls fail() with what is wrong.

app_id=org.vardel.Vardel
icon_sizes=(16 22 24 32 48 64 128 256)
libraries=(liblxlink.so libquillet.so libvdplat.so)

# The width and height of a PNG file, "W H".
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

# A manual page's source with roff's escaped hyphens as plain ones.
man_source() { sed 's/\\-/-/g' "$1"; }

# check_installed_tree PREFIX VERSION PROGRAM...
check_installed_tree() {
  local prefix=$1 version=$2 p f lib size
  shift 2
  for p in "$@"; do
    [ -x "$prefix/bin/$p" ] || fail "bin/$p is missing"
    [ -f "$prefix/share/man/man1/$p.1" ] || fail "share/man/man1/$p.1 is missing"
  done
  for lib in "${libraries[@]}"; do
    [ -f "$prefix/lib/vardel/$lib" ] || fail "lib/vardel/$lib is missing"
  done
  # Our libraries are private: nothing of ours lies where the loader looks by itself.
  if f=$(find "$prefix/lib" -maxdepth 2 -name '*.so*' ! -path "$prefix/lib/vardel/*" | head -n 1) && [ -n "$f" ]; then
    fail "a library outside lib/vardel: ${f#"$prefix"/}"
  fi
  [ ! -e "$prefix/etc" ] || fail "something was installed into etc/"
  for f in share/bash-completion/completions/vardel-cli share/vardel/udev/60-vardel-serial.rules \
    share/vardel/images/program.svg share/doc/vardel/USER.md; do
    [ -s "$prefix/$f" ] || fail "$f is missing"
  done
  for f in $(grep -oE '\]\(images/[^)]+\)' "$prefix/share/doc/vardel/USER.md" 2>/dev/null | sed 's/^](//; s/)$//'); do
    [ -s "$prefix/share/doc/vardel/$f" ] || fail "share/doc/vardel/$f, shown by USER.md, is missing"
  done
  # The programs run from the prefix alone, through RUNPATH, and say the one version.
  for p in "$@"; do
    f=$prefix/bin/$p
    local out dynamic
    dynamic=$(readelf -d "$f")
    grep -q 'RUNPATH.*\[\$ORIGIN/../lib/vardel\]' <<<"$dynamic" || fail "$p has no RUNPATH \$ORIGIN/../lib/vardel"
    ! grep -q '(RPATH)' <<<"$dynamic" || fail "$p has an RPATH (LD_LIBRARY_PATH could not override it)"
    out=$(ldd "$f" | grep -E 'lib(lxlink|quillet|vdplat)\.so' | grep -v " => $prefix/bin/../lib/vardel/")
    [ -z "$out" ] || fail "$p does not load our libraries from the prefix: $out"
    out=$("$f" --version 2>&1)
    [ "$out" = "$p $version" ] || fail "$p --version printed '$out', not '$p $version'"
  done
  for lib in "${libraries[@]}"; do
    grep -q 'RUNPATH.*\[\$ORIGIN\]' <<<"$(readelf -d "$prefix/lib/vardel/$lib")" || fail "$lib has no RUNPATH \$ORIGIN"
  done

  [[ " $* " == *" vardel "* ]] && check_desktop_files "$prefix" "$version"

  # The manual pages pass man's checks and name what --help names.
  for p in "$@"; do
    f=$prefix/share/man/man1/$p.1
    [ -f "$f" ] || continue
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$f" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man --warnings $p.1: $out"
    grep -q "^\.TH .* \"Vardel $version\"" "$f" || fail "$p.1 is not the page of version $version"
    for section in SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' EXAMPLES; do
      grep -q "^\.SH \"\?$section\"\?$" "$f" || fail "$p.1 has no section $section"
    done
    check_man_covers_help "$p" "$prefix/bin/$p" "$f"
  done
}

# check_desktop_files PREFIX VERSION: the windowed program's desktop entry, metainfo and icon.
check_desktop_files() {
  local prefix=$1 version=$2 f size out
  for f in share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/icons/hicolor/scalable/apps/vardel.svg; do
    [ -s "$prefix/$f" ] || fail "$f is missing"
  done
  for size in "${icon_sizes[@]}"; do
    f=$prefix/share/icons/hicolor/${size}x$size/apps/vardel.png
    if [ ! -f "$f" ]; then
      fail "the ${size}x$size icon is missing"
    elif [ "$(png_size "$f")" != "$size $size" ]; then
      fail "the ${size}x$size icon is $(png_size "$f")"
    fi
  done

  local desktop=$prefix/share/applications/$app_id.desktop meta=$prefix/share/metainfo/$app_id.metainfo.xml
  out=$(desktop-file-validate "$desktop" 2>&1 | grep -v ': hint: ')
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -qx 'Categories=Utility;FileManager;' "$desktop" || fail "the desktop entry's categories"
  grep -qx 'Exec=vardel' "$desktop" && [ -x "$prefix/bin/vardel" ] || fail "the desktop entry does not start bin/vardel"
  grep -qx 'Icon=vardel' "$desktop" || fail "the desktop entry's icon is not the installed vardel icon"
  out=$(appstreamcli validate --no-net "$meta" 2>&1) || fail "appstreamcli validate: $out"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$meta" || fail "the metainfo's launchable"
  grep -q "<release version=\"$version\"" "$meta" || fail "the metainfo's release is not $version"
}

# Every option and command the program's --help names is in its manual page.
check_man_covers_help() {
  local name=$1 program=$2 page=$3 help text word
  help=$("$program" --help 2>&1)
  text=$(man_source "$page")
  for word in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qF -- "$word" <<<"$text" || fail "$name.1 does not describe $word"
  done
  for word in $(help_commands "$help"); do
    grep -qE "^\.B[IR]? \"?$word( |\"|$)" <<<"$text" || fail "$name.1 does not describe the command $word"
  done
}

# The command names of a --help text: the first word of each line of its "Commands" block.
help_commands() {
  awk '/^Commands/ { on = 1; next } on && /^$/ { on = 0 } on && /^  [a-z]/ { print $1 }' <<<"$1"
}

# check_source_copies PREFIX SOURCE: the demo drive is the one of the sources.
check_source_copies() {
  diff -r "$2/demo/palmtop" "$1/share/vardel/demo/palmtop" >/dev/null || fail "the installed demo drive differs from demo/palmtop"
}

# The words the completion offers for the line "$2" (the cursor at its end), sorted.
complete_line() {
  local file=$1 line=$2
  bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    COMP_LINE=$2; COMP_POINT=${#COMP_LINE}
    # The words as bash splits them: at blanks, and "=" a word of its own.
    read -ra COMP_WORDS <<<"${COMP_LINE//=/ = }"
    [[ $COMP_LINE == *[\ =] ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _vardel_cli vardel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | xargs' _ "$file" "$line"
}

# check_completion FILE VARDEL-CLI
check_completion() {
  local file=$1 cli=$2 commands
  if [ ! -f /usr/share/bash-completion/bash_completion ]; then
    fail "bash-completion is not installed (scripts/install-deps.sh installs it)"
    return
  fi
  commands=$( (help_commands "$("$cli" --help)"; echo vbk) | sort -u | xargs)
  local -a cases=(
    "vardel-cli |$commands"
    "vardel-cli --|--device --help --port --speed --version"
    "vardel-cli --port |1 2 3 4"
    "vardel-cli --speed |1200 19200 2400 38400 4800 57600 9600"
    "vardel-cli --port=|1 2 3 4"
    "vardel-cli --speed=57600 --port=3 p|probe put"
    "vardel-cli --port 2 --speed 9600 b|backup"
    "vardel-cli --device /dev/null d|del detect dir drives"
    "vardel-cli restore --drive |A: B: C:"
    "vardel-cli view --|--all --page --raw"
    "vardel-cli backup --|--description --no-compress --password"
    "vardel-cli vbk |create extract list"
    "vardel-cli sync --dry-run --|--checksum --delete --dry-run --newer --short-names"
    "vardel-cli vbk create --f|--force"
  )
  local c line want got
  for c in "${cases[@]}"; do
    line=${c%%|*} want=${c#*|}
    got=$(complete_line "$file" "$line")
    [ "$got" = "$want" ] || fail "completing '$line' offers '$got', not '$want'"
  done
}
