#!/usr/bin/env bash
# install_tree.sh BUILD VERSION PROGRAM...
# Installs the build into a temporary prefix and checks what lands there: every file in its
# place, no library on the loader's path, the programs running from the prefix alone through
# their RUNPATH and printing VERSION, the desktop entry, metainfo and manual pages passing
# their validators, each manual page naming every option and command its program's --help
# names, and the bash completion of vardel-cli offering the right words.
set -uo pipefail
build=$1 version=$2
shift 2
programs=("$@")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_CACHE_HOME=$tmp/home/.cache
export VARDEL_CONFIG_DIR=$tmp/config
mkdir -p "$HOME" "$VARDEL_CONFIG_DIR"
unset LD_LIBRARY_PATH
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
source "$(dirname "$0")/installed_checks.sh"

prefix=$tmp/usr
# What `cmake --install` runs, with the list of installed files written here instead of into
# the build folder.
sed "s|file(WRITE \"$build/|file(WRITE \"$tmp/|" "$build/cmake_install.cmake" >"$tmp/cmake_install.cmake"
if ! cmake -DCMAKE_INSTALL_PREFIX="$prefix" -P "$tmp/cmake_install.cmake" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  fail "cmake --install failed"
  exit 1
fi

check_installed_tree "$prefix" "$version" "${programs[@]}"
check_source_copies "$prefix" "$(dirname "$0")/../.."
check_completion "$prefix/share/bash-completion/completions/vardel-cli" "$prefix/bin/vardel-cli"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "the installed tree is complete and valid"
