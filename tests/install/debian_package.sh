#!/usr/bin/env bash
# debian_package.sh BUILD VERSION PROGRAM...
# Builds the Debian package of the build with CPack in a temporary folder, checks its control
# fields (the computed dependencies are packages of this system), unpacks it into a scratch
# root, runs the checks of an installed tree there, and then the installed vardel-palmtop
# serves a copy of the installed demo drive on a pseudo-terminal to the installed vardel-cli.
set -uo pipefail
build=$1 version=$2
shift 2
programs=("$@")
tmp=$(mktemp -d)
emulator=
cleanup() {
  [ -n "$emulator" ] && kill "$emulator" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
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

if ! cpack --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
debs=("$tmp"/package/vardel_"$version"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: no package vardel_${version}_<arch>.deb: $(ls "$tmp/package")" >&2
  exit 1
fi
deb=${debs[0]}

# The control fields; the dependencies are computed, and each names a package of this system.
[ "$(dpkg-deb -f "$deb" Package)" = vardel ] || fail "the package is not called vardel"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/(.*)//; s/|.*//; s/ //g')
for needed in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
  grep -qxF "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done
for dep in $names; do
  dpkg-query -W -f '${Status}' "$dep" 2>/dev/null | grep -q 'install ok installed' ||
    fail "the dependency $dep is no package installed here"
done
outside=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -vE '^\./(usr/.*)?$')
[ -z "$outside" ] || fail "the package has files outside /usr: $outside"

root=$tmp/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x" >&2; exit 1; }
check_installed_tree "$root/usr" "$version" "${programs[@]}"

# The installed emulator serves a copy of the installed demo drive; the installed client
# probes it over the pseudo-terminal, lists it and fetches a file.
cp -r "$root/usr/share/vardel/demo/palmtop/C" "$tmp/drive"
"$root/usr/bin/vardel-palmtop" --pty "$tmp/drive" >"$tmp/pty" 2>"$tmp/emulator.err" &
emulator=$!
for _ in $(seq 100); do
  [ -s "$tmp/pty" ] && break
  sleep 0.05
done
pty=$(head -n 1 "$tmp/pty")
[ -n "$pty" ] || { echo "FAIL: the installed vardel-palmtop made no pseudo-terminal: $(cat "$tmp/emulator.err")" >&2; exit 1; }
cli=("$root/usr/bin/vardel-cli" --device "$pty")
out=$("${cli[@]}" probe 2>&1) || fail "vardel-cli probe: $out"
grep -q 'COM1 ('"$pty"') 19200' <<<"$out" || fail "vardel-cli probe printed: $out"
file=$(find "$tmp/drive" -maxdepth 1 -type f -printf '%f\n' | sort | head -n 1)
out=$("${cli[@]}" dir C: 2>&1) || fail "vardel-cli dir: $out"
grep -q "^${file%%.*}[ .]" <<<"$out" || fail "vardel-cli dir does not list $file: $out"
(cd "$tmp" && "${cli[@]}" get "C:\\$file" fetched) >"$tmp/get.log" 2>&1 || fail "vardel-cli get: $(cat "$tmp/get.log")"
cmp -s "$tmp/drive/$file" "$tmp/fetched" || fail "the fetched $file differs from the served one"
kill "$emulator"
wait "$emulator"
rc=$?
emulator=
[ "$rc" -eq 0 ] || fail "vardel-palmtop ended with $rc after SIGTERM"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "the package $(basename "$deb") installs and runs"
